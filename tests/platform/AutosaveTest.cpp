// Tests of the autosave decision, driven by a clock of the test's own: flush when something changed
// at most once per interval of real time, at once on a pause, never inside a batch; a failed flush is
// retried and shown on the screen until a flush works again.
#include "platform/Autosave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MemoryPrefs.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace {

// An in-memory store whose flushes can be made to fail, counting the ones that reach it.
class CountingPrefs : public engine::MemoryPrefs {
 public:
  int flushes = 0;
  bool full = false;

 protected:
  void Flush(const engine::PrefMap& pending) override {
    if (full) throw engine::SaveError("the disk is full", "could not save the test store (the disk is full)");
    ++flushes;
    MemoryPrefs::Flush(pending);
  }
};

struct AutosaveScene {
  CountingPrefs prefs;
  std::unique_ptr<engine::World> world;
  engine::Autosave autosave{2.0};
  std::vector<std::string> log;

  AutosaveScene() {
    engine::WorldConfig config;
    config.prefs = &prefs;
    world = std::make_unique<engine::World>(std::move(config));
    autosave.log = [this](const std::string& line) { log.push_back(line); };
  }
  const engine::GameObject* Notice() const { return world->Find("SaveNotice"); }
};

TEST(AutosaveTest, FlushesAChangedStoreAtMostOncePerIntervalOfRealTime) {
  AutosaveScene s;
  struct Step {
    double now;
    bool change;
    int flushesAfter;
  };
  const Step steps[] = {
      {100.0, false, 0},                     // the first tick starts the clock; nothing changed anyway
      {100.5, true, 0},                      // a change, but the store was read only half a second ago
      {101.9, false, 0}, {102.0, false, 1},  // two seconds: the change goes to storage
      {102.1, true, 1},                      // the next change waits for its interval
      {103.9, true, 1},  {104.0, false, 2}, {110.0, false, 2},  // nothing pending: nothing to write
      {110.1, true, 3},                                         // long quiet: the first change goes at once
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.now);
    if (step.change) s.prefs.SetInt("Level", static_cast<int>(step.now * 10));
    s.autosave.Tick(*s.world, step.now);
    EXPECT_EQ(s.prefs.flushes, step.flushesAfter);
  }
}

TEST(AutosaveTest, APauseFlushesAtOnceAndABatchIsNeverCutInTwo) {
  AutosaveScene s;
  s.autosave.Tick(*s.world, 0.0);
  s.prefs.SetInt("Level", 2);
  s.world->SetPaused(true);
  s.autosave.Tick(*s.world, 0.1);
  EXPECT_EQ(s.prefs.flushes, 1) << "the pause does not wait for the interval";
  s.autosave.Tick(*s.world, 0.2);
  s.world->SetPaused(false);

  {
    engine::Prefs::Batch purchase(s.prefs);
    s.prefs.SetInt("Level", 3);
    s.autosave.Tick(*s.world, 50.0);
    EXPECT_EQ(s.prefs.flushes, 1) << "half a purchase is never flushed";
  }
  s.autosave.Tick(*s.world, 50.1);
  EXPECT_EQ(s.prefs.flushes, 2);
}

TEST(AutosaveTest, AFailedFlushIsRetriedAndShownUntilSavingWorksAgain) {
  AutosaveScene s;
  s.autosave.Tick(*s.world, 0.0);
  s.prefs.full = true;
  s.prefs.SetInt("Level", 2);
  EXPECT_FALSE(s.autosave.Tick(*s.world, 5.0));
  ASSERT_NE(s.Notice(), nullptr);
  EXPECT_EQ(s.Notice()->Child("Bar/Text").GetComponent<engine::Text>()->text, "Progress not saved: the disk is full");
  // Laid out at once (a failure often comes with a pause, when no frame runs): a strip along the top.
  const engine::Rect bar = s.Notice()->Child("Bar").GetComponent<engine::RectTransform>()->GetScreenRect();
  EXPECT_FLOAT_EQ(bar.YMax(), static_cast<float>(s.world->screen.height));
  EXPECT_FLOAT_EQ(bar.x, 0.0f);
  EXPECT_FLOAT_EQ(bar.XMax(), static_cast<float>(s.world->screen.width));
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_NE(s.log[0].find("progress not saved: could not save the test store"), std::string::npos) << s.log[0];

  EXPECT_FALSE(s.autosave.Tick(*s.world, 6.0)) << "the retry waits for the interval";
  EXPECT_FALSE(s.autosave.Tick(*s.world, 7.0));
  EXPECT_EQ(s.autosave.FailedFlushes(), 2);
  EXPECT_EQ(s.log.size(), 1u) << "one line per failure, not per retry";

  s.prefs.full = false;
  EXPECT_TRUE(s.autosave.Tick(*s.world, 9.0));
  EXPECT_EQ(s.prefs.GetInt("Level"), 2);
  EXPECT_EQ(s.prefs.PendingCount(), 0u);
  EXPECT_EQ(s.Notice(), nullptr) << "the line goes once a save works";
  ASSERT_EQ(s.log.size(), 2u);
  EXPECT_EQ(s.log[1], "progress saved again");
}

}  // namespace
