// Autosave: when the preferences store goes to storage during play, and how a failed save is shown.
// The frame calls Tick once (the desktop loop and the browser's frame callback alike), with the real,
// monotonic clock passed in, so tests drive it with a clock of their own. Game time plays no part:
// what a kill can lose is measured in real seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/Ref.h"

namespace engine {

class World;
class GameObject;

class Autosave {
 public:
  // A kill at any moment loses at most this many seconds of play.
  static constexpr double kDefaultIntervalSeconds = 2.0;

  explicit Autosave(double intervalSeconds = kDefaultIntervalSeconds);

  // Flushes the world's store when something is pending, no batch is open, and either the interval
  // has passed since the last flush (or attempt; the first Tick counts as one, since the store was
  // just read) or the world has been paused since the last Tick.
  // A failed flush is retried after the interval; while it fails, one line on the screen says so
  // (the root object "SaveNotice") and `log` gets one line per new failure and one when saving works
  // again. Returns true when it flushed successfully.
  bool Tick(World& world, double nowSeconds);

  // Where the failure lines go (the runner: standard error). May be empty.
  std::function<void(const std::string&)> log;

  double IntervalSeconds() const { return interval; }
  std::int64_t Flushes() const { return flushes; }
  std::int64_t FailedFlushes() const { return failed; }

  // The line shown on the screen for a failure reason.
  static std::string NoticeText(const std::string& reason);

 private:
  void ShowNotice(World& world, const std::string& reason);

  double interval;
  double lastAttempt = -std::numeric_limits<double>::infinity();
  bool wasPaused = false;
  std::string reported;  // the failure last told about; empty while saving works
  std::int64_t flushes = 0;
  std::int64_t failed = 0;
  Ref<GameObject> notice;
};

}  // namespace engine
