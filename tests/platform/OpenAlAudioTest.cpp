// The sound device backend through OpenAL Soft's file output: its `wave` driver writes what a
// speaker would have played to a WAV file, which a small reader here checks for sound of about
// the right length that never reaches full scale.
#if defined(COURIER_HAS_AUDIO)
#include "platform/audio/OpenAlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "shell/SoundManager.h"

namespace {

namespace fs = std::filesystem;

struct Wav {
  int channels = 0, sampleRate = 0, bits = 0;
  std::vector<float> mono;  // channels averaged, -1..1
};

std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
  return v;
}

// RIFF chunks: "fmt " for the format, "data" for 16-bit PCM frames; anything else is skipped.
Wav ReadWav(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    throw std::runtime_error("not a WAV file: " + path.string());
  Wav w;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    std::size_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      w.channels = static_cast<int>(Le(b, body + 2, 2));
      w.sampleRate = static_cast<int>(Le(b, body + 4, 4));
      w.bits = static_cast<int>(Le(b, body + 14, 2));
    } else if (id == "data") {
      if (w.bits != 16 || w.channels < 1) throw std::runtime_error("expected 16-bit PCM");
      size = std::min(size, b.size() - body);  // a writer killed early leaves the size unset
      const std::size_t frames = size / (2 * static_cast<std::size_t>(w.channels));
      for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < w.channels; ++c) {
          const auto raw =
              static_cast<std::int16_t>(Le(b, body + (f * w.channels + static_cast<std::size_t>(c)) * 2, 2));
          sum += static_cast<float>(raw) / 32768.0f;
        }
        w.mono.push_back(sum / static_cast<float>(w.channels));
      }
    }
    at = body + size + (size & 1);
  }
  return w;
}

// Where the sound is: the first and last sample above `threshold`, in seconds.
std::pair<double, double> SoundSpan(const Wav& w, float threshold) {
  std::size_t first = w.mono.size(), last = 0;
  for (std::size_t i = 0; i < w.mono.size(); ++i)
    if (std::fabs(w.mono[i]) > threshold) {
      first = std::min(first, i);
      last = i;
    }
  if (first > last) return {0, 0};
  return {static_cast<double>(first) / w.sampleRate, static_cast<double>(last) / w.sampleRate};
}

void WaitUntilQuiet(const engine::OpenAlAudio& device) {
  // The wave driver mixes in real time; every effect is under a second (the bound is for slow machines).
  for (int i = 0; i < 1000 && device.Sounding() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(OpenAlAudioTest, TheWaveDriverRecordsTheEffectsAtTheirLengthWithoutClipping) {
  const fs::path dir = fs::temp_directory_path() / ("courier-wave-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path wav = dir / "out.wav", conf = dir / "alsoft.conf";
  {
    std::ofstream c(conf);
    c << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
         "[wave]\nfile = "
      << wav.string() << "\n";
  }
  // Read by OpenAL Soft when the process first opens a device: set before anything else does.
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);
  ::setenv("ALSOFT_LOGLEVEL", "0", 1);

  double purchaseSeconds = 0;
  {
    std::ostringstream log;
    engine::OpenAlAudio device(nullptr, &log);
    ASSERT_TRUE(device.Available()) << device.Problem();
    EXPECT_TRUE(log.str().empty());
    engine::Audio audio(device);
    SoundManager::DefineSounds(audio);
    audio.SetVolume(1.0f);
    purchaseSeconds = audio.Rule("Purchase").seconds;

    // One chime alone, then the loudest moment the rules allow: four effects at once.
    ASSERT_TRUE(audio.Play("Purchase", 0));
    WaitUntilQuiet(device);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double t = 10;
    for (const char* name : {"Coin", "Merge", "NewPath", "Purchase", "Boost"}) audio.Play(name, t);
    EXPECT_EQ(audio.Refused(), 1);  // the fifth: four voices at once is the most the mix allows
    WaitUntilQuiet(device);
    EXPECT_EQ(device.Sounding(), 0);
    // Suspending and resuming with nothing playing is harmless; so is the gesture hook.
    audio.SetSuspended(true);
    audio.SetSuspended(false);
    device.ResumeAfterGesture();
  }  // closing the device finishes the file

  const Wav w = ReadWav(wav);
  ASSERT_EQ(w.sampleRate, 44100);
  float peak = 0;
  double sumSquares = 0;
  for (float s : w.mono) {
    peak = std::max(peak, std::fabs(s));
    sumSquares += static_cast<double>(s) * s;
  }
  std::cerr << "wave check: " << w.mono.size() << " frames (" << static_cast<double>(w.mono.size()) / w.sampleRate
            << " s), peak " << peak << " of full scale, rms "
            << std::sqrt(sumSquares / static_cast<double>(w.mono.size())) << "\n";
  EXPECT_LT(peak, 0.99f) << "the mix reached full scale";
  EXPECT_GT(peak, 0.1f) << "hardly anything was heard";

  // The first chime: from its start to where it has decayed by 40 dB is most of its clip.
  const auto [start, end] = SoundSpan(w, 0.01f * peak);
  ASSERT_LT(start, end);
  std::vector<float> firstOnly(
      w.mono.begin(),
      w.mono.begin() + static_cast<std::ptrdiff_t>(std::min(
                           w.mono.size(), static_cast<std::size_t>((start + purchaseSeconds + 0.2) * w.sampleRate))));
  Wav first = w;
  first.mono = firstOnly;
  const auto [chimeStart, chimeEnd] = SoundSpan(first, 0.002f);
  std::cerr << "wave check: the chime sounds for " << chimeEnd - chimeStart << " s of its " << purchaseSeconds
            << " s clip\n";
  EXPECT_GT(chimeEnd - chimeStart, 0.6 * purchaseSeconds);
  EXPECT_LT(chimeEnd - chimeStart, purchaseSeconds + 0.02);
  // And the whole file holds both moments: longer than the two sounds, not absurdly so.
  EXPECT_GT(static_cast<double>(w.mono.size()) / w.sampleRate, purchaseSeconds + 0.8);
  fs::remove_all(dir);
}

}  // namespace
#endif
