// Command-line parsing of `courier`: each option's value is checked here, so the runner only ever
// sees a complete, valid Options (or an OptionError naming the option).
#include "app/Options.h"

#include <string_view>

#include "app/Script.h"

namespace courier {

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A forward-only cursor over the arguments. ParseOptions calls Next() to load an option, then
// either Value() or NoValue() for it before the next Next(). Value() may consume a further
// argument, so asking twice for "--fps 30" would take the word after 30. The vector is held by
// reference and must outlive the reader.
class ArgReader {
 public:
  explicit ArgReader(const std::vector<std::string>& args) : args(args) {}

  bool Next() {
    if (index >= args.size()) return false;
    const std::string& a = args[index++];
    // Without this reset, the value of "--fps=30" would still be set for the option after it, and
    // a flag there would fail in NoValue().
    inlineValue.reset();
    const std::size_t eq = a.find('=');
    // Only arguments starting with "--" are split, and at the first '=', so "--prefs=/tmp/a=b"
    // gives "--prefs" and "/tmp/a=b". Something like "-h=1" stays whole and ends up as an unknown
    // option.
    if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
      option = a.substr(0, eq);
      inlineValue = a.substr(eq + 1);
    } else {
      option = a;
    }
    return true;
  }

  // The option's value, from "--opt=value" or the next argument.
  std::string Value(const char* meta) {
    // An inline value wins even when it is empty ("--scene="), so callers that need text check for
    // that themselves.
    if (inlineValue) return *inlineValue;
    // A following word that starts with "--" counts as the next option, so "--scene --headless"
    // reports a missing value. "-" (standard input) and negative numbers still pass as values; a
    // file name starting with "--" needs the '=' form.
    if (index >= args.size() || (args[index].rfind("--", 0) == 0 && args[index].size() > 2))
      throw OptionError(option + " needs a value: write " + option + " " + meta);
    return args[index++];
  }

  // Only the '=' form is caught here. In "--headless yes" the word "yes" is read by the next
  // Next() and rejected as an unknown option.
  void NoValue() const {
    if (inlineValue) throw OptionError(option + " takes no value; write just " + option);
  }

  std::string option;

 private:
  const std::vector<std::string>& args;
  std::size_t index = 0;
  // Unset means there was no '='; set but empty means nothing followed it.
  std::optional<std::string> inlineValue;
};

