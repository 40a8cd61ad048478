// Tests for the on-screen Joystick and its JoystickSystem: capture by a press on the rect,
// deflection and clamping, release, presses elsewhere, same-frame freshness, script override, and
// the knob that shows the deflection.
#include "platform/Joystick.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Canvas.h"
#include "platform/CanvasScaler.h"
#include "platform/Engine.h"
#include "platform/JoystickSystem.h"
#include "platform/RectTransform.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

// Records the stick as an Update sees it. Made before the stick, so it updates before anything
// the stick's object could do.
class Reader : public Component {
 public:
  std::vector<glm::vec2> seen;
  Ref<Joystick> stick;
  void Update() override {
    if (stick) seen.push_back({stick->Horizontal(), stick->Vertical()});
  }
};

// Screen 1000 × 2000; the stick's rect is 400 × 300 with its lower-left corner at (100, 100), so
// its radius is 150 and its middle is (300, 250).
WorldConfig Screen(int w, int h) {
  WorldConfig c;
  c.screen = {w, h};
  return c;
}

// A stick with a rect also has a knob: a 100 × 100 child anchored at its centre. With a
// `canvasScale` the canvas draws its units that many pixels wide (a CanvasScaler).
struct Scene {
  World world{Screen(1000, 2000)};
  Joystick* stick = nullptr;
  RectTransform* knob = nullptr;
  Reader* reader = nullptr;

  explicit Scene(bool withRect = true, float canvasScale = 1) {
    // The stick's system runs before the overlay's, yet the rect must be laid out for a press in
    // the very first frame all the same.
    world.GetSystem<JoystickSystem>();
    world.BuildContent([&](World& w) {
      reader = &w.CreateObject("Reader").AddComponent<Reader>();
      GameObject& canvas = w.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      if (canvasScale != 1)
        canvas.AddComponent<CanvasScaler>().referenceResolution = glm::vec2(1000, 2000) / canvasScale;
      GameObject& o = w.CreateObject("Stick", &canvas.GetTransform());
      o.tag = "Joystick";
      stick = &o.AddComponent<Joystick>();
      if (withRect) {
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = glm::vec2(100, 100) / canvasScale;
        rt.sizeDelta = glm::vec2(400, 300) / canvasScale;
        knob = &w.CreateObject("Handle", &o.GetTransform()).AddComponent<RectTransform>();
        knob->sizeDelta = {100, 100};
        stick->handle = Ref<RectTransform>(knob);
      }
      reader->stick = Ref<Joystick>(stick);
    });
  }
  void Press(glm::vec2 p) {
    world.input.QueuePress(p);
    world.Step(kFrame);
  }
  void MoveTo(glm::vec2 p) {
    world.input.QueueMove(p);
    world.Step(kFrame);
  }
  void Release() {
    world.input.QueueRelease();
    world.Step(kFrame);
  }
  glm::vec2 Axes() const { return {stick->Horizontal(), stick->Vertical()}; }
  // Where the knob's centre is drawn, in pixels from the stick's centre.
  glm::vec2 KnobOffset() const {
    return knob->GetScreenRect().Center() -
           stick->GetGameObject().GetComponentChecked<RectTransform>().GetScreenRect().Center();
  }
};

