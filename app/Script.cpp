// Script parsing: line splitting, comments, per-command argument checks with messages that say
// how the line should have been written, and the strict number readers shared with the options.
#include "app/Script.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace courier {

namespace {

constexpr double kMaxWaitSeconds = 1e6;  // eleven days of game time is surely a typo
// Frames() spells this limit out in its message, so change both together. The value also fits a
// signed 64-bit integer, which its cast relies on.
constexpr std::uint64_t kMaxFrames = 1000000000;
constexpr double kMaxCoordinate = 1e6;

struct CommandInfo {
  const char* name;
  CommandKind kind;
  const char* usage;
};
// The declared size must match the rows: a missing row would leave a null name, and the lookup in
// ParseScript compares every name as a string. A new row also needs its kind handled in
// ParseScript's switch. Row order is the order in which the unknown-command message lists the
// usages.
constexpr std::array<CommandInfo, 11> kCommands{{
    {"wait", CommandKind::Wait, "wait S"},
    {"frames", CommandKind::Frames, "frames N"},
    {"click", CommandKind::Click, "click NAME"},
    {"press", CommandKind::Press, "press X Y"},
    {"move", CommandKind::Move, "move X Y"},
    {"release", CommandKind::Release, "release"},
    {"tap", CommandKind::Tap, "tap X Y"},
    {"pause", CommandKind::Pause, "pause"},
    {"resume", CommandKind::Resume, "resume"},
    {"quit", CommandKind::Quit, "quit"},
    {"dump", CommandKind::Dump, "dump"},
}};

// Only blanks and tabs count. A carriage return does not, which is why ParseScript strips it
// before trimming.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The returned words are views into `s`, so the text behind it must outlive them.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    // Trailing blanks bring the scan to the end with i equal to start; the test keeps that from
    // adding an empty word.
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Levenshtein distance with two rows: prev[j] is the cost of turning the first i-1 characters of
// `a` into the first j of `b`. Swapped letters cost two edits, so "wiat" is 2 away from "wait".
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j)
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    // The finished row becomes prev, so the result is read from prev, and an empty `a` correctly
    // gives the length of `b`.
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string UnknownCommandMessage(std::string_view word) {
  std::string msg = "unknown command " + Quoted(word);
  const CommandInfo* best = nullptr;
  // Starting at 3 with a strict comparison suggests only names at most two edits away, and the
  // earlier table row wins a tie. "clik" is 1 from "click" and gets that suggestion.
  std::size_t bestDistance = 3;
  for (const CommandInfo& c : kCommands) {
    const std::size_t d = EditDistance(word, c.name);
    if (d < bestDistance) bestDistance = d, best = &c;
  }
  if (best) msg += " (did you mean " + Quoted(best->name) + "?)";
  msg += "; the commands are:";
  for (std::size_t i = 0; i < kCommands.size(); ++i) msg += std::string(i ? ", " : " ") + kCommands[i].usage;
  return msg;
}

// Checks the arguments of one line and turns each failure into a ScriptError with its file and
// line. It holds references to the file name and table row and views of the words, so it must not
// outlive them. Call ExpectArgs before a reader: the readers index with at(), which would
// otherwise throw std::out_of_range instead of a script message.
class LineParser {
 public:
  LineParser(const std::string& file, int line, const CommandInfo& info, std::vector<std::string_view> args)
      : file(file), line(line), info(info), args(std::move(args)) {}

  [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(file, line, message); }

  // For "wait 1 2" the message reads: wait takes one number of seconds (write "wait 1.5"); got 2
  // arguments. `what` is ignored when n is 0.
  void ExpectArgs(std::size_t n, const char* what, const char* example) const {
    if (args.size() == n) return;
    std::string msg = std::string(info.name) + (n == 0 ? " takes no arguments" : " takes " + std::string(what));
    msg += " (write " + Quoted(example) + "); got " + std::to_string(args.size()) +
           (args.size() == 1 ? " argument" : " arguments");
    Fail(msg);
  }

  double Seconds() const {
    double v = 0;
    if (!ParseDecimal(args.at(0), v))
      Fail(std::string(info.name) + ": " + Quoted(args.at(0)) +
           " is not a decimal number of seconds; write e.g. \"wait 0.5\"");
    if (v < 0)
      Fail(std::string(info.name) + ": " + std::string(args.at(0)) + " is negative; game time only runs forward");
    // Exactly 1000000 passes, as does 0. The message repeats the limit as text, so it must follow
    // the constant.
    if (v > kMaxWaitSeconds)
      Fail(std::string(info.name) + ": " + std::string(args.at(0)) +
           " seconds is more than the limit of 1000000; split the run");
    return v;
  }

  // ParseUnsigned gives the same false for a sign, a fraction and a number that is too large, so
  // one message covers them all by stating the range.
  std::int64_t Frames() const {
    std::uint64_t v = 0;
    if (!ParseUnsigned(args.at(0), kMaxFrames, v))
      Fail(std::string(info.name) + ": " + Quoted(args.at(0)) +
           " is not a whole number of frames from 0 to 1000000000; write e.g. \"frames 10\"");
    return static_cast<std::int64_t>(v);
  }

