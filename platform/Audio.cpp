// Audio: the start rules (switch, interval, voices), the ambience, the master gain, and the
// recording backend.
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// --- RecordingAudio ------------------------------------------------------------------------------

void RecordingAudio::Load(const std::string& name, const SoundClip& clip) {
  if (next) next->Load(name, clip);
}

void RecordingAudio::Play(const std::string& name, float pitch, float gain) {
  played.push_back(name);
  lastPitch = pitch;
  // The next backend is optional; without one, the recorder is the end of the chain.
  if (next) next->Play(name, pitch, gain);
}

void RecordingAudio::SetLoop(const std::string& name, float gain) {
  loop = name;
  loopGain = gain;
  if (next) next->SetLoop(name, gain);
}

void RecordingAudio::SetMasterGain(float gain) {
  masterGain = gain;
  if (next) next->SetMasterGain(gain);
}

void RecordingAudio::SetSuspended(bool value) {
  suspended = value;
  if (next) next->SetSuspended(value);
}

std::vector<std::string> RecordingAudio::TakeSinceLast() {
  std::vector<std::string> fresh(played.begin() + static_cast<std::ptrdiff_t>(taken), played.end());
  taken = played.size();
  return fresh;
}

// --- Audio ---------------------------------------------------------------------------------------

Audio::Audio(AudioBackend& backend, std::uint64_t jitterSeed) : backend(backend), jitter(jitterSeed) {}

// The checks come before the sound table is touched, so a rejected redefinition leaves the earlier
// rule in place.
void Audio::Define(const std::string& name, const SoundRule& rule, const std::function<SoundClip()>& make) {
  if (name.empty()) throw std::invalid_argument("Audio::Define: a sound needs a name");
  // The comparisons are written negated so that NaN, which fails every comparison, is rejected
  // too.
  if (!(rule.minInterval >= 0) || rule.maxVoices < 1 || !(rule.gain >= 0 && rule.gain <= 1) ||
      !(rule.pitchJitter >= 0 && rule.pitchJitter < 1) || !(rule.seconds >= 0))
    throw std::invalid_argument("Audio::Define: sound \"" + name +
                                "\" has a rule out of range (interval >= 0, voices >= 1, gain and jitter in 0..1, "
                                "seconds >= 0)");
  // A backend that wants no samples never causes the clip to be made, so its samples go unchecked
  // in that case.
  if (backend.WantsSamples()) {
    SoundClip clip = make();
    for (float s : clip.samples)
      if (!(std::fabs(s) <= 1.0f))
        throw std::invalid_argument("Audio::Define: sound \"" + name +
                                    "\" has samples outside [-1, 1]; normalise the clip before defining it");
    backend.Load(name, clip);
  }
  // Redefining a name replaces its rule and forgets its running voices.
  Sound& s = sounds[name];
  s.rule = rule;
  s.voiceEnds.clear();
  // Far enough in the past that the first play passes any ordinary minimum interval.
  s.lastStart = -1e30;
}

const SoundRule& Audio::Rule(const std::string& name) const {
  const auto it = sounds.find(name);
  if (it == sounds.end()) throw std::invalid_argument("Audio: no sound \"" + name + "\" is defined; Define it first");
  return it->second.rule;
}

bool Audio::Play(const std::string& name, double now) {
  const auto it = sounds.find(name);
  if (it == sounds.end())
    throw std::invalid_argument("Audio::Play: no sound \"" + name + "\" is defined; Define it first");
  Sound& sound = it->second;
  if (sound.rule.loop)
    throw std::invalid_argument("Audio::Play: \"" + name + "\" is a loop; start it with SetAmbience");
  // Only successful starts move lastStart, so refused attempts do not prolong the wait. With an
  // interval of 0.5 and a start at 2.0, a play at 2.25 is refused and one at 2.5 passes this test.
  if (!enabled || suspended || now - sound.lastStart < sound.rule.minInterval) {
    ++refused;
    return false;
  }
  int sounding = 0;
  // Finished voices are dropped for every sound, not just this one, because the total limit counts
  // them all. A voice ending exactly at now is already free.
  for (auto& [other, s] : sounds) {
    std::erase_if(s.voiceEnds, [now](double end) { return end <= now; });
    sounding += static_cast<int>(s.voiceEnds.size());
  }
  // Two limits apply: the voices of this sound, and those of all sounds together.
  if (static_cast<int>(sound.voiceEnds.size()) >= sound.rule.maxVoices || sounding >= maxVoices) {
    ++refused;
    return false;
  }
  // Drawn only for sounds that start, so the pitch sequence depends on what was heard alone.
  const float pitch =
      sound.rule.pitchJitter > 0 ? jitter.Range(1 - sound.rule.pitchJitter, 1 + sound.rule.pitchJitter) : 1.0f;
  sound.lastStart = now;
  // A higher pitch ends sooner: one second at pitch 1.25 lasts 0.8. Define keeps jitter below 1,
  // so the divisor stays above zero.
  sound.voiceEnds.push_back(now + sound.rule.seconds / pitch);
  backend.Play(name, pitch, sound.rule.gain);
  return true;
}

void Audio::SetAmbience(const std::string& name) {
  if (!name.empty() && !Rule(name).loop)  // Rule throws for an unknown name
    throw std::invalid_argument("Audio::SetAmbience: \"" + name + "\" is not defined as a loop");
  // Asking for the current ambience again returns early, so the loop is not restarted.
  if (name == ambience) return;
  ambience = name;
  // An empty name has no rule to look up, so it is passed on with gain 0.
  backend.SetLoop(name, name.empty() ? 0.0f : Rule(name).gain);
}

void Audio::SetEnabled(bool value) {
  enabled = value;
  ApplyGain();
}

void Audio::SetVolume(float value) {
  // NaN is caught first because std::clamp would let it through.
  volume = std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f);
  ApplyGain();
}

void Audio::SetSuspended(bool value) {
  // The backend hears only real changes, so repeated calls are harmless.
  if (value == suspended) return;
  suspended = value;
  backend.SetSuspended(value);
}

void Audio::SetMaxVoices(int voices) {
  if (voices < 1) throw std::invalid_argument("Audio::SetMaxVoices: at least one voice");
  // Lowering the limit cuts off nothing already sounding; it only makes Play refuse until enough
  // voices have ended.
  maxVoices = voices;
}

// Assumes every voice plays the loudest one-shot at full scale, plus the loudest loop, since one
// ambience runs at a time. Eight voices at gain 0.5 and a loop at 0.25 give 4.25; the master
// volume is left out.
float Audio::WorstCasePeak() const {
  float loudest = 0, loop = 0;
  for (const auto& entry : sounds) {
    float& top = entry.second.rule.loop ? loop : loudest;
    top = std::max(top, entry.second.rule.gain);
  }
  return static_cast<float>(maxVoices) * loudest + loop;
}

// Disabling sends gain 0 but keeps volume, so enabling again restores the earlier level.
void Audio::ApplyGain() { backend.SetMasterGain(enabled ? volume : 0.0f); }

}  // namespace engine
