// Tests for tweens: the start functions in Tweens.h and the TweenSystem's timing, end values,
// completion actions and handles, all driven through World::Step.
#include "platform/Tweens.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr float kEighth = 0.125f;  // exact in binary, so sums of it land exactly on the durations below

// The position is local: under a parent the world position differs, without one the two are the
// same.
GameObject& MakeAt(World& w, const char* name, glm::vec3 position, Transform* parent = nullptr) {
  GameObject& o = w.CreateObject(name, parent);
  o.GetTransform().SetLocalPosition(position);
  return o;
}

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Starts a tween from its first Update, the way game code does.
class Starter : public Component {
 public:
  std::function<void(Transform&)> start;
  // -1 means not started yet; afterwards it holds the frame in which start ran.
  std::int64_t startedAt = -1;
  void Update() override {
    if (startedAt >= 0) return;
    // Set before the call, so start runs once even if it throws.
    startedAt = GetWorld().time.frameCount;
    start(GetTransform());
  }
};

// One tween kind for the end-value test: start must return a tween of 0.5 s, because the test
// counts frames for that length, and check looks at the target straight after the last frame.
struct EndCase {
  const char* name;
  bool asChild;  // local kinds run on a child of a moved, turned parent, so local and world differ
  std::function<TweenHandle(Transform&)> start;
  std::function<void(const Transform&)> check;
};

// Each case gets its own World, so the active count of 1, then 0, speaks for that one tween.
TEST(TweenTest, EveryKindEndsOnItsExactEndValueAndCompletesOnce) {
  const std::vector<EndCase> cases = {
      {"Move", false,
       [](Transform& t) {
         return Tweens::Move(t, {4, 5, 6}, 0.5f);
       },
       [](const Transform& t) { EXPECT_EQ(t.GetPosition(), glm::vec3(4, 5, 6)); }},
      {"LocalMove", true,
       [](Transform& t) {
         return Tweens::LocalMove(t, {4, 5, 6}, 0.5f);
       },
       [](const Transform& t) { EXPECT_EQ(t.GetLocalPosition(), glm::vec3(4, 5, 6)); }},
      {"MoveY", false, [](Transform& t) { return Tweens::MoveY(t, 27.0f, 0.5f); },
       [](const Transform& t) { EXPECT_EQ(t.GetPosition(), glm::vec3(1, 27, 3)); }},
      {"Rotate", false,
       [](Transform& t) {
         return Tweens::Rotate(t, {0, 90, 0}, 0.5f);
       },
       [](const Transform& t) {
         // Rotations are compared by the angle between them with a little slack, whereas positions
         // and scales here must equal the end value exactly.
         EXPECT_LT(math::Angle(t.GetRotation(), math::Euler({0, 90, 0})), 1e-3f);
       }},
      {"LocalRotate", true,
       [](Transform& t) {
         return Tweens::LocalRotate(t, {30, 0, 10}, 0.5f);
       },
       [](const Transform& t) {
         EXPECT_LT(math::Angle(t.GetLocalRotation(), math::Euler({30, 0, 10})), 1e-3f);
       }},
      {"Scale vec3", false, [](Transform& t) { return Tweens::Scale(t, glm::vec3(2, 3, 4), 0.5f); },
       [](const Transform& t) { EXPECT_EQ(t.GetLocalScale(), glm::vec3(2, 3, 4)); }},
      {"Scale uniform", false, [](Transform& t) { return Tweens::Scale(t, 0.3f, 0.5f); },
       [](const Transform& t) { EXPECT_EQ(t.GetLocalScale(), glm::vec3(0.3f)); }},
      {"ScaleX", false, [](Transform& t) { return Tweens::ScaleX(t, 9.0f, 0.5f); },
       [](const Transform& t) { EXPECT_EQ(t.GetLocalScale(), glm::vec3(9, 1, 1)); }},
      {"ScaleY", false, [](Transform& t) { return Tweens::ScaleY(t, 9.0f, 0.5f); },
       [](const Transform& t) { EXPECT_EQ(t.GetLocalScale(), glm::vec3(1, 9, 1)); }},
      {"ScaleZ", false, [](Transform& t) { return Tweens::ScaleZ(t, 17.115f, 0.5f); },
       [](const Transform& t) { EXPECT_EQ(t.GetLocalScale(), glm::vec3(1, 1, 17.115f)); }},
      {"Jump", false,
       [](Transform& t) {
         return Tweens::Jump(t, {7, 0.1f, -2}, 3, 2, 0.5f);
       },
       [](const Transform& t) { EXPECT_EQ(t.GetPosition(), glm::vec3(7, 0.1f, -2)); }},
      {"LocalJump", true,
       [](Transform& t) {
         return Tweens::LocalJump(t, {0, 25, 0}, 15, 1, 0.5f);
       },
       [](const Transform& t) { EXPECT_EQ(t.GetLocalPosition(), glm::vec3(0, 25, 0)); }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject& parent = MakeAt(w, "Parent", {10, 0, 0});
    // With the parent moved and turned, a local kind that wrote world values, or the reverse,
    // would land somewhere else.
    parent.GetTransform().SetLocalRotation(math::Euler({0, 45, 0}));
    GameObject& o = MakeAt(w, "Box", {1, 2, 3}, c.asChild ? &parent.GetTransform() : nullptr);
    int completions = 0;
    // OnComplete hands back the handle, so h still names the tween after the chained call.
    TweenHandle h = c.start(o.GetTransform()).OnComplete([&] { ++completions; });
    TweenSystem& tweens = w.GetSystem<TweenSystem>();

    // 30 frames of 1/60 s make the 0.5 s: the tween ends in the 30th, not a frame late.
    for (int frame = 1; frame < 30; ++frame) w.Step(kFrame);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 1);
    w.Step(kFrame);
    c.check(o.GetTransform());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    // The count has dropped by the end of the same step; no later frame is needed to clear the
    // ended tween away.
    EXPECT_EQ(tweens.ActiveCount(), 0);

    // Nothing more is written or called afterwards.
    o.GetTransform().SetLocalPosition({-1, -1, -1});
    // The box was just put at -1, -1, -1, so one more write from the ended tween would show.
    w.Step(kFrame);
    EXPECT_EQ(o.GetTransform().GetLocalPosition(), glm::vec3(-1, -1, -1));
    EXPECT_EQ(completions, 1);
  }
}

