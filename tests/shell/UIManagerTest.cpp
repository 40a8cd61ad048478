// Tests of the UI manager's overlay flow: start-up wiring, level label, success/fail panels,
// continue/retry buttons and video mode. Built on a small overlay without the fleet.
#include "shell/UIManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/Haptics.h"
#include "platform/MemoryPrefs.h"
#include "platform/Text.h"

namespace {

using engine::GameObject;
using engine::HapticPreset;

// Builds small overlays, steps one frame so that UIManager finds its children and wires the
// buttons, then drives it through clicks or direct calls of SuccesGame and FailGame. Two probe
// components record the outcome: one counts how often its object is enabled, the other how often
// each static event is raised. Tests with a single scene use the fixture's own world through
// Build. Tests that loop over cases create a world per case, so that no start-up state carries
// over, and leave the fixture's world empty.
class EnableCounter : public engine::Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// Counts raises of the five events; withdraws like every game subscriber.
class EventCounter : public engine::Component {
 public:
  int start = 0, success = 0, fail = 0, retry = 0, next = 0;
  void Awake() override {
    UIManager::OnStart.Subscribe(*this, [this] { ++start; });
    UIManager::OnSuccess.Subscribe(*this, [this] { ++success; });
    UIManager::OnFail.Subscribe(*this, [this] { ++fail; });
    UIManager::OnRetry.Subscribe(*this, [this] { ++retry; });
    UIManager::OnLoadNextLevel.Subscribe(*this, [this] { ++next; });
  }
  // The events are static and outlive the world; a subscription left behind would still hold a
  // lambda that points at this destroyed counter.
  void OnDestroy() override { UIManager::WithdrawAll(*this); }
};

struct OverlayOptions {
  bool cpiVideo = false;
  // Compared with the names of the overlay's direct children only; a deeper name such as "Panel"
  // would omit nothing.
  std::string omitChild;  // a child the scene forgets
};

// Pointers into the fixture's world. Those belonging to an omitted child stay null: leaving out
// "FullscreenFail" leaves both fail and retry null.
struct Overlay {
  UIManager* ui = nullptr;
  engine::Button* start = nullptr;
  engine::Button* retry = nullptr;
  engine::Button* next = nullptr;
  GameObject* success = nullptr;
  GameObject* fail = nullptr;
  engine::Text* label = nullptr;
  EventCounter* events = nullptr;
};

class UIManagerTest : public ::testing::Test {
 protected:
  UIManagerTest() : world(Config()) {}

  engine::WorldConfig Config() {
    engine::WorldConfig c;
    c.prefs = &prefs;
    c.haptics = &haptics;
    return c;
  }

  // Overlay/{FullscreenButton, FullscreenSuccess/Panel/ContinueButton, FullscreenFail/RetryButton,
  // LevelBar/Frame/Label}. The panels and the start button start hidden.
  Overlay Build(const OverlayOptions& options = {}) {
    Overlay o;
    world.BuildContent([&](engine::World& w) {
      GameObject& root = w.CreateObject("Overlay");
      engine::Transform* parent = &root.GetTransform();
      // Returns null for the omitted child, so each caller below tests the result and then skips
      // the whole subtree.
      const auto child = [&](const std::string& name) -> GameObject* {
        return name == options.omitChild ? nullptr : &w.CreateObject(name, parent);
      };
      if (GameObject* b = child("FullscreenButton")) {
        o.start = &b->AddComponent<engine::Button>();
        // Hidden here so that a visible button after the first frame can only be the work of
        // start-up.
        b->SetActive(false);
      }
      if (GameObject* s = child("FullscreenSuccess")) {
        o.success = s;
        s->AddComponent<EnableCounter>();
        GameObject& panel = w.CreateObject("Panel", &s->GetTransform());
        o.next = &w.CreateObject("ContinueButton", &panel.GetTransform()).AddComponent<engine::Button>();
        s->SetActive(false);
      }
      if (GameObject* f = child("FullscreenFail")) {
        o.fail = f;
        f->AddComponent<EnableCounter>();
        o.retry = &w.CreateObject("RetryButton", &f->GetTransform()).AddComponent<engine::Button>();
        f->SetActive(false);
      }
      if (GameObject* l = child("LevelBar")) {
        GameObject& frame = w.CreateObject("Frame", &l->GetTransform());
        o.label = &w.CreateObject("Label", &frame.GetTransform()).AddComponent<engine::Text>();
      }
      o.ui = &root.AddComponent<UIManager>();
      // Set before BuildContent returns and the first frame runs, so that start-up sees the chosen
      // mode.
      o.ui->isCpiVideo = options.cpiVideo;
      o.events = &w.CreateObject("Events").AddComponent<EventCounter>();
    });
    world.Step(1.0f / 60);  // start-up
    return o;
  }

