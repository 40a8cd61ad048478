// OpenAlAudio: device and context, buffers from clips, the source pool, the loop, suspension.
#include "platform/audio/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>

namespace engine {

namespace {

using DeviceFn = void (*)(ALCdevice*);  // alcDevicePauseSOFT, alcDeviceResumeSOFT

ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }

// One line per process, however many worlds come and go.
bool silenceReported = false;

}  // namespace

// Each failed step leaves through Report, so the object still gets built and merely stays silent.
// The members device and context are set only once the context is current, which is why the two
// earlier failures must release their local handles themselves.
OpenAlAudio::OpenAlAudio(const char* deviceName, std::ostream* log) {
  ALCdevice* d = alcOpenDevice(deviceName);
  if (!d) {
    Report("no audio device could be opened", log);
    return;
  }
  ALCcontext* c = alcCreateContext(d, nullptr);
  if (!c || !alcMakeContextCurrent(c)) {
    if (c) alcDestroyContext(c);
    alcCloseDevice(d);
    Report("the audio device gave no context", log);
    return;
  }
  device = d;
  context = c;
  sources.assign(kSources, 0);
  alGenSources(kSources, sources.data());
  alGenSources(1, &loopSource);
  // One check covers both alGenSources calls, because OpenAL keeps the first error until it is
  // read. Report destroys the context here but leaves the device open for the destructor to close.
  if (alGetError() != AL_NO_ERROR) {
    Report("the audio device has no sources to play on", log);
    return;
  }
  // A relative source at the default position sits on the listener, so distance and direction do
  // not colour the sound.
  for (ALuint s : sources) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(loopSource, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(loopSource, AL_LOOPING, AL_TRUE);
  if (alcIsExtensionPresent(d, "ALC_SOFT_pause_device")) {
    pauseDevice = alcGetProcAddress(d, "alcDevicePauseSOFT");
    resumeDevice = alcGetProcAddress(d, "alcDeviceResumeSOFT");
  }
}

// The order matters: a buffer cannot be deleted while a source holds it, the al calls need the
// context current, and a device closes only after its contexts are gone.
OpenAlAudio::~OpenAlAudio() {
  if (!device) return;
  if (context) {
    if (suspended && resumeDevice) reinterpret_cast<DeviceFn>(resumeDevice)(Device(device));
    if (!sources.empty()) {
      alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
      alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    }
    if (loopSource) {
      alSourceStop(loopSource);
      alDeleteSources(1, &loopSource);
    }
    for (auto& [name, buffer] : buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
  }
  alcCloseDevice(Device(device));
}

void OpenAlAudio::Report(const std::string& why, std::ostream* log) {
  if (context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    context = nullptr;
  }
  problem = why;
  // The flag is set only when there is a log, so a failure without one does not use up the
  // process's single line.
  if (log && !silenceReported) {
    silenceReported = true;
    *log << "courier: sound: " << why << "; playing without sound\n";
  }
}

void OpenAlAudio::Load(const std::string& name, const SoundClip& clip) {
  if (!Available() || clip.samples.empty() || clip.sampleRate <= 0) return;
  // Samples are clamped before scaling so that loud input cannot overflow 16 bits: 2.0 becomes
  // 32767, -1.0 becomes -32767, and 0.5 gives 16383.5, which lround takes to 16384.
  std::vector<std::int16_t> pcm(clip.samples.size());
  std::transform(clip.samples.begin(), clip.samples.end(), pcm.begin(),
                 [](float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
  auto it = buffers.find(name);
  if (it == buffers.end()) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    it = buffers.emplace(name, buffer).first;
  } else {
    // A buffer cannot change under a source that holds it.
    for (ALuint s : sources) {
      ALint held = 0;
      alGetSourcei(s, AL_BUFFER, &held);
      if (static_cast<ALuint>(held) == it->second) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
      }
    }
  }
  // The size is in bytes, so 1000 samples pass 2000. OpenAL copies the data, so pcm may go out of
  // scope afterwards.
  alBufferData(it->second, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
               clip.sampleRate);
}

void OpenAlAudio::Play(const std::string& name, float pitch, float gain) {
  if (!Available() || suspended) return;
  const auto it = buffers.find(name);
  if (it == buffers.end()) return;
  for (ALuint s : sources) {
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // Sources that never played and sources that finished both count as free.
    if (state == AL_PLAYING || state == AL_PAUSED) continue;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(it->second));
    alSourcef(s, AL_PITCH, pitch);
    alSourcef(s, AL_GAIN, gain);
    alSourcePlay(s);
    return;
  }
  // Every source busy: the service's voice limit keeps below the pool, so this is a burst of
  // sounds still ringing out after a pause; skipping one is the right answer.
}

void OpenAlAudio::SetLoop(const std::string& name, float gain) {
  if (!Available()) return;
  // Repeating the current name only adjusts the gain, so a volume change does not restart the
  // loop. An empty name stops it.
  if (name != loopName) {
    alSourceStop(loopSource);
    alSourcei(loopSource, AL_BUFFER, 0);
    loopName = name;
    const auto it = buffers.find(name);
    if (name.empty() || it == buffers.end()) return;
    alSourcei(loopSource, AL_BUFFER, static_cast<ALint>(it->second));
    alSourcef(loopSource, AL_GAIN, gain);
    // A paused device mixes nothing, so with device resume the loop can be started at once and is
    // heard later. Without it, the source has to wait in pausedSources.
    if (suspended && !resumeDevice)
      pausedSources.push_back(loopSource);  // starts with the others on resume
    else
      alSourcePlay(loopSource);
    return;
  }
  alSourcef(loopSource, AL_GAIN, gain);
}

void OpenAlAudio::SetMasterGain(float gain) {
  if (!Available()) return;
  // NaN would pass straight through std::clamp, so any non-finite gain becomes full volume
  // instead.
  alListenerf(AL_GAIN, std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f);
}

void OpenAlAudio::SetSuspended(bool value) {
  // Ignoring a repeated suspend protects pausedSources: a second pass would clear the list and
  // find nothing playing to put back.
  if (!Available() || value == suspended) return;
  suspended = value;
  if (!value) {
    Resume();
    return;
  }
  if (pauseDevice) {
    // The whole device stops mixing (in a browser: the audio context suspends).
    reinterpret_cast<DeviceFn>(pauseDevice)(Device(device));
    return;
  }
  pausedSources.clear();
  std::vector<ALuint> all = sources;
  all.push_back(loopSource);
  for (ALuint s : all) {
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // Only playing sources are remembered, since alSourcePlay on a finished one would replay it
    // from the start.
    if (state == AL_PLAYING) {
      alSourcePause(s);
      pausedSources.push_back(s);
    }
  }
}

void OpenAlAudio::Resume() {
  if (resumeDevice) {
    reinterpret_cast<DeviceFn>(resumeDevice)(Device(device));
    return;
  }
  for (ALuint s : pausedSources) alSourcePlay(s);
  pausedSources.clear();
}

// Browsers may hold audio back until the user interacts with the page, so the device is resumed
// again even though suspended is false. Without device resume this does nothing, as pausedSources
// is empty by then.
void OpenAlAudio::ResumeAfterGesture() {
  if (Available() && !suspended) Resume();
}

// Individually paused sources are not counted, but a device pause leaves their state at
// AL_PLAYING, so the count can stay above zero while suspended.
int OpenAlAudio::Sounding() const {
  if (!Available()) return 0;
  int n = 0;
  std::vector<ALuint> all = sources;
  all.push_back(loopSource);
  for (ALuint s : all) {
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) ++n;
  }
  return n;
}

}  // namespace engine