// Stricter than == on vectors: it tells -0.0f from 0.0f, and a difference in the last bit fails.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// One kind and ease for the bit-for-bit test. start makes a 0.5 s tween on the box; expect repeats
// the arithmetic by hand on a second object.
struct WriteCase {
  const char* name;
  Ease ease;
  std::function<TweenHandle(Transform&)> start;
  // Gives `twin` what the tween should have written, through the Transform setters, at eased
  // progress e and raw progress p; `from` is the target as it was when the tween started.
  std::function<void(Transform& twin, const Transform& from, float e, float p)> expect;
};

// Three objects start out alike: the box is tweened, the twin is written through the setters, and
// from is left alone to keep the start values. After each frame the box and the twin must agree in
// every bit of their local position, rotation and scale.
TEST(TweenTest, EveryFrameWritesTheBitsTheTransformSettersWould) {
  const glm::vec3 to{4, 5, 6};
  const glm::vec3 turn{0, 120, 0};
  // The form matters as well as the value: a * (1 - e) + b * e is equal on paper but can round to
  // other bits.
  const auto lerp = [](glm::vec3 a, glm::vec3 b, float e) { return a + (b - a) * e; };
  // s is the progress within the current hop, and 4s(1 - s) rises from 0 to 1 at s = 0.5 and falls
  // back. With two jumps and power 3, p = 0.25 gives s = 0.5 and adds 3; p = 0.5 gives hops = 1, s
  // = 0 and adds nothing.
  const auto hop = [](glm::vec3 point, float p, int jumps, float power) {
    const float hops = p * static_cast<float>(jumps);
    const float s = hops - std::floor(hops);
    point.y += power * 4.0f * s * (1.0f - s);
    return point;
  };
  const std::vector<WriteCase> cases = {
      {"Move", Ease::Linear, [&](Transform& t) { return Tweens::Move(t, to, 0.5f); },
       [&](Transform& twin, const Transform& from, float e, float) {
         // Written as a world position, so in the child run the value passes through the parent's
         // inverse, and the tween's own conversion has to round the same way.
         twin.SetPosition(lerp(from.GetPosition(), to, e));
       }},
      {"Move overshooting", Ease::OutBack, [&](Transform& t) { return Tweens::Move(t, to, 0.5f); },
       [&](Transform& twin, const Transform& from, float e, float) {
         // OutBack takes e above 1 on its way, and the lerp is not clamped, so the box is expected
         // to pass the end point and come back.
         twin.SetPosition(lerp(from.GetPosition(), to, e));
       }},
      {"LocalMove", Ease::InOutSine, [&](Transform& t) { return Tweens::LocalMove(t, to, 0.5f); },
       [&](Transform& twin, const Transform& from, float e, float) {
         twin.SetLocalPosition(lerp(from.GetLocalPosition(), to, e));
       }},
      {"MoveY", Ease::OutQuad, [](Transform& t) { return Tweens::MoveY(t, 9.0f, 0.5f); },
       [](Transform& twin, const Transform& from, float e, float) {
         const float y0 = from.GetPosition().y;
         // x and z come from the twin as it is now, not from the start. Under the turned parent
         // each world round trip can shift them by a rounding error, and the tween must carry the
         // same errors along.
         const glm::vec3 now = twin.GetPosition();
         twin.SetPosition({now.x, y0 + (9.0f - y0) * e, now.z});
       }},
      {"Rotate", Ease::Linear, [&](Transform& t) { return Tweens::Rotate(t, turn, 0.5f); },
       [&](Transform& twin, const Transform& from, float e, float) {
         twin.SetRotation(math::Slerp(from.GetRotation(), math::Euler(turn), e));
       }},
      {"Rotate overshooting (clamped)", Ease::OutBack, [&](Transform& t) { return Tweens::Rotate(t, turn, 0.5f); },
       [&](Transform& twin, const Transform& from, float e, float) {
         // The eased progress goes past 1 here as well; what the turn does then is left to
         // math::Slerp, and the tween must agree with it.
         twin.SetRotation(math::Slerp(from.GetRotation(), math::Euler(turn), e));
       }},
      {"Rotate by a hair (normalised lerp)", Ease::OutQuad,
       [](Transform& t) {
         return Tweens::Rotate(t, {0, 30.5f, 0}, 0.5f);
       },
       [](Transform& twin, const Transform& from, float e, float) {
         // On the root the yaw goes from 30 to 30.5 degrees, a turn of half a degree. On the child
         // the world yaw starts at 45 + 30 = 75, so the same case makes a much larger turn.
         twin.SetRotation(math::Slerp(from.GetRotation(), math::Euler({0, 30.5f, 0}), e));
       }},
      {"LocalRotate", Ease::OutQuad,
       [](Transform& t) {
         return Tweens::LocalRotate(t, {30, 0, 10}, 0.5f);
       },
       [](Transform& twin, const Transform& from, float e, float) {
         twin.SetLocalRotation(math::Slerp(from.GetLocalRotation(), math::Euler({30, 0, 10}), e));
       }},
      {"Scale", Ease::OutBack, [](Transform& t) { return Tweens::Scale(t, glm::vec3(2, 3, 4), 0.5f); },
       [&](Transform& twin, const Transform& from, float e, float) {
         twin.SetLocalScale(lerp(from.GetLocalScale(), {2, 3, 4}, e));
       }},
      {"ScaleY", Ease::Linear, [](Transform& t) { return Tweens::ScaleY(t, 9.0f, 0.5f); },
       [&](Transform& twin, const Transform& from, float e, float) {
         // x and z can be given as 1 because the box starts at unit scale: 1 + (1 - 1) * e is
         // exactly 1 for any e here.
         twin.SetLocalScale(lerp(from.GetLocalScale(), {1, 9, 1}, e));
       }},
      {"Jump", Ease::Linear,
       [](Transform& t) {
         return Tweens::Jump(t, {7, 0.1f, -2}, 3, 2, 0.5f);
       },
       [&](Transform& twin, const Transform& from, float e, float p) {
         // Two progresses are at work: the eased e moves the point along the straight line, the
         // raw p drives the hops, so easing does not bunch the hops together.
         twin.SetPosition(hop(lerp(from.GetPosition(), {7, 0.1f, -2}, e), p, 2, 3));
       }},
      {"LocalJump", Ease::OutQuad,
       [](Transform& t) {
         return Tweens::LocalJump(t, {0, 25, 0}, 15, 1, 0.5f);
       },
       [&](Transform& twin, const Transform& from, float e, float p) {
         twin.SetLocalPosition(hop(lerp(from.GetLocalPosition(), {0, 25, 0}, e), p, 1, 15));
       }},
  };
  constexpr float kStep = 0.05f;  // not a binary fraction: the sums round as they do in a game
  for (const WriteCase& c : cases) {
    for (bool asChild : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (asChild ? " on a child" : " on a root"));
      World w;
      GameObject& parent = MakeAt(w, "Parent", {10, 0, 0});
      parent.GetTransform().SetLocalRotation(math::Euler({0, 45, 0}));
      // An uneven scale on top of the turn makes world and local values differ in more than an
      // offset, so the child run exercises the full conversion.
      parent.GetTransform().SetLocalScale({2, 1, 0.5f});
      Transform* under = asChild ? &parent.GetTransform() : nullptr;
      Transform& box = MakeAt(w, "Box", {1, 2, 3}, under).GetTransform();
      Transform& twin = MakeAt(w, "Twin", {1, 2, 3}, under).GetTransform();
      Transform& from = MakeAt(w, "From", {1, 2, 3}, under).GetTransform();
      // A start rotation other than identity keeps the turning cases from beginning at a value
      // where many products come out exact.
      for (Transform* t : {&box, &twin, &from}) t->SetLocalRotation(math::Euler({0, 30, 0}));
      // The ease is set before the first Step, so no frame is written with the default one.
      c.start(box).SetEase(c.ease);

      float elapsed = 0;
      // The frame that ends the tween is left out: there the exact end value is written, which the
      // test above covers, rather than an eased one.
      for (int frame = 1; frame <= 9; ++frame) {  // 0.45 s of the 0.5
        w.Step(kStep);
        // Summed step by step as the tween does it; frame * kStep could round differently, and p
        // and every value after it would lose the match.
        elapsed += kStep;
        const float p = elapsed / 0.5f;
        c.expect(twin, from, Evaluate(c.ease, p), p);
        // Local values are compared even for the world kinds, since these are what remains after
        // the conversion through the parent.
        ASSERT_TRUE(SameBits(box.GetLocalPosition(), twin.GetLocalPosition())) << "frame " << frame;
        ASSERT_TRUE(SameBits(box.GetLocalRotation(), twin.GetLocalRotation())) << "frame " << frame;
        ASSERT_TRUE(SameBits(box.GetLocalScale(), twin.GetLocalScale())) << "frame " << frame;
      }
    }
  }
}