TEST(JoystickTest, DeflectionIsTheDragOverTheRadiusClampedToLengthOne) {
  struct Case {
    const char* what;
    float handleRange, deadZone;
    glm::vec2 drag;
    glm::vec2 expected;
  };
  const std::vector<Case> cases = {
      {"half the radius right", 1, 0, {75, 0}, {0.5f, 0}},
      {"down and left", 1, 0, {-30, -60}, {-0.2f, -0.4f}},
      {"beyond the radius, far off the rect, keeps the direction", 1, 0, {600, 800}, {0.6f, 0.8f}},
      {"handle range 2 doubles the travel", 2, 0, {150, 0}, {0.5f, 0}},
      {"inside the dead zone reads zero", 1, 0.3f, {0, 30}, {0, 0}},
      {"outside the dead zone reads the full value", 1, 0.3f, {0, 90}, {0, 0.6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    s.stick->handleRange = c.handleRange;
    s.stick->deadZone = c.deadZone;
    const glm::vec2 press{200, 150};  // off-centre: values count from the press, not the middle
    s.Press(press);
    EXPECT_TRUE(s.stick->IsHeld());
    EXPECT_EQ(s.Axes(), glm::vec2(0, 0));
    s.MoveTo(press + c.drag);
    EXPECT_NEAR(s.stick->Horizontal(), c.expected.x, 1e-5f);
    EXPECT_NEAR(s.stick->Vertical(), c.expected.y, 1e-5f);
    s.Release();
    EXPECT_EQ(s.Axes(), glm::vec2(0, 0));  // exactly, not nearly
    EXPECT_FALSE(s.stick->IsHeld());
  }
}

// The knob follows the finger's drag up to the rim (the radius, 150 px) and springs back to the
// centre on release, whatever the canvas's scale; a script's axes show on it too.
TEST(JoystickTest, TheKnobFollowsTheFingerWithinTheRadiusAndReturnsOnRelease) {
  for (const float scale : {1.0f, 0.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    Scene s(true, scale);
    s.world.Step(kFrame);
    EXPECT_EQ(s.KnobOffset(), glm::vec2(0, 0));
    s.Press({320, 240});  // off the centre: the knob moves with the drag, not to the finger
    EXPECT_EQ(s.KnobOffset(), glm::vec2(0, 0));
    const struct {
      glm::vec2 finger, knob;
    } moves[] = {{{380, 280}, {60, 40}}, {{320, 90}, {0, -150}}, {{920, 240}, {150, 0}}, {{320, 240}, {0, 0}}};
    for (const auto& m : moves) {
      s.MoveTo(m.finger);
      EXPECT_NEAR(s.KnobOffset().x, m.knob.x, 1e-3f) << m.finger.x << ", " << m.finger.y;
      EXPECT_NEAR(s.KnobOffset().y, m.knob.y, 1e-3f) << m.finger.x << ", " << m.finger.y;
    }
    s.MoveTo({400, 300});
    s.Release();
    EXPECT_EQ(s.KnobOffset(), glm::vec2(0, 0));
    s.stick->SetAxes(-0.5f, 1);
    EXPECT_NEAR(s.KnobOffset().x, -75, 1e-3f);
    EXPECT_NEAR(s.KnobOffset().y, 150, 1e-3f);
  }
}

TEST(JoystickTest, PressesThatDoNotStartOnTheRectAreIgnored) {
  Scene s;
  s.Press({50, 50});  // where the rect would be before its first layout
  EXPECT_FALSE(s.stick->IsHeld());
  s.Release();
  s.Press({700, 700});
  s.MoveTo({300, 250});  // dragging onto the stick does not take it either
  s.MoveTo({450, 250});
  EXPECT_EQ(s.Axes(), glm::vec2(0, 0));
  EXPECT_FALSE(s.stick->IsHeld());
  s.Release();
  // The right and top edges are outside, the left and bottom ones inside.
  s.Press({500, 250});
  EXPECT_FALSE(s.stick->IsHeld());
  s.Release();
  s.Press({100, 100});
  EXPECT_TRUE(s.stick->IsHeld());
}

TEST(JoystickTest, UpdatesSeeTheValuesOfTheirOwnFrame) {
  Scene s;
  s.Press({300, 250});
  s.MoveTo({375, 250});
  s.Release();
  const std::vector<glm::vec2> expected = {{0, 0}, {0.5f, 0}, {0, 0}};
  // The reader was built before the first frame, so it updates in the press frame too.
  EXPECT_EQ(s.reader->seen, expected);
}

TEST(JoystickTest, SetAxesHoldsUntilTheStickNextSeesThePointer) {
  Scene s;
  s.stick->SetAxes(0.25f, -3);
  EXPECT_EQ(s.Axes(), glm::vec2(0.25f, -1));
  s.world.Step(kFrame);
  s.Press({700, 700});  // not the stick's pointer
  s.MoveTo({710, 700});
  s.Release();
  EXPECT_EQ(s.Axes(), glm::vec2(0.25f, -1));

  s.Press({300, 250});  // a press on the stick takes over
  EXPECT_EQ(s.Axes(), glm::vec2(0, 0));
  s.stick->SetAxes(1, 1);
  s.world.Step(kFrame);  // held still: no event
  EXPECT_EQ(s.Axes(), glm::vec2(1, 1));
  s.MoveTo({300, 280});
  EXPECT_NEAR(s.stick->Vertical(), 0.2f, 1e-5f);
  EXPECT_EQ(s.stick->Horizontal(), 0);
}

TEST(JoystickTest, SwitchedOffWhileHeldLetsGo) {
  Scene s;
  s.Press({300, 250});
  s.MoveTo({450, 250});
  ASSERT_EQ(s.Axes(), glm::vec2(1, 0));
  s.stick->GetGameObject().SetActive(false);
  EXPECT_EQ(s.Axes(), glm::vec2(0, 0));
  s.stick->GetGameObject().SetActive(true);
  s.MoveTo({450, 400});  // the pointer it let go of is not taken back
  EXPECT_EQ(s.Axes(), glm::vec2(0, 0));
  EXPECT_FALSE(s.stick->IsHeld());
}

TEST(JoystickTest, StickWithoutARectFailsOnlyItsOwnPress) {
  Scene s(false);
  s.Press({300, 250});
  EXPECT_EQ(s.world.FailureCount(), 1u);
  EXPECT_EQ(s.Axes(), glm::vec2(0, 0));
  EXPECT_EQ(s.reader->seen.size(), 1u);  // the frame went on
}

TEST(JoystickTest, FoundByTagRegisteredAndDumped) {
  Scene s;
  GameObject* found = s.world.FindWithTag("Joystick");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetComponent<Joystick>(), s.stick);
  ASSERT_NE(s.world.FindSystem<JoystickSystem>(), nullptr);
  EXPECT_EQ(s.world.FindSystem<JoystickSystem>()->JoystickCount(), 1);

  s.Press({300, 250});
  s.MoveTo({300, 100});
  nlohmann::json dump;
  s.stick->Dump(dump);
  EXPECT_EQ(dump["horizontal"], 0.0f);
  EXPECT_EQ(dump["vertical"], -1.0f);

  s.world.DestroyImmediate(s.stick->GetGameObject());
  s.world.Step(kFrame);
  EXPECT_EQ(s.world.FindSystem<JoystickSystem>()->JoystickCount(), 0);
}

}  // namespace