  float Coordinate(std::size_t i, const char* axis) const {
    double v = 0;
    if (!ParseDecimal(args.at(i), v))
      Fail(std::string(info.name) + ": " + axis + " " + Quoted(args.at(i)) +
           " is not a decimal number of pixels; write e.g. \"" + info.name + " 540 960\"");
    if (std::fabs(v) > kMaxCoordinate)
      Fail(std::string(info.name) + ": " + axis + " " + std::string(args.at(i)) +
           " is more than 1000000 pixels from the corner; screen pixels count from the bottom-left");
    // Narrowing may round: near the limit, neighbouring floats are 1/16 of a pixel apart.
    return static_cast<float>(v);
  }

  const std::string& file;
  int line;
  const CommandInfo& info;
  std::vector<std::string_view> args;
};

}  // namespace

ScriptError::ScriptError(const std::string& file_, int line_, const std::string& message_)
    : std::runtime_error(file_ + ":" + std::to_string(line_) + ": " + message_),
      file(file_),
      line(line_),
      message(message_) {}

// `out` is written only on success. Leading zeros count towards the 20 characters, which is the
// length of the largest 64-bit value.
bool ParseUnsigned(std::string_view text, std::uint64_t max, std::uint64_t& out) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests v * 10 + digit against max before forming the product. With max 1000000000 and v
    // 100000000, digit 0 passes because v equals 1000000000 / 10, while digit 1 fails against
    // 999999999 / 10 = 99999999.
    if (v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

// `out` is written only on success. One sign is removed; a second sign or a second dot stays in
// the digits and fails the digit test.
bool ParseDecimal(std::string_view text, double& out) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  // Digits are required on both sides of a dot, so ".5" and "5." are refused.
  if (whole.empty() || (dot != std::string_view::npos && fraction.empty())) return false;
  // All digits as one integer over a power of ten: both are exact doubles below 2^53, and a single
  // division rounds correctly, so every library gets the same bits.
  if (whole.size() + fraction.size() > 15) return false;
  // "0.25" gives mantissa 25 and scale 100, hence 0.25.
  std::uint64_t mantissa = 0;
  for (std::string_view part : {whole, fraction})
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
  double scale = 1;
  for (std::size_t i = 0; i < fraction.size(); ++i) scale *= 10;
  const double v = static_cast<double>(mantissa) / scale;
  // "-0" yields plain zero rather than negative zero.
  out = negative && v != 0 ? -v : v;
  return true;
}

// Each line is stripped of its comment and blanks, matched to a table row by its first word, then
// checked by a LineParser before its command is appended. A throw discards the commands gathered
// so far, so callers get a whole script or none.
Script ParseScript(std::string_view text, const std::string& fileName) {
  Script script;
  script.fileName = fileName;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    // Steps over the newline. On a last line without one, pos passes the size and the loop ends.
    pos = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // A # cuts the line wherever it stands, so a click name cannot contain one.
    if (const std::size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    raw = Trim(raw);
    // Skipped lines have already been counted, which keeps reported line numbers true to the file.
    // Past here there is at least one word, as words.front() requires.
    if (raw.empty()) continue;

    std::vector<std::string_view> words = Words(raw);
    const std::string_view word = words.front();
    const auto info =
        std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandInfo& c) { return word == c.name; });
    if (info == kCommands.end()) throw ScriptError(fileName, lineNo, UnknownCommandMessage(word));

    Command cmd;
    cmd.kind = info->kind;
    cmd.line = lineNo;
    LineParser p(fileName, lineNo, *info, std::vector<std::string_view>(words.begin() + 1, words.end()));
    switch (cmd.kind) {
      case CommandKind::Wait:
        p.ExpectArgs(1, "one number of seconds", "wait 1.5");
        cmd.seconds = p.Seconds();
        break;
      case CommandKind::Frames:
        p.ExpectArgs(1, "one whole number of frames", "frames 10");
        cmd.frames = p.Frames();
        break;
      // The name is cut from raw, not joined from words, so runs of blanks inside it survive. This
      // works because raw is trimmed and therefore begins with the command word.
      case CommandKind::Click: {
        // The rest of the line is the name, so names with spaces need no quoting.
        const std::string_view name = Trim(raw.substr(word.size()));
        if (name.empty())
          p.Fail("click needs the name or slash path of an object with a Button (write \"click Canvas/Play\")");
        // front() and back() need the non-empty name ensured above. "/Play", "Canvas/" and
        // "Canvas//Play" are all refused.
        if (name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos)
          p.Fail("click: " + Quoted(name) +
                 " has an empty part; write names joined by single slashes, e.g. \"click Canvas/Play\"");
        cmd.name = std::string(name);
        break;
      }
      case CommandKind::Press:
      case CommandKind::Move:
      case CommandKind::Tap:
        p.ExpectArgs(2, "two numbers, X and Y in screen pixels from the bottom-left corner",
                     (std::string(info->name) + " 540 960").c_str());
        cmd.x = p.Coordinate(0, "X");
        cmd.y = p.Coordinate(1, "Y");
        break;
      case CommandKind::Release:
      case CommandKind::Pause:
      case CommandKind::Resume:
      case CommandKind::Quit:
      case CommandKind::Dump: p.ExpectArgs(0, "", info->name); break;
    }
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

}  // namespace courier