TEST(TweenTest, EndsInTheFrameWhereItsTimeComesWithinAMicrosecondOfTheDuration) {
  // The frame a tween ends in, from the rule itself: elapsed + 1e-6 >= duration, the elapsed time
  // summed frame by frame in floats. Durations of every size, a few of them on that edge.
  std::vector<float> durations = {0.0f, 1e-30f, 1e-7f, 1e-6f, 1.5e-6f, 2e-6f, 3e-6f, 0.5f, 1.0f / 3.0f, 2.5f, 10.0f};
  // Durations from 0.0137 to 0.822 s that are not tied to any of the three steps.
  for (int k = 1; k <= 60; ++k) durations.push_back(static_cast<float>(k) * 0.0137f);
  // These lie one microsecond past whole multiples of 1/60 s, so with that step the rounding of
  // the float sum decides between this frame and the next.
  for (int k = 1; k <= 8; ++k) durations.push_back(static_cast<float>(k) / 60.0f + 1e-6f);
  for (float step : {1.0f / 60.0f, 0.1f, 0.125f}) {
    SCOPED_TRACE("step " + std::to_string(step));
    World w;
    // 0 stands for never ended, which cannot be mistaken for a pass because the expected frame is
    // at least 1. The callbacks keep a reference to this vector, so it is sized once up front.
    std::vector<std::int64_t> endedIn(durations.size(), 0);
    for (std::size_t k = 0; k < durations.size(); ++k) {
      GameObject& o = MakeAt(w, "Box", {0, 0, 0});
      Tweens::MoveY(o.GetTransform(), 1.0f, durations[k]).OnComplete([&w, &endedIn, k] {
        endedIn[k] = w.time.frameCount;
      });
    }
    // The longest tween, 10 s, needs about 600 frames at the smallest step, 1/60 s; the rest is
    // slack.
    for (int frame = 0; frame < 700; ++frame) w.Step(step);
    for (std::size_t k = 0; k < durations.size(); ++k) {
      std::int64_t expected = 0;
      // The expected == 0 part forces one round, so a zero duration ends in frame 1 and not
      // before. For 0.5 s at a step of 0.125 the sum reaches 0.5 in the fourth round, which gives
      // frame 4.
      for (float elapsed = 0; expected == 0 || !(elapsed + 1e-6f >= durations[k]);) {
        elapsed += step;
        ++expected;
      }
      EXPECT_EQ(endedIn[k], expected) << "duration " << durations[k];
    }
  }
}

// Start 0, end 10 and quarter-second steps are exact in floats, so the positions can be compared
// with ==.
TEST(TweenTest, ChangingTheEaseOrTheDelayMidwayTakesEffectAtOnce) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  TweenHandle h = Tweens::Move(o.GetTransform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  w.Step(0.25f);
  EXPECT_EQ(o.GetTransform().GetPosition().x, 2.5f);
  h.SetEase(Ease::OutBack);
  w.Step(0.25f);
  // The new ease is applied to the total progress, 0.5, not to the part left after the change, so
  // the position may leap from one curve to the other.
  EXPECT_EQ(o.GetTransform().GetPosition().x, 10.0f * Evaluate(Ease::OutBack, 0.5f));
  // A delay set on a running tween pauses it: the next quarter second is taken from the delay, and
  // elapsed stays at 0.5.
  h.SetDelay(0.25f);
  w.Step(0.25f);  // waits where it is
  EXPECT_EQ(o.GetTransform().GetPosition().x, 10.0f * Evaluate(Ease::OutBack, 0.5f));
  EXPECT_EQ(h.Elapsed(), 0.5f);
  h.SetEase(Ease::Linear);
  w.Step(0.25f);
  // Elapsed is now 0.75, and the linear ease gives 7.5, with no trace of the earlier curve or the
  // pause.
  EXPECT_EQ(o.GetTransform().GetPosition().x, 7.5f);
}

