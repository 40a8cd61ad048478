// SoundManager: the game's sound table and the recipes each effect is synthesised from.
#include "shell/SoundManager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Synth.h"
#include "shell/PlayerSettings.h"

namespace {

using engine::SoundClip;
using engine::SoundRule;
using engine::synth::Tone;
using engine::synth::Wave;

// Every effect's own peak is 1; its gain sets its place in the mix. Four voices at the loudest
// gain plus the ambience stay below full scale (0.86), so the mix never clips at any volume.
constexpr int kVoicesAtOnce = 4;
constexpr float kEffectGain = 0.2f;
constexpr float kQuietGain = 0.14f;
constexpr float kAmbienceGain = 0.06f;

SoundClip Render(double seconds, const std::vector<Tone>& tones) {
  SoundClip clip = engine::synth::Silence(seconds);
  for (const Tone& t : tones) engine::synth::Add(clip, t);
  engine::synth::FadeEnds(clip, 0.003);
  engine::synth::Normalize(clip, 1.0f);
  return clip;
}

// A bright two-note ding; the service varies its pitch a little each time.
SoundClip Coin() {
  return Render(0.32, {{Wave::Square, 988, 988, 0, 0.07f, 0.002f, 0.6f, 0.35f},
                       {Wave::Square, 1319, 1319, 0.06f, 0.26f, 0.002f, 0.8f, 0.35f},
                       {Wave::Sine, 2638, 2638, 0.06f, 0.18f, 0.002f, 0.25f}});
}

// A soft cardboard thump: a falling low sine and a burst of dull noise.
SoundClip BoxDrop() {
  return Render(
      0.2, {{Wave::Sine, 150, 55, 0, 0.18f, 0.002f, 1.0f}, {Wave::Noise, 0, 0, 0, 0.09f, 0.001f, 0.5f, 0.06f, 17}});
}

// A rising three-note chime.
SoundClip Purchase() {
  std::vector<Tone> tones;
  const float notes[] = {1047, 1319, 1568};
  for (int i = 0; i < 3; ++i) {
    tones.push_back({Wave::Sine, notes[i], notes[i], 0.07f * static_cast<float>(i), 0.34f, 0.003f, 1.0f});
    tones.push_back({Wave::Triangle, notes[i] / 2, notes[i] / 2, 0.07f * static_cast<float>(i), 0.2f, 0.003f, 0.3f});
  }
  return Render(0.5, tones);
}

// A sweep up into a bell: three become one.
SoundClip Merge() {
  return Render(0.65, {{Wave::Saw, 220, 880, 0, 0.36f, 0.02f, 0.6f, 0.12f},
                       {Wave::Sine, 1760, 1760, 0.3f, 0.34f, 0.003f, 1.0f},
                       {Wave::Sine, 2640, 2640, 0.3f, 0.22f, 0.003f, 0.35f}});
}

// A short fanfare for a new road.
SoundClip NewPath() {
  std::vector<Tone> tones;
  const float notes[] = {784, 1047, 1319, 1568};
  for (int i = 0; i < 4; ++i) {
    tones.push_back({Wave::Triangle, notes[i], notes[i], 0.1f * static_cast<float>(i), 0.4f, 0.004f, 1.0f});
    tones.push_back({Wave::Square, notes[i], notes[i], 0.1f * static_cast<float>(i), 0.15f, 0.004f, 0.15f, 0.2f});
  }
  return Render(0.8, tones);
}

// A whoosh: dark noise swelling in, with a rising hum under it.
SoundClip Boost() {
  return Render(0.36, {{Wave::Noise, 0, 0, 0, 0.36f, 0.09f, 1.0f, 0.08f, 99},
                       {Wave::Saw, 180, 520, 0, 0.34f, 0.08f, 0.25f, 0.1f}});
}

// A garage door rolling: a low buzz with a click at the start.
SoundClip Door() {
  return Render(0.3, {{Wave::Square, 95, 70, 0, 0.28f, 0.01f, 0.8f, 0.08f},
                      {Wave::Noise, 0, 0, 0, 0.03f, 0.001f, 0.6f, 0.3f, 5}});
}

// A short tick.
SoundClip Button() {
  return Render(
      0.07, {{Wave::Sine, 1300, 800, 0, 0.05f, 0.001f, 1.0f}, {Wave::Noise, 0, 0, 0, 0.012f, 0.0005f, 0.3f, 0.5f, 3}});
}

// Two low buzzes: no.
SoundClip NotEnoughMoney() {
  return Render(0.32, {{Wave::Square, 185, 160, 0, 0.12f, 0.004f, 1.0f, 0.25f},
                       {Wave::Square, 165, 140, 0.15f, 0.15f, 0.004f, 1.0f, 0.25f}});
}

// A loop: a steady bed of filtered noise with a few short chirps over it.
SoundClip Ambience(bool night) {
  constexpr double kLength = 6.0, kOverlap = 0.5;
  std::vector<Tone> tones;
  // Wind by day, a lower rumble at night.
  tones.push_back({Wave::Noise, 0, 0, 0, static_cast<float>(kLength), 0.0f, 0.5f, night ? 0.008f : 0.02f, 7, true});
  if (night) {
    // Crickets: groups of three quick high pulses.
    for (float at : {0.4f, 1.9f, 2.3f, 3.8f, 4.9f}) {
      for (int k = 0; k < 3; ++k)
        tones.push_back({Wave::Sine, 4300, 4200, at + 0.05f * static_cast<float>(k), 0.03f, 0.004f, 0.25f});
    }
  } else {
    // Birds: little rising whistles.
    for (float at : {0.7f, 2.2f, 2.45f, 4.1f}) tones.push_back({Wave::Sine, 2600, 3600, at, 0.12f, 0.01f, 0.3f});
  }
  SoundClip clip = engine::synth::Silence(kLength + kOverlap);
  for (const Tone& t : tones) engine::synth::Add(clip, t);
  engine::synth::MakeLoop(clip, kOverlap);
  engine::synth::Normalize(clip, 1.0f);
  return clip;
}

struct Entry {
  SoundType type;
  SoundRule rule;
  SoundClip (*make)();
};

// Intervals keep a stream to what an ear can follow: many coins on one frame are one coin.
// seconds: each clip's length (the voice is busy that long).
const Entry kEffects[] = {
    {SoundType::Coin, {0.06, 2, kEffectGain, 0.06f, 0.32}, Coin},
    {SoundType::BoxDrop, {0.08, 2, kQuietGain, 0.04f, 0.2}, BoxDrop},
    {SoundType::Purchase, {0.1, 1, kEffectGain, 0, 0.5}, Purchase},
    {SoundType::Merge, {0.2, 1, kEffectGain, 0, 0.65}, Merge},
    {SoundType::NewPath, {0.2, 1, kEffectGain, 0, 0.8}, NewPath},
    {SoundType::Boost, {0.12, 1, kQuietGain, 0.05f, 0.36}, Boost},
    {SoundType::Door, {0.15, 1, kQuietGain, 0, 0.3}, Door},
    {SoundType::Button, {0.05, 2, kQuietGain, 0, 0.07}, Button},
    {SoundType::NotEnoughMoney, {0.3, 1, kQuietGain, 0, 0.32}, NotEnoughMoney},
};

SoundClip DayAmbience() { return Ambience(false); }
SoundClip NightAmbience() { return Ambience(true); }

}  // namespace

