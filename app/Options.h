// Command-line options of `courier`: what they mean, their parser and the --help text.
// Pure parsing: nothing here opens files or builds a world; the runner acts on the result.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace courier {

// A bad command line; what() names the option and how to write it. The runner exits with 2.
class OptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct Options {
  bool help = false;
  bool listScenes = false;
  bool headless = false;
  std::string scene;                     // empty: the first scene of the build list
  std::optional<std::string> prefsPath;  // empty: engine::DefaultPrefsPath()
  bool memoryPrefs = false;
  std::uint64_t seed = 1;
  int fps = 60;
  int width = 1080;
  int height = 1920;
  bool sizeGiven = false;             // --size was on the command line (the window keeps it)
  std::optional<double> seconds;      // game seconds to reach before quitting
  std::optional<std::string> script;  // "-" is standard input
  std::optional<std::string> analyticsPath;
  bool debugFailures = false;
  std::optional<std::string> screenshot;  // PNG to write after the script and --seconds
  double autosaveSeconds = 2.0;           // real seconds between flushes of a changed store

  // Without --script and without --seconds the script comes from standard input; a window reads
  // a script only when --script names one.
  bool ScriptFromStdin() const {
    if (script) return *script == "-";
    return !seconds.has_value() && !OpensWindow();
  }
  // The interactive window: neither --headless nor --screenshot.
  bool OpensWindow() const { return !headless && !screenshot; }
};

// Parses argv[1..]; throws OptionError for an unknown option or a missing or bad value.
// Values may follow as the next argument or after '=' ("--fps 30", "--fps=30").
Options ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace courier
