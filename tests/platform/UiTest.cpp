// Tests for the overlay: hit testing and clicks (UiSystem, Button), layout of anchored and
// stretched rects (RectTransform) and opacity of canvas groups (CanvasGroup).
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "platform/UiSystem.h"

namespace engine {
// Readable failure messages for rect comparisons.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace engine

namespace {

using namespace engine;

// Sets the screen size and leaves the rest of the config at its defaults. Button points and
// expected rects in these tests are in pixels of this screen, with y growing upwards from the
// bottom edge.
WorldConfig Screen(int w, int h) {
  WorldConfig c;
  c.screen = {w, h};
  return c;
}

// Makes a root object, since no parent is passed, with a Canvas but no RectTransform. The layout
// test adds a RectTransform itself so that it can read the root's rect. The world owns the object,
// so the reference is valid while the object lives there.
GameObject& MakeCanvas(World& w, const char* name, int sortingOrder, bool worldSpace = false) {
  GameObject& o = w.CreateObject(name);
  Canvas& c = o.AddComponent<Canvas>();
  c.sortingOrder = sortingOrder;
  c.worldSpace = worldSpace;
  return o;
}

// A rect anchored at its parent's lower-left corner: `lowerLeft` is relative to that corner.
GameObject& MakeRect(World& w, const char* name, GameObject& parent, glm::vec2 lowerLeft, glm::vec2 size) {
  // The parent goes in at creation, so the order of calls is also the order of siblings, which
  // decides who is drawn on top.
  GameObject& o = w.CreateObject(name, &parent.GetTransform());
  RectTransform& rt = o.AddComponent<RectTransform>();
  // With both anchors on one point the rect does not stretch, so sizeDelta is its full size. With
  // the pivot at 0,0 as well, anchoredPosition places the lower-left corner itself.
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = lowerLeft;
  rt.sizeDelta = size;
  return o;
}

// The button keeps its default flags. Tests that need a non-interactable or pointer-capturing
// button set that on the component afterwards.
GameObject& MakeButton(World& w, const char* name, GameObject& parent, glm::vec2 lowerLeft, glm::vec2 size) {
  GameObject& o = MakeRect(w, name, parent, lowerLeft, size);
  o.AddComponent<Button>();
  return o;
}

// Accepts null, which is how the hit test reports that no button was found, so the tables can
// compare plain names.
std::string NameOf(const Button* b) { return b ? b->GetGameObject().name : ""; }

// Screen 1000 x 2000. "High" is made first but sorts above "Low"; "Tie" sorts equal to "Low" and
// is made after it, so it is drawn over it.
struct HitScene {
  // Declared before the two pointers below, which refer to objects inside this world and are
  // filled in while the constructor builds the content.
  World world{Screen(1000, 2000)};
  GameObject* high = nullptr;
  GameObject* panel = nullptr;