// Zero is refused separately because max only bounds the value from above. max must fit in an int
// for the cast to keep the value.
int PositiveInt(const std::string& option, const std::string& text, std::uint64_t max, const char* meaning) {
  std::uint64_t v = 0;
  if (!ParseUnsigned(text, max, v) || v == 0)
    throw OptionError(option + ": " + Quoted(text) + " is not " + meaning + " from 1 to " + std::to_string(max));
  return static_cast<int>(v);
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  // Starts from the defaults in Options. A repeated option overwrites the earlier one: "--fps 30
  // --fps 50" leaves 50.
  Options o;
  ArgReader r(args);
  while (r.Next()) {
    const std::string& opt = r.option;
    // Parsing goes on after --help, so a bad option later on the line still throws instead of
    // showing the help.
    if (opt == "--help" || opt == "-h") {
      r.NoValue();
      o.help = true;
    } else if (opt == "--list-scenes") {
      r.NoValue();
      o.listScenes = true;
    } else if (opt == "--headless") {
      r.NoValue();
      o.headless = true;
    } else if (opt == "--memory-prefs") {
      r.NoValue();
      o.memoryPrefs = true;
    } else if (opt == "--debug-failures") {
      r.NoValue();
      o.debugFailures = true;
    } else if (opt == "--scene") {
      o.scene = r.Value("NAME");
      // An empty scene means "not given" in Options, so letting "--scene=" through would quietly
      // start the default scene.
      if (o.scene.empty()) throw OptionError("--scene needs a scene name; courier --list-scenes shows them");
    } else if (opt == "--prefs") {
      o.prefsPath = r.Value("PATH");
      if (o.prefsPath->empty()) throw OptionError("--prefs needs a file path, e.g. --prefs /tmp/prefs.sqlite");
    } else if (opt == "--seed") {
      const std::string v = r.Value("N");
      // Zero is a valid seed, so this does not go through PositiveInt.
      if (!ParseUnsigned(v, UINT64_MAX, o.seed))
        throw OptionError("--seed: " + Quoted(v) + " is not a whole number from 0 to 18446744073709551615");
    } else if (opt == "--fps") {
      // The frame step is 1/fps, so zero must never get through.
      o.fps = PositiveInt(opt, r.Value("N"), 1000, "a whole number of frames per second");
    } else if (opt == "--size") {
      const std::string v = r.Value("WxH");
      const std::size_t x = v.find('x');
      std::uint64_t w = 0, h = 0;
      // The npos test has to come first: with no 'x', x + 1 wraps to 0 and the height would be
      // read from the whole text.
      if (x == std::string::npos || !ParseUnsigned(v.substr(0, x), 16384, w) ||
          !ParseUnsigned(v.substr(x + 1), 16384, h) || w == 0 || h == 0)
        throw OptionError(
            "--size: " + Quoted(v) +
            " is not a screen size; write WIDTHxHEIGHT in pixels (1 to 16384 each), e.g. --size 1080x1920");
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
      // Tells an explicit "--size 1080x1920" from the same defaults; OpenFrontEnd passes a size to
      // a visible window only when this is set.
      o.sizeGiven = true;
    } else if (opt == "--seconds") {
      const std::string v = r.Value("S");
      double s = 0;
      // Zero is allowed and still counts as given, which also keeps a headless run from reading
      // its script from standard input.
      if (!ParseDecimal(v, s) || s < 0 || s > 1e6)
        throw OptionError("--seconds: " + Quoted(v) +
                          " is not a decimal number of game seconds from 0 to 1000000, e.g. --seconds 2.5");
      o.seconds = s;
    } else if (opt == "--script") {
      o.script = r.Value("FILE");
      if (o.script->empty()) throw OptionError("--script needs a file, or - for standard input");
    } else if (opt == "--screenshot") {
      // Once set, OpensWindow() is false, so the run takes the script path even without
      // --headless.
      o.screenshot = r.Value("FILE");
      if (o.screenshot->empty())
        throw OptionError("--screenshot needs a PNG file to write, e.g. --screenshot shot.png");
    } else if (opt == "--autosave") {
      const std::string v = r.Value("S");
      double s = 0;
      if (!ParseDecimal(v, s) || s < 0.05 || s > 3600)
        throw OptionError("--autosave: " + Quoted(v) +
                          " is not a decimal number of real seconds from 0.05 to 3600, e.g. --autosave 2");
      o.autosaveSeconds = s;
    } else if (opt == "--analytics") {
      o.analyticsPath = r.Value("PATH");
      if (o.analyticsPath->empty()) throw OptionError("--analytics needs a file path for the JSON lines");
    } else {
      // Stray words without dashes land here too.
      throw OptionError("unknown option " + Quoted(opt) + "; courier --help lists the options");
    }
  }
  // Checked after the loop so that the order of the two options does not matter.
  if (o.memoryPrefs && o.prefsPath)
    throw OptionError("--memory-prefs and --prefs exclude each other; keep the one you mean");
  return o;
}

std::string HelpText() {
  return R"(usage: courier [--headless | --screenshot FILE] [options]

Runs a scene of Courier Fleet: in a window (the default, when this build has one and a display
is there), or without one (--headless), driven by a script that prints state dumps.

options:
  --headless          run without a window, driven by the script
  --screenshot FILE   run like --headless, then draw that moment offscreen at --size and write
                      it to FILE as a PNG (needs a display for its GL context: xvfb-run works)
  --scene NAME        the scene to start in (default: courier, the game)
  --list-scenes       print the build list with index and purpose, then exit
  --prefs PATH        the preferences store file (default: the per-user store)
  --memory-prefs      keep preferences in memory only; nothing is written to disk
  --seed N            seed of the game's random source (default 1)
  --fps N             frames per game second; each frame steps 1/N s (default 60; a window
                      steps by the real frame time instead)
  --size WxH          screen size in pixels (default 1080x1920); for a window, its first size
                      (default: a 9:16 window that fits the screen)
  --script FILE       run the commands in FILE; - reads standard input (a window runs them
                      first, at --fps, before it shows)
  --seconds S         after the script, run until S seconds of game time have passed;
                      without --script, run S seconds and quit (a window closes then)
  --analytics PATH    also append analytics events to PATH as JSON lines
  --autosave S        flush changed progress to the store at most every S real seconds
                      (default 2), and at every pause and quit
  --debug-failures    print every failure the engine catches to standard error
  --help              print this text

Headless without --script and --seconds, the script is read from standard input.
Script commands (one a line, # starts a comment; X Y are pixels from the bottom-left corner):
  wait S | frames N | click NAME | press X Y | move X Y | release | tap X Y |
  pause | resume | quit | dump
In the window: the mouse (or a touch) is the pointer; leaving the window pauses, closing it quits.
SIGTERM, SIGINT and SIGHUP quit the way closing the window does: the progress is saved.
Exit codes: 0 done, 1 the run could not start (store, files, scene, display, the store in use by
another game) or its progress could not be saved at quit, 2 bad option or script.
)";
}

}  // namespace courier