TEST(TweenTest, TweensStillRunningKeepTheirHandlesWhenEndedOnesAreSweptOut) {
  World w;
  std::vector<Transform*> boxes;
  std::vector<TweenHandle> handles;
  for (int k = 0; k < 8; ++k) {
    boxes.push_back(&MakeAt(w, ("Box" + std::to_string(k)).c_str(), {0, 0, 0}).GetTransform());
    // Every other one ends after a frame, so the sweep has gaps to close.
    const float duration = k % 2 == 0 ? kEighth : 1.0f;
    // Each box gets its own end value, k + 1, so a handle that came to point at a neighbour's
    // tween would be caught below.
    handles.push_back(Tweens::MoveY(*boxes.back(), static_cast<float>(k + 1), duration).SetEase(Ease::Linear));
  }
  // This step ends the tweens with even k; the next one runs the odd ones with the ended ones out
  // of the way.
  w.Step(kEighth);
  w.Step(kEighth);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE("box " + std::to_string(k));
    EXPECT_EQ(handles[k].IsActive(), k % 2 == 1);
    if (k % 2 == 0) continue;
    EXPECT_EQ(handles[k].Elapsed(), 2 * kEighth);
    handles[k].Kill(true);  // lands the right box on its own end value
    EXPECT_EQ(boxes[k]->GetPosition().y, static_cast<float>(k + 1));
  }
  EXPECT_EQ(w.GetSystem<TweenSystem>().ActiveCount(), 0);
  // A tween started after the sweep must get a working handle too. Box 0 was left at 1 by its
  // first tween, so halfway to 3 it stands at 2.
  TweenHandle late = Tweens::MoveY(*boxes[0], 3.0f, 0.25f).SetEase(Ease::Linear);
  w.Step(kEighth);
  EXPECT_FLOAT_EQ(boxes[0]->GetPosition().y, 2.0f);
  EXPECT_EQ(late.Elapsed(), kEighth);
}

// Each case hands its only shared pointer to a callback and then ends the tween; the weak pointer
// shows whether the callback was released.
TEST(TweenTest, EndedTweensLetGoOfTheirCallbacksAtOnce) {
  struct Case {
    const char* name;
    // The pointer is passed by value, so once run returns, a copy kept by the tween is the only
    // thing that could hold it alive.
    std::function<void(World&, GameObject&, std::shared_ptr<int>)> run;  // ends a tween holding the pointer
  };
  const std::vector<Case> cases = {
      {"finished",
       [](World& w, GameObject& o, std::shared_ptr<int> held) {
         Tweens::MoveY(o.GetTransform(), 1.0f, kEighth).OnComplete([held] { ++*held; });
         w.Step(kEighth);
       }},
      {"killed",
       [](World&, GameObject& o, std::shared_ptr<int> held) {
         // No Step follows, so the release has to happen inside Kill itself and cannot wait for a
         // later sweep.
         Tweens::MoveY(o.GetTransform(), 1.0f, 1.0f).OnComplete([held] {}).Kill();
       }},
      {"target destroyed",
       [](World& w, GameObject& o, std::shared_ptr<int> held) {
         Tweens::MoveY(o.GetTransform(), 1.0f, 1.0f).OnComplete([held] {});
         w.Destroy(o);
         w.Step(kEighth);  // destroyed at the end of this frame
         w.Step(kEighth);  // and the tween notices in the next
       }},
      {"Value setter, owner destroyed",
       [](World& w, GameObject& o, std::shared_ptr<int> held) {
         // Here the setter holds the pointer, not a completion action: both kinds of callback have
         // to be let go.
         Tweens::Value(o.GetTransform(), 0, 1, 1.0f, [held](float) {});
         w.Destroy(o);
         w.Step(kEighth);
         w.Step(kEighth);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject& o = MakeAt(w, "Box", {0, 0, 0});
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    // Moved in, because a copy left in held would keep the int alive and the check below would
    // fail whatever the tween did.
    c.run(w, o, std::move(held));
    EXPECT_TRUE(watch.expired());
  }
}

TEST(TweenTest, EasesOutQuadUnlessToldOtherwise) {
  struct Case {
    const char* name;
    bool linear;
    float expectedMidX;
  };
  // At half time OutQuad gives 1 - (1 - 0.5)^2 = 0.75, hence 7.5 of 10, and Linear gives 5.
  for (const Case& c : std::vector<Case>{{"default OutQuad", false, 7.5f}, {"Linear", true, 5.0f}}) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject& o = MakeAt(w, "Box", {0, 0, 0});
    TweenHandle h = Tweens::Move(o.GetTransform(), {10, 0, 0}, 1.0f);
    if (c.linear) h.SetEase(Ease::Linear);
    w.Step(0.5f);
    EXPECT_FLOAT_EQ(o.GetTransform().GetPosition().x, c.expectedMidX);
    EXPECT_FLOAT_EQ(h.Elapsed(), 0.5f);
  }
}

TEST(TweenTest, JumpsHopOverTheStraightLineAndLandOnIt) {
  // Linear from y 0 to y 2 over 1 s, power 3: the line is 2p, each hop adds 3 * 4s(1 - s).
  struct Case {
    // Values below 1 are allowed and behave like 1, so 0 and -3 expect the same peak as a single
    // hop.
    int numJumps;
    float at;
    float expectedY;
  };
  const std::vector<Case> cases = {
      {1, 0.5f, 1.0f + 3.0f},                             // one hop peaks in the middle
      {1, 0.25f, 0.5f + 2.25f}, {2, 0.25f, 0.5f + 3.0f},  // two hops: two peaks …
      {2, 0.5f, 1.0f},                                    // … touching the line between them
      {2, 0.75f, 1.5f + 3.0f},  {0, 0.5f, 1.0f + 3.0f},   // fewer than one hop counts as one
      {-3, 0.5f, 1.0f + 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("numJumps " + std::to_string(c.numJumps) + " at " + std::to_string(c.at));
    World w;
    GameObject& o = MakeAt(w, "Box", {0, 0, 0});
    Tweens::Jump(o.GetTransform(), {4, 2, 8}, 3.0f, c.numJumps, 1.0f).SetEase(Ease::Linear);
    // Steps in eighths until the time to look; at = 0.25 takes two. The small margin keeps a
    // rounded sum from adding a step.
    for (float t = 0; t + 1e-4f < c.at; t += kEighth) w.Step(kEighth);
    // x and z follow the straight line alone; the hop is added to y only.
    ExpectVec(o.GetTransform().GetPosition(), {4 * c.at, c.expectedY, 8 * c.at});
    for (float t = c.at; t + 1e-4f < 1.0f; t += kEighth) w.Step(kEighth);
    // The end must be exact, without a remainder of the last hop.
    EXPECT_EQ(o.GetTransform().GetPosition(), glm::vec3(4, 2, 8));
  }
}

TEST(TweenTest, JumpPeaksAboveTheEasedLineWithTheDefaultEase) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 10, 0});
  // At half time the eased line is at 10 + 0.75 * 4 = 13, while the single hop, running on raw
  // time, is at its peak of 15: together 28.
  Tweens::LocalJump(o.GetTransform(), {0, 14, 0}, 15, 1, 0.4f);
  w.Step(0.2f);
  // Hops share the time evenly; the line under them follows OutQuad (0.75 of the way at half time).
  EXPECT_NEAR(o.GetTransform().GetLocalPosition().y, 10 + 0.75f * 4 + 15, 1e-4f);
  w.Step(0.2f);
  EXPECT_EQ(o.GetTransform().GetLocalPosition(), glm::vec3(0, 14, 0));
}

