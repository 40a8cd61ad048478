// Audio: the sound service the game asks for named sounds, and the backends that play them. The
// game names a sound and forgets it, as it does with haptics; Audio decides whether it starts
// (switched on, not too soon after the last one, a voice free) and hands it to its backend.
// RecordingAudio is the headless backend; platform/audio/ has the device one (OpenAL).
//
// WHY LIMITS LIVE HERE. Twenty motors cashing in on one frame ask for twenty coins; a player hears
// one. Every sound has a minimum interval and a voice limit, and the whole mix a voice limit, all
// counted in game time, so a recorded run shows exactly what a device would have started and the
// same seed and script give the same sounds. Pitch jitter comes from a random source of the
// service's own, never the game's, so asking for a sound cannot change the game.
//
// CLIPPING. Clips are made with peaks at most 1; the mix can never exceed
// (voices at once) x (loudest gain) + ambience gain, which WorstCasePeak() reports and the game's
// sound table keeps below 1. The master volume only scales that down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Random.h"

namespace engine {

// Mono samples in [-1, 1].
struct SoundClip {
  int sampleRate = 44100;
  std::vector<float> samples;
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

// How one sound may start.
struct SoundRule {
  double minInterval = 0;  // game seconds from one start of this sound to the next
  int maxVoices = 1;       // at most this many of it sounding at once
  float gain = 1;          // its level in the mix, 0..1
  float pitchJitter = 0;   // each start plays at a pitch in [1 - jitter, 1 + jitter]
  double seconds = 0;      // length of its clip at pitch 1 (how long a voice is busy)
  bool loop = false;       // an ambience: played only through SetAmbience, never by Play
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Whether Load wants real samples; a recorder does not, so nothing is synthesised for it.
  virtual bool WantsSamples() const = 0;
  virtual void Load(const std::string& name, const SoundClip& clip) = 0;
  virtual void Play(const std::string& name, float pitch, float gain) = 0;
  // The one looping sound (ambience); an empty name stops it. Changing only the gain keeps it going.
  virtual void SetLoop(const std::string& name, float gain) = 0;
  // 0 silences everything, 1 is full level.
  virtual void SetMasterGain(float gain) = 0;
  // Suspended: nothing is heard and playing sounds hold where they are (paused or hidden game).
  virtual void SetSuspended(bool suspended) = 0;
};

// Keeps every sound started, in order, so tests and the runner's dumps can see what was heard;
// optionally passes everything on to a device backend too.
class RecordingAudio : public AudioBackend {
 public:
  explicit RecordingAudio(AudioBackend* next = nullptr) : next(next) {}

  bool WantsSamples() const override { return next && next->WantsSamples(); }
  void Load(const std::string& name, const SoundClip& clip) override;
  void Play(const std::string& name, float pitch, float gain) override;
  void SetLoop(const std::string& name, float gain) override;
  void SetMasterGain(float gain) override;
  void SetSuspended(bool suspended) override;

  const std::vector<std::string>& Played() const { return played; }
  // The sounds started since the previous call (all of them on the first); Played() keeps everything.
  std::vector<std::string> TakeSinceLast();
  const std::string& Loop() const { return loop; }
  float LoopGain() const { return loopGain; }
  float MasterGain() const { return masterGain; }
  bool Suspended() const { return suspended; }
  float LastPitch() const { return lastPitch; }

 private:
  AudioBackend* next;
  std::vector<std::string> played;
  std::size_t taken = 0;
  std::string loop;
  float loopGain = 0, masterGain = 1, lastPitch = 1;
  bool suspended = false;
};

class Audio {
 public:
  // Not owned. The seed is for pitch jitter only.
  explicit Audio(AudioBackend& backend, std::uint64_t jitterSeed = 0x5eedULL);

  // Defines (or redefines) a sound. `make` is called only when the backend wants samples; a clip
  // with a peak above 1 is refused (std::invalid_argument), as is a rule outside its ranges.
  void Define(const std::string& name, const SoundRule& rule, const std::function<SoundClip()>& make);
  bool IsDefined(const std::string& name) const { return sounds.count(name) != 0; }
  const SoundRule& Rule(const std::string& name) const;

  // Starts the sound at game time `now` if it may start now; returns whether it did. An unknown
  // name throws std::invalid_argument (a typo must not be silence).
  bool Play(const std::string& name, double now);
  // The looping sound, a sound defined with `loop` (its rule's gain is its level); "" stops it.
  void SetAmbience(const std::string& name);
  const std::string& Ambience() const { return ambience; }

  // Sound on or off (off: nothing starts and the ambience is silent); volume 0..1 (clamped).
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled; }
  void SetVolume(float volume);
  float Volume() const { return volume; }
  // Paused or hidden; resuming picks up where it was.
  void SetSuspended(bool suspended);
  bool IsSuspended() const { return suspended; }

  // At most this many sounds at once over all names (the ambience not counted).
  void SetMaxVoices(int voices);
  int MaxVoices() const { return maxVoices; }
  // The loudest the mix can get at volume 1: MaxVoices() x the loudest gain + the loudest loop's gain.
  float WorstCasePeak() const;

  AudioBackend& Backend() { return backend; }

  // Requests refused so far (off, too soon, no voice free), for tests and diagnostics.
  std::int64_t Refused() const { return refused; }

 private:
  struct Sound {
    SoundRule rule;
    double lastStart = -1e30;
    std::vector<double> voiceEnds;  // game time each sounding voice ends
  };
  void ApplyGain();

  AudioBackend& backend;
  Random jitter;
  std::map<std::string, Sound> sounds;
  std::string ambience;
  bool enabled = true;
  bool suspended = false;
  float volume = 1;
  int maxVoices = 4;
  std::int64_t refused = 0;
};

}  // namespace engine
