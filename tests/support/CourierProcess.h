// Runs the real `courier` binary (COURIER_BINARY) for end-to-end tests, and reads its dumps:
// a temporary folder per test, standard input from a string, output through files so a chatty run
// cannot fill a pipe and stall. Test-only; header-only.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

struct ProcessResult {
  int exitCode = -1;
  std::string out, err;

  std::vector<std::string> Lines() const { return testsupport::Lines(out); }
  // Every dump the run printed (the JSON lines of standard output), in order.
  std::vector<json> Dumps() const {
    std::vector<json> dumps;
    for (const std::string& line : Lines())
      if (!line.empty() && line.front() == '{') dumps.push_back(json::parse(line));
    return dumps;
  }
  json LastDump() const {
    const auto lines = Lines();
    if (lines.empty()) throw std::runtime_error("no dump on stdout; stderr: " + err);
    return json::parse(lines.back());
  }
};

// A fresh folder under the system's temporary directory, named from `prefix`.
inline fs::path MakeTempDir(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + pattern);
  return pattern;
}

inline void RemoveDir(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Runs the binary with `args` in `dir`, standard input from `input`; `unsetDisplay` takes the
// display away from it.
inline ProcessResult RunCourier(const fs::path& dir, const std::vector<std::string>& args,
                                const std::string& input = "", bool unsetDisplay = false) {
  const fs::path in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
  WriteFile(in, input);
  std::vector<std::string> all = {COURIER_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fi = open(in.c_str(), O_RDONLY);
    const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fi < 0 || fo < 0 || fe < 0) _exit(126);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    if (chdir(dir.c_str()) != 0) _exit(125);
    if (unsetDisplay) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProcessResult r;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

// --- reading a dump --------------------------------------------------------------------------

// Depth-first search of a dump's object tree; nullptr when there is no such object.
inline const json* FindObject(const json& objects, const std::string& name) {
  for (const json& o : objects) {
    if (o.at("name") == name) return &o;
    if (const json* found = FindObject(o.at("children"), name)) return found;
  }
  return nullptr;
}

inline const json& Object(const json& dump, const std::string& name) {
  const json* o = FindObject(dump.at("objects"), name);
  if (!o) throw std::runtime_error("no object " + name + " in the dump");
  return *o;
}

inline const json& Component(const json& dump, const std::string& object, const std::string& type) {
  for (const json& c : Object(dump, object).at("components"))
    if (c.at("type") == type) return c;
  throw std::runtime_error(object + " has no " + type + " in the dump");
}

}  // namespace testsupport