  // The order of these three members matters: the world is built from a config that holds the
  // addresses of the other two, so they must be constructed before it and destroyed after it.
  engine::MemoryPrefs prefs;
  engine::RecordingHaptics haptics;
  engine::World world;
};

TEST_F(UIManagerTest, StartUpFindsTheOverlayChildrenWiresTheButtonsAndShowsTheStartButton) {
  Overlay o = Build();
  EXPECT_EQ(o.ui->tapToStartBtn.Get(), o.start);
  EXPECT_EQ(o.ui->tapToRetryBtn.Get(), o.retry);
  // The continue button sits two levels below its panel, and the label two levels below the level
  // bar, so these checks also cover a search deeper than the direct children.
  EXPECT_EQ(o.ui->tapToContinue.Get(), o.next);
  EXPECT_EQ(o.ui->successPanel.Get(), o.success);
  EXPECT_EQ(o.ui->failPanel.Get(), o.fail);
  EXPECT_EQ(o.ui->levelText.Get(), o.label);
  EXPECT_TRUE(o.start->GetGameObject().IsActiveSelf());
  EXPECT_EQ(o.start->ListenerCount(), 1);
  EXPECT_EQ(o.retry->ListenerCount(), 1);
  EXPECT_EQ(o.next->ListenerCount(), 1);
  EXPECT_FALSE(o.success->IsActiveSelf());
  EXPECT_FALSE(o.fail->IsActiveSelf());
  EXPECT_EQ(UIBaseManager::Instance().Get(), o.ui);
  // A start-up step that fails is counted by the world and does not stop the test by itself, hence
  // the explicit check.
  EXPECT_EQ(world.FailureCount(), 0u);
}

TEST_F(UIManagerTest, LevelLabelShowsTheSavedLevelOrOneOnAFirstLaunch) {
  struct Case {
    std::optional<int> saved;
    std::string label;
  };
  // A saved 0 must show "LVL 0", while a missing key shows "LVL 1": the default applies to absence
  // and not to zero.
  const std::vector<Case> cases = {{std::nullopt, "LVL 1"}, {7, "LVL 7"}, {1, "LVL 1"}, {0, "LVL 0"}, {12, "LVL 12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::MemoryPrefs casePrefs;
    if (c.saved) casePrefs.SetInt("Level", *c.saved);
    engine::WorldConfig config;
    config.prefs = &casePrefs;
    engine::World caseWorld(config);
    engine::Text* label = nullptr;
    caseWorld.BuildContent([&](engine::World& w) {
      GameObject& root = w.CreateObject("Overlay");
      // Here the buttons sit on the children themselves, and the text on the level bar, unlike the
      // nested layout in Build; start-up has to accept both.
      for (const char* name : {"FullscreenButton", "FullscreenSuccess", "FullscreenFail"})
        w.CreateObject(name, &root.GetTransform()).AddComponent<engine::Button>();
      label = &w.CreateObject("LevelBar", &root.GetTransform()).AddComponent<engine::Text>();
      root.AddComponent<UIManager>();
    });
    caseWorld.Step(1.0f / 60);
    EXPECT_EQ(label->text, c.label);
    EXPECT_EQ(casePrefs.HasKey("Level"), c.saved.has_value());  // reading the label writes nothing
  }
}

TEST_F(UIManagerTest, EndingTheLevelTwiceShowsThePanelOnceButRaisesTheEventEachTime) {
  struct Case {
    const char* name;
    bool success;
    bool startsShown;
    std::vector<HapticPreset> haptics;
    int enables;  // times the panel became shown
  };
  // Both calls raise the event, but only a call that finds the panel hidden shows it and plays the
  // haptic. Starting hidden, two calls give one haptic, one enable and two events; starting shown,
  // they give no haptic, no enable and still two events.
  const std::vector<Case> cases = {
      {"success", true, false, {HapticPreset::Success}, 1},
      {"fail", false, false, {HapticPreset::Failure}, 1},
      {"success, panel already up", true, true, {}, 0},
      {"fail, panel already up", false, true, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RecordingHaptics caseHaptics;
    engine::WorldConfig config;
    config.haptics = &caseHaptics;
    engine::World caseWorld(config);
    GameObject* panel = nullptr;
    UIManager* ui = nullptr;
    EventCounter* events = nullptr;
    caseWorld.BuildContent([&](engine::World& w) {
      GameObject& root = w.CreateObject("Overlay");
      for (const char* name : {"FullscreenButton", "FullscreenSuccess", "FullscreenFail"}) {
        GameObject& child = w.CreateObject(name, &root.GetTransform());
        child.AddComponent<engine::Button>();
        // Making one side a std::string compares the characters; two plain character pointers
        // would compare addresses.
        if (name == std::string(c.success ? "FullscreenSuccess" : "FullscreenFail")) panel = &child;
      }
      w.CreateObject("LevelBar", &root.GetTransform()).AddComponent<engine::Text>();
      panel->SetActive(c.startsShown);
      panel->AddComponent<EnableCounter>();
      ui = &root.AddComponent<UIManager>();
      events = &w.CreateObject("Events").AddComponent<EventCounter>();
    });
    caseWorld.Step(1.0f / 60);
    // Taken after start-up, so that an enable from creating an already visible panel is not
    // charged to the calls below.
    const int enablesBefore = panel->GetComponent<EnableCounter>()->enables;
    for (int i = 0; i < 2; ++i) c.success ? ui->SuccesGame() : ui->FailGame();
    EXPECT_EQ(caseHaptics.Played(), c.haptics);
    EXPECT_TRUE(panel->IsActiveSelf());
    EXPECT_EQ(panel->GetComponent<EnableCounter>()->enables - enablesBefore, c.enables);
    // The event of the other outcome must stay at 0, which catches a call that raises both.
    EXPECT_EQ(events->success, c.success ? 2 : 0);
    EXPECT_EQ(events->fail, c.success ? 0 : 2);
  }
}

TEST_F(UIManagerTest, ContinueAndRetryRaiseTheirEventOnceAndThenDoNothing) {
  Overlay o = Build();
  o.ui->SuccesGame();
  o.next->Click();
  // The second click finds no listener, because the first one removed it; the count below
  // therefore stays at 1.
  o.next->Click();
  EXPECT_EQ(o.events->next, 1);
  EXPECT_EQ(o.next->ListenerCount(), 0);
  EXPECT_EQ(o.events->retry, 0);

  // FailGame was not called, so the fail panel is still hidden. The click reaches the listener all
  // the same, which lets retry be checked without ending the level a second time.
  o.retry->Click();
  o.retry->Click();
  EXPECT_EQ(o.events->retry, 1);
  EXPECT_EQ(o.retry->ListenerCount(), 0);
  EXPECT_EQ(o.events->next, 1);
  EXPECT_EQ(o.events->start, 0);
}

TEST_F(UIManagerTest, VideoModeClearsTheGroupOpacityOfDirectChildrenOnly) {
  // The second pass, with the mode off, shows that the opacity is left at 1 unless the mode asks
  // for 0.
  for (bool cpi : {true, false}) {
    SCOPED_TRACE(cpi);
    engine::World caseWorld;
    engine::CanvasGroup* direct = nullptr;
    engine::CanvasGroup* nested = nullptr;
    GameObject* plain = nullptr;
    caseWorld.BuildContent([&](engine::World& w) {
      GameObject& root = w.CreateObject("Overlay");
      for (const char* name : {"FullscreenButton", "FullscreenSuccess", "FullscreenFail"})
        w.CreateObject(name, &root.GetTransform()).AddComponent<engine::Button>();
      GameObject& bar = w.CreateObject("LevelBar", &root.GetTransform());
      bar.AddComponent<engine::Text>();
      direct = &bar.AddComponent<engine::CanvasGroup>();
      plain = &w.CreateObject("Logo", &root.GetTransform());
      // A grandchild of the overlay with a group of its own, under a child that has none; it tells
      // a walk over direct children from a walk over the whole tree.
      nested = &w.CreateObject("Shade", &plain->GetTransform()).AddComponent<engine::CanvasGroup>();
      root.AddComponent<UIManager>().isCpiVideo = cpi;
    });
    caseWorld.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(direct->alpha, cpi ? 0.0f : 1.0f);
    // A child without a group of its own is not touched, nor are groups further down.
    EXPECT_FLOAT_EQ(engine::EffectiveAlpha(*plain), 1.0f);
    EXPECT_TRUE(plain->IsActiveSelf());
    EXPECT_FLOAT_EQ(nested->alpha, 1.0f);
  }
}

TEST_F(UIManagerTest, AMissingOverlayChildEndsStartUpAtThatStep) {
  Overlay o = Build({.omitChild = "FullscreenFail"});
  // The failure is recorded by the world while the frame itself returns normally, so the state
  // left behind can be examined.
  EXPECT_EQ(world.FailureCount(), 1u);
  // The steps before the missing child ran, the later ones did not.
  EXPECT_EQ(o.ui->levelText.Get(), o.label);
  EXPECT_EQ(o.ui->tapToStartBtn.Get(), o.start);
  // The success panel does exist in this scene, yet its field is unset: it is assigned only after
  // the step that failed.
  EXPECT_FALSE(o.ui->successPanel.Valid());
  EXPECT_EQ(o.label->text, "");
  EXPECT_EQ(o.start->ListenerCount(), 0);
  // Build hid the button and the step that shows it was not reached.
  EXPECT_FALSE(o.start->GetGameObject().IsActiveSelf());
}

}  // namespace
