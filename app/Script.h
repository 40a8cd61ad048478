// The runner's script language: one command a line, parsed whole before any frame runs so that
// a typo stops the run before it touches the game. Parsing only; app/Runner.cpp executes it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace courier {

enum class CommandKind { Wait, Frames, Click, Press, Move, Release, Tap, Pause, Resume, Quit, Dump };

struct Command {
  CommandKind kind = CommandKind::Dump;
  int line = 0;             // 1-based line in the script file
  double seconds = 0;       // wait
  std::int64_t frames = 0;  // frames
  std::string name;         // click: object name or slash path
  float x = 0, y = 0;       // press, move, tap: screen pixels from the bottom-left corner
};

struct Script {
  std::string fileName;  // as shown in messages ("<stdin>" for standard input)
  std::vector<Command> commands;
};

// A bad script line, or a command that could not be carried out. what() is "FILE:LINE: message".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& file, int line, const std::string& message);
  const std::string& File() const { return file; }
  int Line() const { return line; }
  const std::string& Message() const { return message; }

 private:
  std::string file;
  int line;
  std::string message;
};

// Parses the whole text; the first bad line throws ScriptError naming it.
Script ParseScript(std::string_view text, const std::string& fileName);

// Strict decimal numbers ("12", "-3", "0.25"; no exponents, no hex, no "inf", at most 15 digits),
// converted the same way on every standard library. False when `text` is not one.
bool ParseDecimal(std::string_view text, double& out);
// Unsigned decimal integer up to `max`; false when `text` is not one or is larger.
bool ParseUnsigned(std::string_view text, std::uint64_t max, std::uint64_t& out);

}  // namespace courier
