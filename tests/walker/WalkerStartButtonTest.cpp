// Tests of the walker area's start button glue on a bare overlay: it takes over the button the UI
// manager wired, and a tap raises the start event once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Text.h"
#include "shell/UIManager.h"
#include "walker/WalkerStartButton.h"

namespace {

using engine::GameObject;
using engine::World;

// Counts start events for the lifetime of its world.
class StartCounter : public engine::Component {
 public:
  int starts = 0;
  void Awake() override { UIManager::OnStart.Subscribe(*this, &StartCounter::Count); }
  void OnDestroy() override { UIManager::OnStart.Withdraw(*this); }
  void Count() { ++starts; }
};

TEST(WalkerStartButtonTest, TakesTheButtonOverAndStartsOnce) {
  World w;
  std::string failures;
  w.failureLog = [&failures](const std::string& m) { failures += m + "\n"; };
  engine::Ref<StartCounter> counter;
  engine::Ref<engine::Button> button;
  w.BuildContent([&](World& world) {
    GameObject& overlay = world.CreateObject("Canvas");
    overlay.AddComponent<UIManager>();
    overlay.AddComponent<WalkerStartButton>();
    world.CreateObject("LevelBar", &overlay.GetTransform()).AddComponent<engine::Text>();
    button = world.CreateObject("FullscreenButton", &overlay.GetTransform()).AddComponent<engine::Button>();
    for (const char* panel : {"FullscreenFail", "FullscreenSuccess"}) {
      GameObject& p = world.CreateObject(panel, &overlay.GetTransform());
      world.CreateObject("Button", &p.GetTransform()).AddComponent<engine::Button>();
      p.SetActive(false);
    }
    counter = world.CreateObject("Counter").AddComponent<StartCounter>();
  });
  w.Step(1.0f / 60);
  ASSERT_EQ(button->ListenerCount(), 1);

  button->Click();
  EXPECT_EQ(counter->starts, 1);
  EXPECT_FALSE(button->GetGameObject().IsActiveSelf());
  button->Click();
  EXPECT_EQ(counter->starts, 1) << "a second tap does nothing";
  EXPECT_EQ(failures, "") << "the courier's start action, which needs a fleet, never ran";
}

}  // namespace
