// Analytics sinks: in-memory recording, a JSON-lines file (written with nlohmann::json) and a tee.
#include "platform/Analytics.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace engine {

// Turns each notification into a record and stores it, writes it or passes it on. The recorder
// appends to a list that is never trimmed, the file sink sends every event through Write, and the
// tee repeats each call on its two targets. A failed write throws out of the notification itself,
// so callers of the file sink can see exceptions.
void RecordingAnalytics::MainMenuLoaded() { events.push_back({"MainMenuLoaded", std::nullopt}); }
void RecordingAnalytics::LevelStarted(int level) { events.push_back({"LevelStarted", level}); }
void RecordingAnalytics::LevelFailed() { events.push_back({"LevelFailed", std::nullopt}); }
void RecordingAnalytics::LevelCompleted() { events.push_back({"LevelCompleted", std::nullopt}); }

const std::vector<AnalyticsEvent>& RecordingAnalytics::Events() const { return events; }

// With five events and taken at 3, the last two are copied out and taken becomes 5.
std::vector<AnalyticsEvent> RecordingAnalytics::TakeSinceLast() {
  std::vector<AnalyticsEvent> fresh(events.begin() + static_cast<std::ptrdiff_t>(taken), events.end());
  taken = events.size();
  return fresh;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path_) : path(std::move(path_)) {
  out.open(path, std::ios::out | std::ios::app);
  if (!out.is_open()) {
    throw std::runtime_error("cannot open the analytics file " + path +
                             " for appending; check that its folder exists and is writable");
  }
}

void JsonLinesAnalytics::MainMenuLoaded() { Write("MainMenuLoaded", std::nullopt); }
void JsonLinesAnalytics::LevelStarted(int level) { Write("LevelStarted", level); }
void JsonLinesAnalytics::LevelFailed() { Write("LevelFailed", std::nullopt); }
void JsonLinesAnalytics::LevelCompleted() { Write("LevelCompleted", std::nullopt); }

void JsonLinesAnalytics::Write(const char* name, std::optional<int> level) {
  nlohmann::json line;
  line["event"] = name;
  if (level) line["level"] = *level;
  // Incremented before use, so the first line gets 1; a line that then fails to write has still
  // used its number.
  line["seq"] = ++seq;
  out << line.dump() << '\n';
  // Flushing before the check makes buffered write errors show up on this event instead of a later
  // one.
  out.flush();
  if (!out) throw std::runtime_error("could not write to the analytics file " + path + "; check free disk space");
}

TeeAnalytics::TeeAnalytics(AnalyticsSink& a_, AnalyticsSink& b_) : a(a_), b(b_) {}

// The order matters on failure: if a throws, b does not receive the event.
void TeeAnalytics::MainMenuLoaded() {
  a.MainMenuLoaded();
  b.MainMenuLoaded();
}
void TeeAnalytics::LevelStarted(int level) {
  a.LevelStarted(level);
  b.LevelStarted(level);
}
void TeeAnalytics::LevelFailed() {
  a.LevelFailed();
  b.LevelFailed();
}
void TeeAnalytics::LevelCompleted() {
  a.LevelCompleted();
  b.LevelCompleted();
}

}  // namespace engine