TEST(TweenTest, SingleAxisKindsLeaveTheOtherAxesToWhoeverElseSetsThem) {
  World w;
  GameObject& o = MakeAt(w, "Box", {1, 2, 3});
  Transform& t = o.GetTransform();
  Tweens::MoveY(t, 12.0f, 0.5f);
  Tweens::ScaleZ(t, 17.115f, 0.5f);
  for (int frame = 1; frame <= 4; ++frame) {
    // Something else slides the box and widens it while the tweens run.
    t.SetPosition({1.0f + frame, t.GetPosition().y, 3.0f - frame});
    // The tweened axes, y of the position above and z of the scale here, are passed back as read,
    // so the outside writer does not disturb the tweens, and they must not reset its axes to their
    // start values.
    t.SetLocalScale({1.0f + frame, 2.0f * frame, t.GetLocalScale().z});
    w.Step(kEighth);
  }
  // After the fourth round the other axes hold the last outside values: x = 1 + 4 and z = 3 - 4.
  EXPECT_EQ(t.GetPosition(), glm::vec3(5, 12, -1));
  EXPECT_EQ(t.GetLocalScale(), glm::vec3(5, 8, 17.115f));
}

TEST(TweenTest, LaterTweensOnTheSamePropertyWin) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  Tweens::Move(o.GetTransform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::Move(o.GetTransform(), {0, 0, 20}, 1.0f).SetEase(Ease::Linear);
  w.Step(0.5f);
  // Both tweens write the whole position in every frame, in the order they were started. The
  // second one, halfway from 0 to 20 on z, overwrites the first one's x of 5 with its own 0.
  EXPECT_EQ(o.GetTransform().GetPosition(), glm::vec3(0, 0, 10));
}

TEST(TweenTest, ATweenStartedInUpdateAdvancesInThatFrame) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  TweenHandle h;
  Starter& s = o.AddComponent<Starter>();
  // The tween is made inside the frame, and the handle is carried out by reference so that the
  // test can ask how far it got.
  s.start = [&](Transform& t) { h = Tweens::MoveY(t, 5.0f, 0.5f); };
  w.Step(kFrame);  // Update starts the tween, then the tween phase moves it
  ASSERT_EQ(s.startedAt, w.time.frameCount);
  EXPECT_FLOAT_EQ(h.Elapsed(), kFrame);
  EXPECT_GT(o.GetTransform().GetPosition().y, 0.0f);
}

TEST(TweenTest, ZeroDurationEndsAtTheFirstTweenPhase) {
  World w;
  GameObject& o = MakeAt(w, "Door", {0, 0, 0});
  int completions = 0;
  // Even with no duration the start call only queues the work; the value and the completion both
  // come in the next Step.
  Tweens::ScaleZ(o.GetTransform(), 17.115f, 0.0f).OnComplete([&] { ++completions; });
  EXPECT_EQ(o.GetTransform().GetLocalScale().z, 1.0f);  // nothing happens before the frame
  w.Step(kFrame);
  EXPECT_EQ(o.GetTransform().GetLocalScale().z, 17.115f);
  EXPECT_EQ(completions, 1);
}

TEST(TweenTest, DestroyedTargetEndsQuietly) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  int completions = 0;
  TweenHandle h = Tweens::Move(o.GetTransform(), {1, 1, 1}, 0.5f).OnComplete([&] { ++completions; });
  w.Step(kEighth);
  // Destroy takes effect at the end of a frame, so the tween still has a live target during the
  // next step.
  w.Destroy(o);
  w.Step(kEighth);  // destroyed at the end of this frame
  // The handle already says inactive, although no tween phase has run since the target went.
  EXPECT_FALSE(h.IsActive());
  // Runs well past the 0.5 s duration, so a completion that was merely late would be counted.
  for (int i = 0; i < 4; ++i) w.Step(kEighth);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(w.FailureCount(), 0u);
  EXPECT_EQ(w.GetSystem<TweenSystem>().ActiveCount(), 0);
  // Even a kill that asks for the end value must be harmless once the target is gone.
  EXPECT_NO_THROW(h.Kill(true));
}

