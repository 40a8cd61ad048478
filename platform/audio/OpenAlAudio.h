// OpenAlAudio: the device backend of the sound service, on OpenAL: OpenAL Soft on the desktop,
// emscripten's OpenAL (on Web Audio) in the browser, through the same calls. Each sound is one
// mono 16-bit buffer; effects take a free source from a small pool, the ambience has a looping
// source of its own. With no device (a CI machine, a server, a sandbox) it plays nothing and
// says so once on standard error: silence is not an error.
//
// THE BROWSER. Browsers keep audio suspended until the player's first gesture, and the page
// should fall silent while hidden. The front end calls ResumeAfterGesture() from inside its first
// touch or click handler, and pauses the World when the page is hidden (World::SetPaused suspends
// the sound); nothing else differs.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace engine {

class OpenAlAudio final : public AudioBackend {
 public:
  // Opens the named device (nullptr: the default one). `log` gets the one line about a missing
  // device (nullptr: say nothing).
  explicit OpenAlAudio(const char* deviceName = nullptr, std::ostream* log = nullptr);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // Whether a device is open; without one every call does nothing.
  bool Available() const { return context != nullptr; }
  // Why there is no device ("" when there is one).
  const std::string& Problem() const { return problem; }

  bool WantsSamples() const override { return Available(); }
  void Load(const std::string& name, const SoundClip& clip) override;
  void Play(const std::string& name, float pitch, float gain) override;
  void SetLoop(const std::string& name, float gain) override;
  void SetMasterGain(float gain) override;
  void SetSuspended(bool suspended) override;

  // Browser: lets audio start (call from a user gesture's handler). Harmless elsewhere.
  void ResumeAfterGesture();
  // Sources sounding now (effects and the ambience), for tests.
  int Sounding() const;

  static constexpr int kSources = 8;

 private:
  void Report(const std::string& why, std::ostream* log);
  void Resume();

  void* device = nullptr;   // ALCdevice*
  void* context = nullptr;  // ALCcontext*
  std::string problem;
  std::map<std::string, unsigned> buffers;
  std::vector<unsigned> sources;
  unsigned loopSource = 0;
  std::string loopName;
  bool suspended = false;
  std::vector<unsigned> pausedSources;  // held while suspended, without the device pause
  void* pauseDevice = nullptr;          // alcDevicePauseSOFT, when the device has ALC_SOFT_pause_device
  void* resumeDevice = nullptr;         // alcDeviceResumeSOFT
};

}  // namespace engine
