// Synth: the few building blocks sound effects are made from at start-up, so that no sound is
// shipped as a file: oscillators with a pitch glide, white noise through a one-pole filter, an
// attack/decay envelope, and mixing into a clip with a peak limit. Pure functions of their
// arguments (noise takes its own seed), so a clip is the same on every run and every compiler.
#pragma once

#include <cstdint>

#include "platform/Audio.h"

namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One voice of an effect: a wave gliding from `startHz` to `endHz` (exponentially) over its
// length, shaped by a linear attack and an exponential decay to silence, starting `delay` seconds
// into the clip. `lowPass` (0..1, 1 = open) smooths noise and square edges.
struct Tone {
  Wave wave = Wave::Sine;
  float startHz = 440, endHz = 440;
  float delay = 0, seconds = 0.2f;
  float attack = 0.005f;  // seconds to full level
  float level = 1;
  float lowPass = 1;
  std::uint32_t seed = 1;  // for Wave::Noise
  bool hold = false;       // no decay: full level from the attack to the end (beds of a loop)
};

// An empty clip `seconds` long at `sampleRate`.
SoundClip Silence(double seconds, int sampleRate = 44100);
// Adds the tone into the clip (extending nothing: samples past the clip's end are dropped).
void Add(SoundClip& clip, const Tone& tone);
// Scales the clip so its largest magnitude is `peak` (a silent clip stays silent).
void Normalize(SoundClip& clip, float peak);
// Largest magnitude of the clip's samples.
float Peak(const SoundClip& clip);
// Fades the first and last `seconds` linearly, so a clip never starts or stops with a click, and a
// loop's two ends meet at zero.
void FadeEnds(SoundClip& clip, double seconds);

// Makes the clip loop without a seam: its last `overlap` seconds are faded out over its first ones
// (which fade in) and cut off, so the end runs straight into the start.
void MakeLoop(SoundClip& clip, double overlap);

}  // namespace engine::synth