TEST(TweenTest, ACompletionThatDestroysTheNextTweensTargetEndsThatTweenQuietly) {
  // The frame loop looks each target up while writing the tween before it; game code run in
  // between must make it look again rather than write to a destroyed object.
  World w;
  GameObject& first = MakeAt(w, "First", {0, 0, 0});
  GameObject& second = MakeAt(w, "Second", {0, 0, 0});
  GameObject& third = MakeAt(w, "Third", {0, 0, 0});
  int completions = 0;
  // Destroyed at once, not at the frame's end, so the second target vanishes in the middle of the
  // tween phase, just before its own tween is due.
  Tweens::Move(first.GetTransform(), {1, 0, 0}, kEighth).OnComplete([&] { w.DestroyImmediate(second); });
  Tweens::Move(second.GetTransform(), {2, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
  Tweens::Move(third.GetTransform(), {4, 0, 0}, 0.5f).SetEase(Ease::Linear);
  w.Step(kEighth);
  EXPECT_EQ(first.GetTransform().GetPosition(), glm::vec3(1, 0, 0));
  // The third tween still advances in that frame, a quarter of the way to 4, so the gap left by
  // the second does not stop the loop.
  EXPECT_EQ(third.GetTransform().GetPosition(), glm::vec3(1, 0, 0));
  // Only the third is left: the first has finished, and the second was dropped within the same
  // frame.
  EXPECT_EQ(w.GetSystem<TweenSystem>().ActiveCount(), 1);
  w.Step(kEighth);
  EXPECT_EQ(third.GetTransform().GetPosition(), glm::vec3(2, 0, 0));
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(w.FailureCount(), 0u);
}

TEST(TweenTest, AnEaseCastFromBadDataEasesLinearlyAndDumpsAsUnknown) {
  // 261 is OutQuad's value plus 256: it must not be taken for OutQuad.
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  Tweens::Move(o.GetTransform(), {8, 0, 0}, 1.0f).SetEase(static_cast<Ease>(261));
  w.Step(kEighth);
  // Linear gives 8 * 0.125 = 1; OutQuad would have given 8 * (1 - 0.875^2) = 1.875.
  EXPECT_EQ(o.GetTransform().GetPosition(), glm::vec3(1, 0, 0));
  nlohmann::json dump;
  w.GetSystem<TweenSystem>().Dump(dump);
  ASSERT_EQ(dump["tweens"].size(), 1u);
  // The dump has to cope with a value that has no name instead of failing or naming another ease.
  EXPECT_EQ(dump["tweens"][0]["ease"], "Unknown");
}

TEST(TweenTest, ChainsStartedFromCompletionBeginInTheNextFrame) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  Transform& t = o.GetTransform();
  TweenHandle second;
  int chainEnds = 0;
  Tweens::Move(t, {0, 2, 0}, 0.25f).OnComplete([&] {
    // This runs in the middle of the tween phase, while the system is going through its tweens, so
    // adding one here must not upset that pass.
    second = Tweens::MoveY(t, 5.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] { ++chainEnds; });
  });
  w.Step(kEighth);
  w.Step(kEighth);  // the first ends and starts the second, which waits for the next frame
  ASSERT_TRUE(second.IsActive());
  EXPECT_EQ(second.Elapsed(), 0.0f);
  EXPECT_EQ(t.GetPosition(), glm::vec3(0, 2, 0));
  w.Step(kEighth);
  // The second tween sets out from where the first landed: halfway from 2 to 5 is 3.5.
  EXPECT_FLOAT_EQ(t.GetPosition().y, 3.5f);
  w.Step(kEighth);
  EXPECT_EQ(t.GetPosition(), glm::vec3(0, 5, 0));
  EXPECT_EQ(chainEnds, 1);
}

TEST(TweenTest, AThrowingCompletionEndsOnlyItself) {
  World w;
  GameObject& a = MakeAt(w, "A", {0, 0, 0});
  GameObject& b = MakeAt(w, "B", {0, 0, 0});
  GameObject& c = MakeAt(w, "C", {0, 0, 0});
  std::vector<std::string> ends;
  // B's tween is started first, so its action throws while A and C still have to be handled in the
  // same frame.
  Tweens::MoveY(b.GetTransform(), 1.0f, 0.25f).OnComplete([&] {
    ends.push_back("B");
    throw std::runtime_error("completion failed on purpose");
  });
  Tweens::MoveY(a.GetTransform(), 1.0f, 0.25f).OnComplete([&] { ends.push_back("A"); });
  Tweens::MoveY(c.GetTransform(), 1.0f, 0.5f).SetEase(Ease::Linear);
  w.Step(0.25f);
  EXPECT_EQ(ends, (std::vector<std::string>{"B", "A"}));
  // The exception does not come out of Step; the world counts it as one failure.
  EXPECT_EQ(w.FailureCount(), 1u);
  EXPECT_FLOAT_EQ(c.GetTransform().GetPosition().y, 0.5f);  // later tweens still ran this frame
  w.Step(0.25f);
  EXPECT_EQ(c.GetTransform().GetPosition().y, 1.0f);
}

TEST(TweenTest, InactiveObjectsKeepTweening) {
  World w;
  GameObject& o = MakeAt(w, "PooledBox", {0, 0, 0});
  // Deactivated before the tween starts, so both starting and running are tried on an inactive
  // object.
  o.SetActive(false);
  int completions = 0;
  Tweens::MoveY(o.GetTransform(), 25.0f, 0.5f).OnComplete([&] { ++completions; });
  w.Step(kEighth);
  EXPECT_GT(o.GetTransform().GetPosition().y, 0.0f);
  for (int i = 0; i < 3; ++i) w.Step(kEighth);
  EXPECT_EQ(o.GetTransform().GetPosition().y, 25.0f);
  EXPECT_EQ(completions, 1);
}

