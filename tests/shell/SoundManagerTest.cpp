// Tests of the game's sound table: every effect is made at start-up, has the length its rule
// books a voice for, never exceeds full scale, and the whole mix stays below it; the ambience
// loops without a seam and follows night and day.
#include "shell/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/Audio.h"
#include "platform/Synth.h"

namespace {

using engine::SoundClip;

class ClipBackend : public engine::AudioBackend {
 public:
  bool WantsSamples() const override { return true; }
  void Load(const std::string& name, const SoundClip& clip) override { clips[name] = clip; }
  void Play(const std::string&, float, float) override {}
  void SetLoop(const std::string& name, float) override { loop = name; }
  void SetMasterGain(float) override {}
  void SetSuspended(bool) override {}
  std::map<std::string, SoundClip> clips;
  std::string loop;
};

constexpr SoundType kAll[] = {SoundType::Coin,  SoundType::BoxDrop, SoundType::Purchase,
                              SoundType::Merge, SoundType::NewPath, SoundType::Boost,
                              SoundType::Door,  SoundType::Button,  SoundType::NotEnoughMoney};

TEST(SoundManagerTest, EveryEffectIsMadeWithTheLengthItsRuleBooksAndAFullButUnclippedPeak) {
  ClipBackend device;
  engine::Audio audio(device);
  SoundManager::DefineSounds(audio);
  for (SoundType type : kAll) {
    const std::string name = SoundManager::Name(type);
    SCOPED_TRACE(name);
    ASSERT_EQ(device.clips.count(name), 1u);
    const SoundClip& clip = device.clips.at(name);
    EXPECT_NEAR(clip.Seconds(), audio.Rule(name).seconds, 0.001);
    EXPECT_LE(engine::synth::Peak(clip), 1.0f);
    EXPECT_GT(engine::synth::Peak(clip), 0.99f);
    // Starts and ends at silence, so no click.
    EXPECT_LT(std::fabs(clip.samples.front()), 0.01f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
  }
  EXPECT_LT(audio.WorstCasePeak(), 1.0f);
  EXPECT_GT(audio.Rule("Coin").pitchJitter, 0.0f);  // a stream of coins does not drone
  EXPECT_THROW(SoundManager::Name(static_cast<SoundType>(99)), std::invalid_argument);
}

TEST(SoundManagerTest, TheAmbienceLoopsWithoutASeamAndFollowsTheNight) {
  ClipBackend device;
  engine::WorldConfig config;
  config.audio = &device;
  engine::World world(config);
  SoundManager::Prepare(world);
  EXPECT_EQ(device.loop, SoundManager::kAmbienceDay);
  for (const char* name : {SoundManager::kAmbienceDay, SoundManager::kAmbienceNight}) {
    SCOPED_TRACE(name);
    const SoundClip& clip = device.clips.at(name);
    EXPECT_GT(clip.Seconds(), 4.0);
    // The end runs into the start: the jump at the seam is no bigger than a usual step.
    float largestStep = 0;
    for (std::size_t i = 1; i < clip.samples.size(); ++i)
      largestStep = std::max(largestStep, std::fabs(clip.samples[i] - clip.samples[i - 1]));
    EXPECT_LE(std::fabs(clip.samples.front() - clip.samples.back()), largestStep);
  }
  SoundManager::SetNight(true);
  EXPECT_EQ(device.loop, SoundManager::kAmbienceNight);
  SoundManager::SetNight(false);
  EXPECT_EQ(device.loop, SoundManager::kAmbienceDay);
}

}  // namespace
