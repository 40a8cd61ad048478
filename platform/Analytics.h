// Analytics notifications the game sends (menu shown, level started/failed/completed) and three sinks:
// recording (tests, dumps), a JSON-lines file, and a tee. Nothing is sent over the network here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// `name` is one of "MainMenuLoaded", "LevelStarted", "LevelFailed", "LevelCompleted";
// only LevelStarted carries a level.
struct AnalyticsEvent {
  std::string name;
  std::optional<int> level;

  bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void MainMenuLoaded() = 0;
  virtual void LevelStarted(int level) = 0;
  virtual void LevelFailed() = 0;
  virtual void LevelCompleted() = 0;
};

class RecordingAnalytics : public AnalyticsSink {
 public:
  void MainMenuLoaded() override;
  void LevelStarted(int level) override;
  void LevelFailed() override;
  void LevelCompleted() override;

  const std::vector<AnalyticsEvent>& Events() const;
  // The events since the previous call (all of them on the first); Events() keeps everything.
  std::vector<AnalyticsEvent> TakeSinceLast();

 private:
  std::vector<AnalyticsEvent> events;
  std::size_t taken = 0;  // how much of `events` TakeSinceLast has already handed out
};

// Appends one JSON object per line, e.g. {"event":"LevelStarted","level":3,"seq":1}, and flushes each
// line so a crash loses nothing already sent. `seq` counts from 1 per sink, so in a file appended to by
// several runs each run starts again at 1. No timestamps: runs must be reproducible.
class JsonLinesAnalytics : public AnalyticsSink {
 public:
  // Throws std::runtime_error naming the path when the file cannot be opened for appending.
  explicit JsonLinesAnalytics(std::string path);

  void MainMenuLoaded() override;
  void LevelStarted(int level) override;
  void LevelFailed() override;
  void LevelCompleted() override;

 private:
  void Write(const char* name, std::optional<int> level);

  std::string path;
  std::ofstream out;
  std::int64_t seq = 0;
};

// Forwards every notification to both sinks, first `a` then `b`. Holds references: both sinks must
// outlive the tee.
class TeeAnalytics : public AnalyticsSink {
 public:
  TeeAnalytics(AnalyticsSink& a, AnalyticsSink& b);

  void MainMenuLoaded() override;
  void LevelStarted(int level) override;
  void LevelFailed() override;
  void LevelCompleted() override;

 private:
  AnalyticsSink& a;
  AnalyticsSink& b;
};

}  // namespace engine
