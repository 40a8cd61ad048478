// Tests of the analytics hooks: what each flow event sends, and the level number sent on start.
#include "shell/LogManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/Analytics.h"
#include "platform/MemoryPrefs.h"
#include "shell/UIManager.h"

namespace {

using engine::AnalyticsEvent;

// Checks which analytics events a LogManager sends when game-flow events are raised. The fixture
// gives the world an in-memory store and a recording analytics backend; each test adds a
// LogManager, raises UIManager events and compares the recorded list. The store and the recorder
// are declared before the world because its configuration holds their addresses.
class LogManagerTest : public ::testing::Test {
 protected:
  LogManagerTest() : world(Config()) {}
  engine::WorldConfig Config() {
    engine::WorldConfig c;
    c.prefs = &prefs;
    c.analytics = &analytics;
    return c;
  }
  engine::MemoryPrefs prefs;
  engine::RecordingAnalytics analytics;
  engine::World world;
};

TEST_F(LogManagerTest, LevelStartedSendsTheSavedLevelAndZeroBeforeAnyLevel) {
  world.CreateObject("Log").AddComponent<LogManager>();
  UIManager::OnStart.Raise();
  // No Level is stored at the first raise, so 0 is sent; the second raise sees the new value and
  // sends 5.
  prefs.SetInt("Level", 5);
  UIManager::OnStart.Raise();
  EXPECT_EQ(analytics.Events(), (std::vector<AnalyticsEvent>{{"LevelStarted", 0}, {"LevelStarted", 5}}));
}

TEST_F(LogManagerTest, SuccessAndFailSendCompletionAndFailureUntilTheManagerIsDestroyed) {
  engine::GameObject& o = world.CreateObject("Log");
  o.AddComponent<LogManager>();
  UIManager::OnSuccess.Raise();
  UIManager::OnFail.Raise();
  UIManager::OnRetry.Raise();
  EXPECT_EQ(analytics.Events(),
            (std::vector<AnalyticsEvent>{{"LevelCompleted", std::nullopt}, {"LevelFailed", std::nullopt}}));
  EXPECT_EQ(LogManager::Instance().Get(), o.GetComponent<LogManager>());

  world.DestroyImmediate(o);
  UIManager::OnStart.Raise();
  UIManager::OnSuccess.Raise();
  // OnRetry added nothing, and the raises after the destruction reach no LogManager, so the count
  // stays at 2.
  EXPECT_EQ(analytics.Events().size(), 2u);
}

}  // namespace
