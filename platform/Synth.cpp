// Synth: oscillators, filtered noise, envelopes and the clip helpers.
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::synth {

namespace {

// Builds sound clips by arithmetic alone. Silence allocates a zeroed buffer and Add sums tones
// into it, so overlapping tones can exceed full level until Normalize rescales the clip. The
// finishing helpers edit the clip in place, and MakeLoop also shortens it. Times become sample
// counts through the clip's own sampleRate.
constexpr double kTwoPi = 6.283185307179586;

// The wave's value at phase p in [0, 1).
double Shape(Wave wave, double p) {
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    // Starts at -1, crosses 0 at p = 0.25, peaks at 1 at p = 0.5 and falls back.
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Noise: break;
  }
  return 0;
}

}  // namespace

SoundClip Silence(double seconds, int sampleRate) {
  // The negated comparison also rejects NaN.
  if (sampleRate <= 0 || !(seconds >= 0))
    throw std::invalid_argument("synth::Silence: needs seconds >= 0 and a positive rate");
  SoundClip clip;
  clip.sampleRate = sampleRate;
  clip.samples.assign(static_cast<std::size_t>(std::llround(seconds * sampleRate)), 0.0f);
  return clip;
}

void Add(SoundClip& clip, const Tone& tone) {
  if (!(tone.seconds > 0)) return;
  const double rate = clip.sampleRate;
  const auto first = static_cast<std::size_t>(std::llround(std::max(0.0f, tone.delay) * rate));
  const auto count = static_cast<std::size_t>(std::llround(tone.seconds * rate));
  // Unless both frequencies are positive, the pitch stays at startHz.
  const double ratio = tone.startHz > 0 && tone.endHz > 0 ? static_cast<double>(tone.endHz) / tone.startHz : 1.0;
  // Decay to about -60 dB by the tone's end.
  const double decayRate = 6.9 / tone.seconds;
  const double alpha = std::clamp(static_cast<double>(tone.lowPass), 0.001, 1.0);
  double phase = 0, filtered = 0;
  // Xorshift would stay at zero forever, so a zero seed becomes 1.
  std::uint32_t noise = tone.seed ? tone.seed : 1;
  for (std::size_t i = 0; i < count && first + i < clip.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double raw;
    if (tone.wave == Wave::Noise) {
      // xorshift32: white noise that depends on the seed alone.
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      raw = static_cast<double>(noise) / 2147483648.0 - 1.0;
    } else {
      raw = Shape(tone.wave, phase);
      // Gliding from 400 to 100 Hz, the ratio is 0.25 and the halfway pitch is 400 * 0.5 = 200 Hz.
      const double hz = tone.startHz * std::pow(ratio, t / tone.seconds);
      // Summing phase step by step keeps the wave continuous while the pitch moves.
      phase += hz / rate;
      phase -= std::floor(phase);
    }
    filtered += alpha * (raw - filtered);
    const double attack = tone.attack > 0 ? std::min(1.0, t / tone.attack) : 1.0;
    const double envelope = tone.hold ? attack : attack * std::exp(-decayRate * t);
    clip.samples[first + i] += static_cast<float>(filtered * envelope * tone.level);
  }
}

float Peak(const SoundClip& clip) {
  float peak = 0;
  for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

void Normalize(SoundClip& clip, float peak) {
  const float current = Peak(clip);
  if (current <= 0) return;
  const float scale = peak / current;
  for (float& s : clip.samples) s = std::clamp(s * scale, -peak, peak);
}

void FadeEnds(SoundClip& clip, double seconds) {
  const std::size_t n = clip.samples.size();
  // At most half the clip, so the two ramps never overlap.
  const std::size_t fade = std::min(n / 2, static_cast<std::size_t>(std::llround(seconds * clip.sampleRate)));
  for (std::size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    clip.samples[i] *= g;
    clip.samples[n - 1 - i] *= g;
  }
}

void MakeLoop(SoundClip& clip, double overlap) {
  const std::size_t n = clip.samples.size();
  const std::size_t k = std::min(n / 2, static_cast<std::size_t>(std::llround(overlap * clip.sampleRate)));
  if (k == 0) return;
  for (std::size_t i = 0; i < k; ++i) {
    const float in = static_cast<float>(i) / static_cast<float>(k);
    // With n = 10 and k = 3, sample 0 becomes old sample 7, and the cut clip ends at old sample 6,
    // so the wrap joins former neighbours.
    clip.samples[i] = clip.samples[i] * in + clip.samples[n - k + i] * (1 - in);
  }
  clip.samples.resize(n - k);
}

}  // namespace engine::synth
