// The fuzz targets' bodies: the script parser and the store loader.
#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/Script.h"
#include "platform/SqlitePrefs.h"
#include "shell/SavedKeys.h"

namespace fuzz {

// Feeds arbitrary bytes to two readers and lets only unexpected failures escape. Script swallows
// ScriptError and Store swallows std::runtime_error, while the logic_error for a command with a
// line below 1 propagates.
void Script(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const courier::Script script = courier::ParseScript(text, "<fuzz>");
    for (const courier::Command& c : script.commands)
      if (c.line < 1) throw std::logic_error("a command without its line");
  } catch (const courier::ScriptError&) {
  }
  // Both number parsers get the whole raw text even when the script was rejected; their results
  // are ignored.
  double d = 0;
  std::uint64_t u = 0;
  courier::ParseDecimal(text, d);
  courier::ParseUnsigned(text, UINT64_MAX, u);
}

void Store(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  // The process id keeps parallel fuzzers apart.
  static const fs::path folder = fs::temp_directory_path() / ("courier-fuzz-store-" + std::to_string(getpid()));
  std::error_code ec;
  // An exception that propagates skips the removal at the end, so leftovers are cleared here
  // first.
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  const fs::path file = folder / "prefs.sqlite";
  {
    // The inner block closes the stream, flushing the bytes before SqlitePrefs opens the file.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    engine::SqlitePrefs prefs(file.string());
    SavedKeys::CheckStoredValues(prefs);
    prefs.SetInt("Level", 2);
    prefs.SetFloat("Money", 5.0f);
    prefs.TrySave();
  } catch (const std::runtime_error&) {
    // A store that cannot be had says so; that is an answer, not a crash.
  }
  fs::remove_all(folder, ec);
}

}  // namespace fuzz
