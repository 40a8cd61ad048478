// Tests of the sound service's start rules (interval, voices, switch, suspension), its own pitch
// source, and the recording backend that headless runs and dumps use.
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/World.h"

namespace {

using engine::Audio;
using engine::RecordingAudio;
using engine::SoundClip;
using engine::SoundRule;

// The constant 0.5 stays inside the range Define accepts, and the 441 samples are what the sample
// backend further down reports as "Coin:441".
SoundClip Clip() { return SoundClip{44100, std::vector<float>(441, 0.5f)}; }

TEST(AudioTest, IntervalAndVoiceLimitsDecideWhatStarts) {
  struct Case {
    const char* what;
    SoundRule rule;
    std::vector<double> requests;  // game times of the requests
    std::vector<bool> started;
  };
  // A rule reads: interval, voices, gain, pitch jitter, length, and optionally whether it loops.
  // In the second case the request at 0.05 is refused and does not restart the interval, so 0.1
  // starts; 0.15 is then measured from 0.1 and refused. In the third, the voice taken at 0 is free
  // again at exactly 0.5, while 0.49 is still too early. In the fourth, the voices end at 0.5 and
  // 0.6, so 0.55 finds one free.
  const Case cases[] = {
      {"many on one frame play as one", {0.06, 2, 0.2f, 0, 0.3}, {1.0, 1.0, 1.0, 1.0}, {true, false, false, false}},
      {"the interval counts from the last start",
       {0.1, 4, 0.2f, 0, 0.05},
       {0, 0.05, 0.1, 0.15, 0.3},
       {true, false, true, false, true}},
      {"a busy voice refuses until it ends",
       {0, 1, 0.2f, 0, 0.5},
       {0, 0.2, 0.49, 0.5, 0.6},
       {true, false, false, true, false}},
      {"two voices overlap, a third waits", {0, 2, 0.2f, 0, 0.5}, {0, 0.1, 0.2, 0.55}, {true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh backend and service, because start times, busy voices and the refusal
    // count would otherwise carry over into the next case.
    RecordingAudio rec;
    Audio audio(rec);
    audio.Define("Coin", c.rule, Clip);
    std::vector<bool> started;
    for (double t : c.requests) started.push_back(audio.Play("Coin", t));
    EXPECT_EQ(started, c.started);
    // Every request ends up in one of two places: the backend's record if it started, the refusal
    // count if not. The two sums together give the number of requests.
    EXPECT_EQ(rec.Played().size(), static_cast<std::size_t>(std::count(c.started.begin(), c.started.end(), true)));
    EXPECT_EQ(audio.Refused(), static_cast<std::int64_t>(std::count(c.started.begin(), c.started.end(), false)));
  }
}

TEST(AudioTest, TheWholeMixHasAVoiceLimitAndAWorstCasePeak) {
  RecordingAudio rec;
  Audio audio(rec);
  audio.SetMaxVoices(3);
  // Each effect allows two voices of its own, so the refusal of "D" below can come only from the
  // limit of three for the whole mix. That limit also bounds the peak: four effects with two
  // voices at 0.25 would reach 2.0, but three voices give 0.75, plus 0.1 for the loop. The loop
  // counts although it was never started.
  for (const char* name : {"A", "B", "C", "D"}) audio.Define(name, {0, 2, 0.25f, 0, 1.0}, Clip);
  audio.Define("Loop", {0, 1, 0.1f, 0, 4.0, true}, Clip);
  EXPECT_TRUE(audio.Play("A", 0));
  EXPECT_TRUE(audio.Play("B", 0));
  EXPECT_TRUE(audio.Play("C", 0));
  EXPECT_FALSE(audio.Play("D", 0.5));  // three sounding: the fourth waits
  EXPECT_TRUE(audio.Play("D", 1.0));   // the first three have ended
  EXPECT_EQ(rec.Played(), (std::vector<std::string>{"A", "B", "C", "D"}));
  // Three voices at 0.25 and the loop at 0.1: the loudest the mix can get.
  EXPECT_FLOAT_EQ(audio.WorstCasePeak(), 0.85f);
}

TEST(AudioTest, OffOrSuspendedStartsNothingAndTheSwitchesReachTheBackend) {
  RecordingAudio rec;
  Audio audio(rec);
  audio.Define("Coin", {0, 4, 0.2f, 0, 0.1}, Clip);
  audio.Define("Day", {0, 1, 0.05f, 0, 4, true}, Clip);
  audio.SetAmbience("Day");
  EXPECT_EQ(rec.Loop(), "Day");
  // The loop's gain comes from its rule; the switch and the volume act on the master gain instead.
  EXPECT_FLOAT_EQ(rec.LoopGain(), 0.05f);

  audio.SetEnabled(false);
  EXPECT_FALSE(audio.Play("Coin", 1));
  EXPECT_FLOAT_EQ(rec.MasterGain(), 0.0f);  // the ambience falls silent too
  audio.SetEnabled(true);
  audio.SetVolume(0.4f);
  EXPECT_FLOAT_EQ(rec.MasterGain(), 0.4f);

  audio.SetSuspended(true);
  EXPECT_TRUE(rec.Suspended());
  EXPECT_FALSE(audio.Play("Coin", 2));
  audio.SetSuspended(false);
  EXPECT_FALSE(rec.Suspended());
  EXPECT_TRUE(audio.Play("Coin", 3));
  // The requests at 1 and 2 were dropped, not queued: after sound is back, the record holds just
  // the play at 3.
  EXPECT_EQ(rec.Played(), std::vector<std::string>{"Coin"});

  // Out-of-range volumes are clamped rather than amplifying.
  audio.SetVolume(3.0f);
  EXPECT_FLOAT_EQ(audio.Volume(), 1.0f);
  audio.SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(audio.Volume(), 0.0f);
}

TEST(AudioTest, MistakesAreRefusedLoudly) {
  RecordingAudio rec;
  Audio audio(rec);
  audio.Define("Coin", {0, 1, 0.2f, 0, 0.1}, Clip);
  audio.Define("Day", {0, 1, 0.05f, 0, 4, true}, Clip);
  // An unknown name throws, while a request refused by the start rules returns false, so a
  // misspelt name can't pass for a busy voice.
  EXPECT_THROW(audio.Play("Coni", 0), std::invalid_argument);
  EXPECT_THROW(audio.Play("Day", 0), std::invalid_argument);  // a loop is not an effect
  EXPECT_THROW(audio.SetAmbience("Coin"), std::invalid_argument);
  EXPECT_THROW(audio.Define("Bad", {0, 0, 0.2f, 0, 0.1}, Clip), std::invalid_argument);  // no voice
  EXPECT_THROW(audio.Define("Bad", {0, 1, 1.5f, 0, 0.1}, Clip), std::invalid_argument);  // gain above 1
  EXPECT_THROW(audio.SetMaxVoices(0), std::invalid_argument);
}

// A backend that wants samples, to see what Define hands over.
class SampleBackend : public engine::AudioBackend {
 public:
  // Answering true is what makes Define call the clip maker and pass the result to Load.
  bool WantsSamples() const override { return true; }
  void Load(const std::string& name, const SoundClip& clip) override {
    loaded.push_back(name + ":" + std::to_string(clip.samples.size()));
  }
  void Play(const std::string&, float pitch, float) override { pitches.push_back(pitch); }
  void SetLoop(const std::string&, float) override {}
  void SetMasterGain(float) override {}
  void SetSuspended(bool) override {}
  std::vector<std::string> loaded;
  std::vector<float> pitches;
};

TEST(AudioTest, ClipsAreMadeOnlyForABackendThatPlaysThemAndMustNotClip) {
  int made = 0;
  auto make = [&made] {
    ++made;
    return Clip();
  };
  RecordingAudio rec;
  Audio silent(rec);
  silent.Define("Coin", {0, 1, 0.2f, 0, 0.01}, make);
  // The recording backend asks for no samples, so Define leaves the maker uncalled and the clip is
  // not built.
  EXPECT_EQ(made, 0);

  SampleBackend device;
  Audio audio(device);
  audio.Define("Coin", {0, 1, 0.2f, 0, 0.01}, make);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(device.loaded, std::vector<std::string>{"Coin:441"});
  EXPECT_THROW(audio.Define("Loud", {0, 1, 0.2f, 0, 0.01},
                            [] {
                              return SoundClip{44100, {0.5f, 1.2f}};
                            }),
               std::invalid_argument);
}

TEST(AudioTest, PitchJitterHasItsOwnRandomSourceAndLeavesTheGamesAlone) {
  SampleBackend device;
  engine::WorldConfig config;
  config.seed = 42;
  config.audio = &device;
  engine::World world(config);
  world.audio().Define("Coin", {0, 1, 0.2f, 0.1f, 0.01}, Clip);
  // The requests are one second apart and the sound lasts 0.01, so its single voice is free each
  // time and all twenty plays reach the device.
  for (int i = 0; i < 20; ++i) world.audio().Play("Coin", i);
  ASSERT_EQ(device.pitches.size(), 20u);
  for (float p : device.pitches) {
    EXPECT_GE(p, 0.9f);
    EXPECT_LE(p, 1.1f);
  }
  EXPECT_NE(device.pitches[0], device.pitches[1]);
  // The game's sequence is exactly what the seed alone gives.
  engine::Random fresh(42);
  // This comes after the twenty plays on purpose: a single pitch drawn from the world's generator
  // would shift its sequence against the fresh one.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(world.random().NextUInt(), fresh.NextUInt());
}

TEST(AudioTest, PausingTheWorldSuspendsTheSound) {
  RecordingAudio rec;
  engine::WorldConfig config;
  config.audio = &rec;
  engine::World world(config);
  world.SetPaused(true);
  EXPECT_TRUE(rec.Suspended());
  EXPECT_TRUE(world.audio().IsSuspended());
  world.SetPaused(false);
  EXPECT_FALSE(rec.Suspended());
}

TEST(AudioTest, RecordingHandsOutOnlyTheNewOnesAndPassesEverythingOn) {
  RecordingAudio last;
  RecordingAudio rec(&last);
  rec.Play("A", 1, 1);
  rec.Play("B", 1, 1);
  EXPECT_EQ(rec.TakeSinceLast(), (std::vector<std::string>{"A", "B"}));
  rec.Play("A", 1, 1);
  EXPECT_EQ(rec.TakeSinceLast(), std::vector<std::string>{"A"});
  EXPECT_TRUE(rec.TakeSinceLast().empty());
  rec.SetSuspended(true);
  rec.SetLoop("L", 0.1f);
  // Taking the new names from the first recorder moves on its own mark and removes nothing from
  // the one behind it, which still has all three plays in order.
  EXPECT_EQ(last.Played(), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_TRUE(last.Suspended());
  EXPECT_EQ(last.Loop(), "L");
}

}  // namespace