  // Builds the scene and runs one frame, so the rects have been laid out before a test asks what
  // lies under a point or changes anything.
  HitScene() {
    world.BuildContent([this](World& w) {
      // Top spans 400 to 600 on both axes and Panel spans 0 to 500, so they overlap between 400
      // and 500. The point 450, 450 lies in both and tests the order of the canvases.
      high = &MakeCanvas(w, "High", 5);
      MakeButton(w, "Top", *high, {400, 400}, {200, 200});
      GameObject& low = MakeCanvas(w, "Low", 0);
      panel = &MakeButton(w, "Panel", low, {0, 0}, {500, 500});
      // The offset is relative to Panel, which stands at 0, 0, so Inner spans 100 to 200 on
      // screen. The point 150, 150 is therefore in both the child and its parent.
      MakeButton(w, "Inner", *panel, {100, 100}, {100, 100});
      MakeButton(w, "Sibling1", low, {600, 0}, {200, 200});
      // Overlaps Sibling1 from x 700 to 800. At x 750 the two compete, while at x 650 Sibling1
      // stands alone.
      MakeButton(w, "Sibling2", low, {700, 0}, {200, 200});
      MakeButton(w, "LowTie", low, {0, 1000}, {200, 200});
      // Nothing else stands in this corner, so a miss at 950, 1950 can only come from the button
      // being inactive.
      GameObject& hidden = MakeButton(w, "Hidden", low, {900, 1900}, {100, 100});
      hidden.SetActive(false);
      GameObject& tie = MakeCanvas(w, "Tie", 0);
      MakeButton(w, "TieButton", tie, {0, 1000}, {200, 200});
      // Has the highest sorting order in the scene, so it is being in world space, and not being
      // covered, that keeps its button from taking clicks.
      GameObject& floating = MakeCanvas(w, "Floating", 10, true);
      MakeButton(w, "WorldButton", floating, {0, 1500}, {200, 200});
    });
    world.Step(1.0f / 60);
  }
  // The path must name an object that exists, because the result of Find is dereferenced straight
  // away. Paths start at a root object, as in Low/Panel/Inner.
  GameObject& Get(const char* path) { return *world.Find(path); }
  Button& ButtonOf(const char* path) { return Get(path).GetComponentChecked<Button>(); }
};

// Looks up one point per case in a scene of its own. The change is made after the scene's first
// frame and no further Step follows, so ButtonAt has to reflect it at once.
TEST(UiTest, HitTestPicksTopmostClickableButton) {
  struct Case {
    const char* what;
    std::function<void(HitScene&)> change;
    glm::vec2 point;
    const char* expected;  // "" for no button
  };
  // Rects include their left and bottom edges but not their right and top ones. Panel covers x
  // from 0 up to but not including 500, so x 500 misses it, while 600, 0 is still a hit on
  // Sibling1.
  const std::vector<Case> cases = {
      {"child drawn over its parent", nullptr, {150, 150}, "Inner"},
      {"parent outside the child", nullptr, {50, 50}, "Panel"},
      {"later sibling on top", nullptr, {750, 100}, "Sibling2"},
      {"earlier sibling where alone", nullptr, {650, 100}, "Sibling1"},
      {"higher sorting order wins though made first", nullptr, {450, 450}, "Top"},
      {"equal sorting order: later canvas on top", nullptr, {100, 1100}, "TieButton"},
      {"world-space canvas takes no clicks", nullptr, {100, 1600}, ""},
      {"inactive button", nullptr, {950, 1950}, ""},
      {"right edge is outside", nullptr, {500, 250}, ""},
      {"top edge is outside", nullptr, {650, 200}, ""},
      {"bottom-left corner is inside", nullptr, {600, 0}, "Sibling1"},
      {"inactive child falls through to the parent",
       [](HitScene& s) { s.Get("Low/Panel/Inner").SetActive(false); },
       {150, 150},
       "Panel"},
      {"non-interactable child falls through",
       [](HitScene& s) { s.ButtonOf("Low/Panel/Inner").interactable = false; },
       {150, 150},
       "Panel"},
      {"disabled button component falls through",
       [](HitScene& s) { s.ButtonOf("Low/Panel/Inner").SetEnabled(false); },
       {150, 150},
       "Panel"},
      {"non-interactable group locks its whole subtree",
       [](HitScene& s) { s.panel->AddComponent<CanvasGroup>().interactable = false; },
       {150, 150},
       ""},
      {"a disabled group locks nothing",
       [](HitScene& s) {
         // The group is set to lock its subtree and then disabled. Getting Inner back shows that
         // the flag of a disabled group is ignored; the case before this one shows that the same
         // flag locks Inner when the group is enabled.
         CanvasGroup& g = s.panel->AddComponent<CanvasGroup>();
         g.interactable = false;
         g.SetEnabled(false);
       },
       {150, 150},
       "Inner"},
      {"a transparent group still takes clicks",
       [](HitScene& s) { s.panel->AddComponent<CanvasGroup>().alpha = 0; },
       {150, 150},
       "Inner"},
      {"disabled canvas: the one below gets it",
       [](HitScene& s) { s.high->GetComponentChecked<Canvas>().SetEnabled(false); },
       {450, 450},
       "Panel"},
      {"inactive canvas: the one below gets it", [](HitScene& s) { s.high->SetActive(false); }, {450, 450}, "Panel"},
      {"sorting order changed at run time",
       [](HitScene& s) { s.high->GetComponentChecked<Canvas>().sortingOrder = -1; },
       {450, 450},
       "Panel"},
      {"moved by position (pixels) is hit where it now stands",
       [](HitScene& s) {
         // The pivot is the lower-left corner, so the 200 x 200 button now spans x 300 to 500 and
         // y 1700 to 1900. Its anchoredPosition still says 600, 0, so the hit test must go by the
         // transform.
         s.Get("Low/Sibling1").GetTransform().SetPosition({300, 1700, 0});
       },
       {350, 1750},
       "Sibling1"},
  };
  for (const Case& c : cases) {
    // A new scene for each case keeps one case's change from leaking into the next.
    HitScene scene;
    // Most cases change nothing and hold an empty function, and calling an empty std::function
    // throws.
    if (c.change) c.change(scene);
    UiSystem& ui = scene.world.GetSystem<UiSystem>();
    EXPECT_EQ(NameOf(ui.ButtonAt(c.point)), c.expected) << c.what;
  }
}

// The list runs from back to front: Low and Tie share order 0 and keep their creation order, then
// comes High with 5. A parent precedes its children, and a child such as Inner precedes the
// parent's next sibling. The inactive Hidden and the world-space Floating are absent. Canvas
// objects are listed too, not just buttons.
TEST(UiTest, DrawOrderIsCanvasOrderThenDepthFirst) {
  HitScene scene;
  std::vector<std::string> names;
  for (GameObject* o : scene.world.GetSystem<UiSystem>().DrawOrder()) names.push_back(o->name);
  const std::vector<std::string> expected = {"Low",    "Panel", "Inner",     "Sibling1", "Sibling2",
                                             "LowTie", "Tie",   "TieButton", "High",     "Top"};
  EXPECT_EQ(names, expected);
}

// A click needs the press and the release to land on the same button, and that button must still
// be the topmost clickable one at the release. Each case counts the clicks on A and B over a whole
// gesture.
TEST(UiTest, PressAndReleaseOnTheSameButtonClicksOnce) {
  struct Case {
    const char* what;
    glm::vec2 press;
    glm::vec2 release;
    std::function<void(HitScene&)> betweenPressAndRelease;
    int clicksA;
    int clicksB;
  };
  // A = Sibling1 where Sibling2 does not cover it, B = TieButton.
  const glm::vec2 onA{650, 100}, onB{100, 1100}, nowhere{950, 1000};
  // At 650, 100 Sibling1 is not covered, since Sibling2 starts at x 700. The point 950, 1000 has
  // no button under it.
  const std::vector<Case> cases = {
      {"press and release on A", onA, onA, nullptr, 1, 0},
      {"press on A, release on B", onA, onB, nullptr, 0, 0},
      {"press on B, release on A", onB, onA, nullptr, 0, 0},
      {"press on A, release off any button", onA, nowhere, nullptr, 0, 0},
      {"press off any button, release on A", nowhere, onA, nullptr, 0, 0},
      {"A made non-interactable while held", onA, onA,
       [](HitScene& s) { s.ButtonOf("Low/Sibling1").interactable = false; }, 0, 0},
      {"A covered by a later sibling while held", onA, onA,
       [](HitScene& s) {
         // Sibling2 now spans x 600 to 800 and so covers the held point 650, 100. The release
         // finds Sibling2 while the press found Sibling1, so neither gets a click.
         s.Get("Low/Sibling2").GetTransform().SetPosition({600, 0, 0});
       },
       0, 0},
  };
  for (const Case& c : cases) {
    HitScene scene;
    int a = 0, b = 0;
    scene.ButtonOf("Low/Sibling1").AddListener([&] { ++a; });
    scene.ButtonOf("Tie/TieButton").AddListener([&] { ++b; });
    World& w = scene.world;
    // Input is queued and takes effect in the next Step. Press, move and release each get a frame
    // of their own, so the pointer is seen held between them.
    w.input.QueuePress(c.press);
    w.Step(1.0f / 60);
    if (c.betweenPressAndRelease) c.betweenPressAndRelease(scene);
    // QueueRelease takes no position, so the point of release has to be set by a move beforehand.
    // In the cases that stay on one button this move goes to the same point.
    w.input.QueueMove(c.release);
    w.Step(1.0f / 60);
    w.input.QueueRelease();
    w.Step(1.0f / 60);
    // An extra frame without input would expose a click that is delivered late or twice.
    w.Step(1.0f / 60);
    EXPECT_EQ(a, c.clicksA) << c.what;
    EXPECT_EQ(b, c.clicksB) << c.what;
    // The held button must be forgotten however the gesture ended, even when no click came of it.
    EXPECT_EQ(w.GetSystem<UiSystem>().PressedButton(), nullptr) << c.what;
  }
}

// The button under the pointer goes away between press and release. The release then has to do
// nothing, rather than reach for the button remembered from the press.
TEST(UiTest, ClickOnAButtonDestroyedWhileHeldDoesNothing) {
  HitScene scene;
  int clicks = 0;
  scene.ButtonOf("Low/Sibling1").AddListener([&] { ++clicks; });
  scene.world.input.QueuePress({650, 100});
  scene.world.Step(1.0f / 60);
  scene.world.Destroy(scene.Get("Low/Sibling1"));
  // Runs a frame with the pointer still held after the Destroy, before the release is queued.
  scene.world.Step(1.0f / 60);
  scene.world.input.QueueRelease();
  scene.world.Step(1.0f / 60);
  EXPECT_EQ(clicks, 0);
  // An action that throws raises this count, as the test of the throwing action shows, so zero
  // also rules out an error that was caught and counted along the way.
  EXPECT_EQ(scene.world.FailureCount(), 0u);
}

// Calls Click directly, without input or frames. The first click runs both actions although the
// first one empties the list; the second click finds nothing to run, so both counters stay at 1.
TEST(UiTest, ActionThatRemovesAllActionsStillLetsTheListFinish) {
  HitScene scene;
  Button& start = scene.ButtonOf("Low/Sibling1");
  int first = 0, second = 0;
  start.AddListener([&] {
    ++first;
    // Removes the very action that is running, along with the one still waiting its turn.
    start.RemoveAllListeners();
  });
  start.AddListener([&] { ++second; });
  start.Click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);  // the list being run is a copy
  EXPECT_EQ(start.ListenerCount(), 0);
  start.Click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// Goes through real input instead of calling Click, so it also checks that the exception does not
// escape from Step. The actions before and after the throwing one run in order.
TEST(UiTest, ThrowingActionEndsOnlyItself) {
  HitScene scene;
  Button& b = scene.ButtonOf("Low/Sibling1");
  std::vector<int> ran;
  b.AddListener([&] { ran.push_back(1); });
  b.AddListener([&] {
    ran.push_back(2);
    throw std::out_of_range("index 3 outside a list of 2");
  });
  b.AddListener([&] { ran.push_back(3); });
  // Taken after the scene is built, so the comparison at the end counts just what the click adds.
  const auto failuresBefore = scene.world.FailureCount();
  scene.world.input.QueuePress({650, 100});
  scene.world.Step(1.0f / 60);
  scene.world.input.QueueRelease();
  scene.world.Step(1.0f / 60);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(scene.world.FailureCount(), failuresBefore + 1);
}

// Lays out one tree at 1000 x 2000 and again at 500 x 1000. A stretched rect changes its size with
// the screen, while a rect anchored to a point keeps its size and moves with that point.
TEST(UiTest, LayoutOfAnchoredAndStretchedRectsFollowsTheScreen) {
  struct Case {
    const char* path;  // below the canvas; "" for the canvas itself
    Rect at1000x2000;
    Rect at500x1000;
  };
  World w(Screen(1000, 2000));
  w.BuildContent([](World& w) {
    GameObject& canvas = MakeCanvas(w, "Canvas", 0);
    canvas.AddComponent<RectTransform>();  // the canvas root covers the screen whatever its fields say
    auto make = [&](const char* name, Transform& parent) -> RectTransform& {
      return w.CreateObject(name, &parent).AddComponent<RectTransform>();
    };
    // Anchors and pivot keep their defaults, which put them at the centre. On the large screen x
    // is 500 + 10 - 50 = 460 and y is 1000 - 20 - 25 = 955.
    RectTransform& centre = make("Centre", canvas.GetTransform());
    centre.anchoredPosition = {10, -20};
    centre.sizeDelta = {100, 50};
    RectTransform& corner = make("TopRight", canvas.GetTransform());
    // The pivot is the top-right corner, so the offset moves that corner inwards. It lands at 990,
    // 1990, and taking off the size of 200 x 100 gives a lower-left corner of 790, 1890.
    corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
    corner.anchoredPosition = {-10, -10};
    corner.sizeDelta = {200, 100};
    RectTransform& full = make("Full", canvas.GetTransform());
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    // Between separate anchors sizeDelta is added to the distance they span, so a negative value
    // is a margin. The width is 1000 - 40 = 960, and the centred pivot splits the 40 into 20 on
    // either side.
    full.sizeDelta = {-40, -40};
    RectTransform& nested = make("Nested", full.GetTransform());
    nested.anchorMin = nested.anchorMax = nested.pivot = {0, 0};
    // Relative to the corner of Full, not of the screen: 20 + 5 = 25 on both axes and at both
    // screen sizes.
    nested.anchoredPosition = {5, 5};
    nested.sizeDelta = {10, 10};
    RectTransform& bar = make("BottomBar", canvas.GetTransform());
    bar.anchorMin = {0, 0};
    // The anchors differ in x but not in y, so the bar stretches across the screen while its
    // height is just the sizeDelta of 150.
    bar.anchorMax = {1, 0};
    bar.pivot = {0.5f, 0};
    bar.sizeDelta = {0, 150};
    // A plain object (no rect) between rects is transparent to layout: its children anchor to
    // the area above it, wherever the plain object stands.
    GameObject& group = w.CreateObject("Group", &canvas.GetTransform());
    // An offset that would show up as x 100 in InGroup if layout took the plain object into
    // account. The expected x is 0.
    group.GetTransform().SetLocalPosition({100, 0, 0});
    RectTransform& inGroup = make("InGroup", group.GetTransform());
    inGroup.anchorMin = inGroup.anchorMax = inGroup.pivot = {0, 0};
    inGroup.sizeDelta = {10, 10};
    // A popup scaled 2x: its children are laid out in its own (unscaled) units.
    RectTransform& popup = make("Popup", canvas.GetTransform());
    // Popup keeps its default size of 100 x 100 and so covers 200 x 200 pixels from 400, 900.
    // Badge hangs from the top-right corner at 600, 1100, and its 10 units become 20 pixels, which
    // puts it at 580, 1080.
    popup.GetTransform().SetLocalScale({2, 2, 1});
    RectTransform& badge = make("Badge", popup.GetTransform());
    badge.anchorMin = badge.anchorMax = badge.pivot = {1, 1};
    badge.sizeDelta = {10, 10};
    // Inactive when the layout runs: still placed, ready to be shown.
    RectTransform& later = make("Later", canvas.GetTransform());
    later.anchorMin = later.anchorMax = {0, 1};
    later.pivot = {0, 1};
    later.sizeDelta = {50, 50};
    later.GetGameObject().SetActive(false);
  });
  const std::vector<Case> cases = {
      {"", {0, 0, 1000, 2000}, {0, 0, 500, 1000}},
      {"Centre", {460, 955, 100, 50}, {210, 455, 100, 50}},
      {"TopRight", {790, 1890, 200, 100}, {290, 890, 200, 100}},
      {"Full", {20, 20, 960, 1960}, {20, 20, 460, 960}},
      {"Full/Nested", {25, 25, 10, 10}, {25, 25, 10, 10}},
      {"BottomBar", {0, 0, 1000, 150}, {0, 0, 500, 150}},
      {"Group/InGroup", {0, 0, 10, 10}, {0, 0, 10, 10}},
      {"Popup", {400, 900, 200, 200}, {150, 400, 200, 200}},
      {"Popup/Badge", {580, 1080, 20, 20}, {330, 580, 20, 20}},
      {"Later", {0, 1950, 50, 50}, {0, 950, 50, 50}},
  };
  // Compares the screen rects with one of the two expected columns. A failed ASSERT leaves just
  // this lambda, not the whole test, and needs the lambda to return void.
  auto check = [&](const char* when, bool small) {
    for (const Case& c : cases) {
      GameObject* root = w.Find("Canvas");
      ASSERT_NE(root, nullptr);
      GameObject& o = std::string(c.path).empty() ? *root : root->Child(c.path);
      const Rect r = o.GetComponentChecked<RectTransform>().GetScreenRect();
      const Rect e = small ? c.at500x1000 : c.at1000x2000;
      // The tolerance absorbs float rounding in the anchor and scale arithmetic.
      EXPECT_NEAR(r.x, e.x, 1e-3) << c.path << " " << when;
      EXPECT_NEAR(r.y, e.y, 1e-3) << c.path << " " << when;
      EXPECT_NEAR(r.width, e.width, 1e-3) << c.path << " " << when;
      EXPECT_NEAR(r.height, e.height, 1e-3) << c.path << " " << when;
    }
  };
  w.Step(1.0f / 60);
  check("first layout", false);
  // Assigning the size is enough: the next Step notices the change and lays the rects out again.
  w.screen = {500, 1000};
  w.Step(1.0f / 60);
  check("after the resize", true);
}

// Layout runs when something calls for it, not in each frame, so a position set by code survives
// until the next run. LayoutCount tells whether a run took place.
TEST(UiTest, CodePlacedObjectsKeepTheirPlaceUntilTheNextLayout) {
  World w(Screen(1000, 2000));
  GameObject* placed = nullptr;
  GameObject* free = nullptr;
  GameObject* canvas = nullptr;
  w.BuildContent([&](World& w) {
    canvas = &MakeCanvas(w, "Canvas", 0);
    placed = &MakeRect(w, "Placed", *canvas, {10, 10}, {50, 50});
    free = &MakeRect(w, "Free", *canvas, {10, 10}, {50, 50});
    // An undriven rect is skipped by layout, so its anchoredPosition of 10, 10 has no effect and
    // code alone decides where it stands.
    free->GetComponentChecked<RectTransform>().driven = false;
  });
  UiSystem& ui = w.GetSystem<UiSystem>();
  w.Step(1.0f / 60);
  EXPECT_EQ(ui.LayoutCount(), 1);
  EXPECT_EQ(placed->GetTransform().GetPosition(), glm::vec3(10, 10, 0));
  EXPECT_EQ(free->GetTransform().GetPosition(), glm::vec3(0, 0, 0));  // never moved by layout

  placed->GetTransform().SetPosition({300, 400, 0});
  free->GetTransform().SetPosition({300, 400, 0});
  for (int i = 0; i < 5; ++i) w.Step(1.0f / 60);
  // An explicit request must not cause a layout either while nothing has changed.
  ui.LayoutIfNeeded();
  EXPECT_EQ(ui.LayoutCount(), 1);  // nothing changed: no layout
  EXPECT_EQ(placed->GetTransform().GetPosition(), glm::vec3(300, 400, 0));
  // The screen rect follows the transform, not the anchoredPosition, which is still 10, 10.
  EXPECT_EQ(placed->GetComponentChecked<RectTransform>().GetScreenRect(), (Rect{300, 400, 50, 50}));

  // A new rect appearing lays everything out again.
  MakeRect(w, "New", *canvas, {20, 20}, {5, 5});
  w.Step(1.0f / 60);
  EXPECT_EQ(ui.LayoutCount(), 2);
  EXPECT_EQ(w.Find("Canvas/New")->GetTransform().GetPosition(), glm::vec3(20, 20, 0));
  // Moving the transform did not alter anchoredPosition, so the layout brings Placed back to 10,
  // 10. Free is not driven and stays at 300, 400.
  EXPECT_EQ(placed->GetTransform().GetPosition(), glm::vec3(10, 10, 0));
  EXPECT_EQ(free->GetTransform().GetPosition(), glm::vec3(300, 400, 0));

  // So does a resize; showing an object laid out while inactive does not.
  w.screen = {800, 600};
  w.Step(1.0f / 60);
  EXPECT_EQ(ui.LayoutCount(), 3);
  // Hides and shows the object with a frame after each step, so a layout caused by either change
  // would raise the count above 3.
  placed->SetActive(false);
  w.Step(1.0f / 60);
  placed->SetActive(true);
  w.Step(1.0f / 60);
  EXPECT_EQ(ui.LayoutCount(), 3);
}

// A template is made apart from the canvas, then copied under it. The copy has to be placed by its
// new parent's rect and not keep the position of the template.
TEST(UiTest, ClonedRectsAreLaidOutInTheirNewPlace) {
  World w(Screen(1000, 2000));
  GameObject* canvas = nullptr;
  GameObject* templ = nullptr;
  w.BuildContent([&](World& w) {
    canvas = &MakeCanvas(w, "Canvas", 0);
    templ = &w.CreateTemplate("Label");
    RectTransform& rt = templ->AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {1, 0};
    rt.anchoredPosition = {-100, 100};
  });
  // Uses up the first layout before the copy exists, so the copy itself must bring about another
  // one.
  w.Step(1.0f / 60);
  GameObject& copy = w.Instantiate(*templ, &canvas->GetTransform());
  w.Step(1.0f / 60);
  // The anchor is the lower-right corner at 1000, 0, and the offset of -100, 100 leads to 900,
  // 100. The transform stands at the pivot, so the size of the rect plays no part.
  EXPECT_EQ(copy.GetTransform().GetPosition(), glm::vec3(900, 100, 0));
}

// The alpha is worked out from the hierarchy when asked for, so no Step is needed after a change.
// With no groups the product is 1.
TEST(UiTest, EffectiveAlphaMultipliesEnabledGroupsUpTheHierarchy) {
  World w(Screen(1000, 2000));
  GameObject& canvas = MakeCanvas(w, "Canvas", 0);
  GameObject& panel = MakeRect(w, "Panel", canvas, {0, 0}, {10, 10});
  GameObject& row = MakeRect(w, "Row", panel, {0, 0}, {10, 10});
  GameObject& icon = MakeRect(w, "Icon", row, {0, 0}, {10, 10});
  EXPECT_FLOAT_EQ(EffectiveAlpha(icon), 1.0f);
  canvas.AddComponent<CanvasGroup>().alpha = 0.5f;
  row.AddComponent<CanvasGroup>().alpha = 0.4f;
  CanvasGroup& off = panel.AddComponent<CanvasGroup>();
  off.alpha = 0.0f;
  // While disabled, its alpha of 0 is left out: icon gets 0.4 * 0.5 = 0.2. Once enabled it brings
  // the product for icon down to 0.
  off.SetEnabled(false);
  EXPECT_FLOAT_EQ(EffectiveAlpha(icon), 0.2f);
  // An object's own group counts as well as those above it, so row gets the same 0.2 as its child,
  // while panel has just the canvas's 0.5.
  EXPECT_FLOAT_EQ(EffectiveAlpha(row), 0.2f);
  EXPECT_FLOAT_EQ(EffectiveAlpha(panel), 0.5f);
  off.SetEnabled(true);
  EXPECT_FLOAT_EQ(EffectiveAlpha(icon), 0.0f);
}

}  // namespace

namespace {

using namespace engine;

// Records what the game's view and the overlay's view of the pointer showed in each frame.
class PointerWatch : public Component {
 public:
  std::vector<std::string> seen;
  // Adds one entry per frame: the game's view, a slash, then the raw view, with D for down, H for
  // held and U for up. A press on a capturing button gives /DH, meaning the raw pointer went down
  // but the game saw nothing.
  void Update() override {
    const Input& in = GetWorld().input;
    seen.push_back(std::string(in.PointerDown() ? "D" : "") + (in.PointerHeld() ? "H" : "") +
                   (in.PointerUp() ? "U" : "") + "/" + (in.RawPointerDown() ? "D" : "") +
                   (in.RawPointerHeld() ? "H" : "") + (in.RawPointerUp() ? "U" : ""));
  }
};

// The press decides who owns the gesture. If it lands on a capturing button, the game sees none of
// it through to the release, even when the pointer has left the button and no click results.
TEST(UiTest, AButtonThatCapturesThePointerKeepsItsWholeGestureFromTheGame) {
  struct Case {
    const char* what;
    glm::vec2 press, dragTo;
    std::vector<std::string> seen;
    int keptClicks, openClicks;
  };
  // Kept spans 100 to 200 on both axes, and Open spans x 400 to 500 at the same height. The drag
  // ends at x 600, past both, so neither button is clicked.
  const Case cases[] = {
      {"a tap on the keeping button", {150, 150}, {150, 150}, {"/DH", "/H", "/U"}, 1, 0},
      {"a drag that starts on it and leaves it", {150, 150}, {600, 150}, {"/DH", "/H", "/U"}, 0, 0},
      {"a tap on an ordinary button", {450, 150}, {450, 150}, {"DH/DH", "H/H", "U/U"}, 0, 1},
      {"a tap on nothing", {800, 800}, {800, 800}, {"DH/DH", "H/H", "U/U"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(Screen(1000, 1000));
    GameObject& canvas = MakeCanvas(w, "Canvas", 0);
    GameObject& kept = MakeButton(w, "Kept", canvas, {100, 100}, {100, 100});
    kept.GetComponent<Button>()->capturesPointer = true;
    GameObject& open = MakeButton(w, "Open", canvas, {400, 100}, {100, 100});
    int keptClicks = 0, openClicks = 0;
    kept.GetComponent<Button>()->AddListener([&] { ++keptClicks; });
    open.GetComponent<Button>()->AddListener([&] { ++openClicks; });
    PointerWatch& watch = w.CreateObject("Watch").AddComponent<PointerWatch>();
    // The objects were created outside BuildContent, so this frame lays them out before the press.
    // Its entry is then cleared, leaving one each for press, move and release.
    w.Step(0.02f);
    watch.seen.clear();
    w.input.QueuePress(c.press);
    w.Step(0.02f);
    w.input.QueueMove(c.dragTo);
    w.Step(0.02f);
    w.input.QueueRelease();
    w.Step(0.02f);
    EXPECT_EQ(watch.seen, c.seen);
    EXPECT_EQ(keptClicks, c.keptClicks);
    EXPECT_EQ(openClicks, c.openClicks);
    // The next gesture starts afresh.
    w.input.QueuePress({800, 800});
    w.Step(0.02f);
    // This press hits no button, so the game must see it. If the capture outlasted its release,
    // the game's view would still be blank after the first two cases.
    EXPECT_TRUE(w.input.PointerDown());
  }
}

}  // namespace
