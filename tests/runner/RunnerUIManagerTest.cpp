// Tests of the runner's UI manager: the start tap raises OnStart once and hides the button without
// the courier's fleet, tutorial or day cycle, where the courier's own start would stop short.
#include "RunnerFixtures.h"
#include "runner/RunnerUIManager.h"

namespace {

using namespace runnertest;

TEST(RunnerUIManagerTest, TheStartTapRaisesTheStartOnceAndHidesTheButton) {
  World world;
  Overlay o;
  world.BuildContent([&](World& w) { o = BuildOverlay<RunnerUIManager>(w); });
  world.Step(kFrame);
  EXPECT_TRUE(o.start->GetGameObject().IsActiveSelf());
  EXPECT_EQ(o.ui->levelText->text, "LVL 1");
  o.start->Click();
  EXPECT_EQ(o.counter->starts, 1);
  EXPECT_FALSE(o.start->GetGameObject().IsActiveSelf());
  o.start->Click();
  EXPECT_EQ(o.counter->starts, 1);
  EXPECT_EQ(world.FailureCount(), 0u);
  EXPECT_EQ(UIBaseManager::Instance().Get(), o.ui);
}

TEST(RunnerUIManagerTest, TheCourierStartWouldStopAtTheMissingFleetBeforeRaisingTheStart) {
  World world;
  Overlay o;
  world.BuildContent([&](World& w) { o = BuildOverlay<UIManager>(w); });
  world.Step(kFrame);
  o.start->Click();
  EXPECT_EQ(o.counter->starts, 0);
  EXPECT_EQ(world.FailureCount(), 1u);
}

}  // namespace