TEST(TweenTest, DelayHoldsTheStartValueThenRunsTheFullDuration) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  int completions = 0;
  TweenHandle h = Tweens::Move(o.GetTransform(), {8, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).OnComplete([&] {
    ++completions;
  });
  w.Step(kEighth);
  w.Step(kEighth);
  // Elapsed counts from the end of the delay, and the two steps so far have only used that up.
  EXPECT_EQ(h.Elapsed(), 0.0f);
  EXPECT_EQ(o.GetTransform().GetPosition().x, 0.0f);
  w.Step(kEighth);
  EXPECT_FLOAT_EQ(o.GetTransform().GetPosition().x, 2.0f);
  // These bring the total to five steps, or 0.625 s; the end is due at 0.25 + 0.5 = 0.75 s, the
  // sixth.
  for (int i = 0; i < 2; ++i) w.Step(kEighth);
  EXPECT_EQ(completions, 0);
  w.Step(kEighth);
  EXPECT_EQ(o.GetTransform().GetPosition().x, 8.0f);
  EXPECT_EQ(completions, 1);
}

TEST(TweenTest, KillEndsTweensWithOrWithoutTheirEnd) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  GameObject& other = MakeAt(w, "Other", {0, 0, 0});
  Transform& t = o.GetTransform();
  int completions = 0;
  Tweens::MoveY(t, 4.0f, 1.0f).OnComplete([&] { ++completions; });
  Tweens::ScaleX(t, 3.0f, 1.0f).OnComplete([&] { ++completions; });
  TweenHandle keep = Tweens::MoveY(other.GetTransform(), 4.0f, 1.0f);
  w.Step(kEighth);

  // Killing by target ends each tween on that Transform, returns how many there were, and by
  // default neither writes end values nor runs completions.
  EXPECT_EQ(Tweens::Kill(t), 2);
  w.Step(kEighth);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(keep.IsActive());
  EXPECT_EQ(w.GetSystem<TweenSystem>().ActiveCount(), 1);

  TweenHandle h = Tweens::Move(t, {9, 9, 9}, 1.0f).OnComplete([&] { ++completions; });
  // No step has run yet: Kill(true) writes the end value and calls the completion itself, before
  // it returns.
  h.Kill(true);
  EXPECT_EQ(t.GetPosition(), glm::vec3(9, 9, 9));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);  // a second kill does nothing
  EXPECT_EQ(completions, 1);
}

TEST(TweenTest, EndedHandlesAndBadArgumentsThrow) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  Transform& t = o.GetTransform();
  // The zero duration makes the next step end this tween, which leaves a handle that was once
  // valid.
  TweenHandle h = Tweens::Move(t, {1, 0, 0}, 0.0f);
  w.Step(kFrame);
  // Changing or reading an ended tween throws, so a stale handle is noticed; IsActive and Kill are
  // the calls that may be made on one.
  EXPECT_THROW(h.SetEase(Ease::Linear), std::runtime_error);
  EXPECT_THROW(h.OnComplete([] {}), std::runtime_error);
  EXPECT_THROW(h.Elapsed(), std::runtime_error);
  EXPECT_THROW(TweenHandle().SetDelay(1), std::runtime_error);
  EXPECT_FALSE(TweenHandle().IsActive());

  EXPECT_THROW(Tweens::Move(t, {1, 0, 0}, -1.0f), std::invalid_argument);
  // NaN has a line of its own because a plain test for less than zero lets it through.
  EXPECT_THROW(Tweens::Scale(t, 2.0f, std::nanf("")), std::invalid_argument);
  EXPECT_THROW(Tweens::Move(t, {1, 0, 0}, 1.0f).SetDelay(-0.5f), std::invalid_argument);
  EXPECT_THROW(Tweens::Value(t, 0, 1, 1, nullptr), std::invalid_argument);
}

TEST(TweenTest, ValueFeedsItsSetterAndEndsWithItsOwner) {
  World w;
  GameObject& bar = MakeAt(w, "FillBar", {0, 0, 0});
  GameObject& gone = MakeAt(w, "Gone", {0, 0, 0});
  std::vector<float> fills;
  int goneCalls = 0;
  // The setter is called once a frame with the current value, the final 1 included, which gives
  // four calls in 0.5 s at steps of 0.125.
  Tweens::Value(bar.GetTransform(), 0.0f, 1.0f, 0.5f, [&](float v) { fills.push_back(v); }).SetEase(Ease::Linear);
  TweenHandle h = Tweens::Value(gone.GetTransform(), 0.0f, 1.0f, 0.5f, [&](float) { ++goneCalls; });
  w.Destroy(gone);
  for (int i = 0; i < 4; ++i) w.Step(kEighth);
  EXPECT_EQ(fills, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(goneCalls, 1);  // it ran in the frame the owner was destroyed at the end of
  EXPECT_FALSE(h.IsActive());

  // A throwing setter ends its tween, without completion, and counts as a failure.
  int completions = 0;
  Tweens::Value(bar.GetTransform(), 0, 1, 0.5f, [](float) {
    throw std::runtime_error("setter failed on purpose");
  }).OnComplete([&] { ++completions; });
  // One failure after four steps shows that the setter was not called again once it had thrown; a
  // tween left running would have failed in each of them.
  for (int i = 0; i < 4; ++i) w.Step(kEighth);
  EXPECT_EQ(w.FailureCount(), 1u);
  EXPECT_EQ(completions, 0);
}

TEST(TweenTest, DumpListsActiveTweens) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  // The dumped delay is the time left, not the value set: 0.5 - 0.125 = 0.375. Until it has run
  // out, elapsed stays at 0.
  Tweens::ScaleZ(o.GetTransform(), 2.0f, 0.5f).SetDelay(0.5f);
  Tweens::Jump(o.GetTransform(), {1, 0, 0}, 1, 1, 0.5f).SetEase(Ease::Linear);
  w.Step(kEighth);
  nlohmann::json out;
  w.GetSystem<TweenSystem>().Dump(out);
  const nlohmann::json expected = nlohmann::json::parse(R"({"tweens": [
      {"kind": "ScaleZ", "target": "Box", "elapsed": 0.0, "duration": 0.5, "delay": 0.375, "ease": "OutQuad"},
      {"kind": "Jump", "target": "Box", "elapsed": 0.125, "duration": 0.5, "delay": 0.0, "ease": "Linear"}]})");
  // The array follows the order in which the tweens were started. The numbers are exact in binary,
  // so whole documents can be compared for equality.
  EXPECT_EQ(out, expected);
}