const char* SoundManager::Name(SoundType type) {
  switch (type) {
    case SoundType::Coin: return "Coin";
    case SoundType::BoxDrop: return "BoxDrop";
    case SoundType::Purchase: return "Purchase";
    case SoundType::Merge: return "Merge";
    case SoundType::NewPath: return "NewPath";
    case SoundType::Boost: return "Boost";
    case SoundType::Door: return "Door";
    case SoundType::Button: return "Button";
    case SoundType::NotEnoughMoney: return "NotEnoughMoney";
  }
  throw std::invalid_argument("SoundManager::Name: " + std::to_string(static_cast<int>(type)) +
                              " is not a sound; use a SoundType member");
}

void SoundManager::DefineSounds(engine::Audio& audio) {
  audio.SetMaxVoices(kVoicesAtOnce);
  for (const Entry& e : kEffects) audio.Define(Name(e.type), e.rule, e.make);
  SoundRule loop{0, 1, kAmbienceGain, 0, 6.0, true};
  audio.Define(kAmbienceDay, loop, DayAmbience);
  audio.Define(kAmbienceNight, loop, NightAmbience);
}

void SoundManager::Prepare(engine::World& world) {
  engine::Audio& audio = world.audio();
  if (audio.IsDefined(Name(SoundType::Coin))) return;
  DefineSounds(audio);
  PlayerSettings::Apply(world);
  audio.SetAmbience(kAmbienceDay);
}

void SoundManager::Play(SoundType type) {
  engine::World& world = engine::World::Current();
  Prepare(world);
  world.audio().Play(Name(type), world.time.time);
}

void SoundManager::SetNight(bool night) {
  engine::World& world = engine::World::Current();
  Prepare(world);
  world.audio().SetAmbience(night ? kAmbienceNight : kAmbienceDay);
}