TEST(TweenTest, HandlesOutliveTheirWorldSafely) {
  // Declared outside the block, so it is still there after its World has been destroyed.
  TweenHandle h;
  {
    World w;
    GameObject& o = MakeAt(w, "Box", {0, 0, 0});
    h = Tweens::Move(o.GetTransform(), {1, 0, 0}, 1.0f);
  }
  World next;
  GameObject& o = MakeAt(next, "Box", {0, 0, 0});
  TweenHandle fresh = Tweens::Move(o.GetTransform(), {1, 0, 0}, 1.0f);  // may reuse the old slot
  EXPECT_FALSE(h.IsActive());
  // The old handle must neither reach into the dead world nor, by matching a slot alone, kill the
  // new tween; the next line checks the latter.
  EXPECT_NO_THROW(h.Kill());
  EXPECT_TRUE(fresh.IsActive());
}

// A plain function cannot capture anything, so its count has to live outside the test.
int functionPointerRuns = 0;
void CountFunctionPointerRun() { ++functionPointerRuns; }

// Each case sets an action on a tween one frame long. Two steps are run, so a second call would
// show in the count, and the weak pointer tells whether the captures were released.
TEST(TweenTest, CompletionActionsOfEveryKindAndSizeRunOnceAndLetGo) {
  struct Case {
    const char* name;
    int expectedRuns;
    // Sets the completion action; `runs` counts its calls, `held` must be let go with it.
    std::function<void(TweenHandle, int& runs, std::shared_ptr<int> held)> set;
  };
  const std::vector<Case> cases = {
      {"small lambda", 1,
       [](TweenHandle h, int& runs, std::shared_ptr<int> held) { h.OnComplete([&runs, held] { ++runs; }); }},
      {"lambda too big to keep inline", 1,
       [](TweenHandle h, int& runs, std::shared_ptr<int> held) {
         // Sixteen doubles are 128 bytes of captures, on top of the reference and the pointer.
         std::array<double, 16> bulk{};
         bulk[15] = 1.0;
         // Reads the last element, so the count comes to 1 only if the whole capture arrived
         // intact.
         h.OnComplete([&runs, held, bulk] { runs += static_cast<int>(bulk[15]); });
       }},
      {"mutable lambda", 1,
       [](TweenHandle h, int& runs, std::shared_ptr<int> held) {
         // The counter lives in the lambda and must be changeable there; a second call on the same
         // action would set runs to 2.
         h.OnComplete([&runs, held, calls = 0]() mutable { runs = ++calls; });
       }},
      {"std::function", 1,
       [](TweenHandle h, int& runs, std::shared_ptr<int> held) {
         h.OnComplete(std::function<void()>([&runs, held] { ++runs; }));
       }},
      {"empty std::function", 0,
       [](TweenHandle h, int&, std::shared_ptr<int>) { h.OnComplete(std::function<void()>()); }},
      {"null function pointer", 0,
       [](TweenHandle h, int&, std::shared_ptr<int>) {
         void (*none)() = nullptr;
         // A null pointer counts as no action, like the empty std::function above: the tween ends
         // normally and nothing is called.
         h.OnComplete(none);
       }},
      {"replaced", 1,
       [](TweenHandle h, int& runs, std::shared_ptr<int> held) {
         auto replaced = std::make_shared<int>(0);
         const std::weak_ptr<int> watch = replaced;
         // Adds 100, so a call to the replaced action could not pass for the expected single run.
         h.OnComplete([&runs, replaced] { runs += 100; });
         // Drops the local copy, leaving the action as the only holder, so the weak pointer
         // expires exactly when the action is let go.
         replaced.reset();
         h.OnComplete([&runs, held] { ++runs; });
         EXPECT_TRUE(watch.expired()) << "the replaced action is let go at once";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject& o = MakeAt(w, "Box", {0, 0, 0});
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    int runs = 0;
    c.set(Tweens::MoveY(o.GetTransform(), 1.0f, kEighth), runs, std::move(held));
    w.Step(kEighth);
    w.Step(kEighth);
    EXPECT_EQ(runs, c.expectedRuns);
    EXPECT_TRUE(watch.expired());
  }
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  // Reset because the counter outlives the test and would carry over if it were run again in the
  // same process.
  functionPointerRuns = 0;
  Tweens::MoveY(o.GetTransform(), 1.0f, kEighth).OnComplete(&CountFunctionPointerRun);
  w.Step(kEighth);
  EXPECT_EQ(functionPointerRuns, 1);
}

TEST(TweenTest, ManyPendingActionsSurviveTheHandleTableGrowing) {
  World w;
  GameObject& o = MakeAt(w, "Box", {0, 0, 0});
  std::vector<int> order;
  // Actions are stored while more tweens keep being added, so they have to survive being moved as
  // storage grows. They are then expected in the order the tweens were started, each with its own
  // k.
  for (int k = 0; k < 300; ++k)
    Tweens::MoveY(o.GetTransform(), 1.0f, kEighth).OnComplete([&order, k] { order.push_back(k); });
  w.Step(kEighth);
  ASSERT_EQ(order.size(), 300u);
  for (int k = 0; k < 300; ++k) EXPECT_EQ(order[static_cast<std::size_t>(k)], k);
}

TEST(TweenTest, RotateToAQuaternionMatchesRotateToItsEulerAngles) {
  const glm::vec3 turn{10, 120, -5};
  World w;
  Transform& byAngles = MakeAt(w, "ByAngles", {0, 0, 0}).GetTransform();
  Transform& byQuaternion = MakeAt(w, "ByQuaternion", {0, 0, 0}).GetTransform();
  Tweens::Rotate(byAngles, turn, 0.5f);
  // The target is built by the same math::Euler call, so both overloads should start from the same
  // quaternion and stay identical in every bit.
  Tweens::Rotate(byQuaternion, math::Euler(turn), 0.5f);
  // 40 frames run past the end at frame 30, so the final write and the rest after it are compared
  // as well.
  for (int frame = 0; frame < 40; ++frame) {
    w.Step(kFrame);
    const glm::quat a = byAngles.GetRotation(), b = byQuaternion.GetRotation();
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << frame;
  }
}

}  // namespace
