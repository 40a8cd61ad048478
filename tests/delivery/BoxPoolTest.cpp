// Tests of the depot box pool: creation, loading timing and heights, realignment of leftovers,
// an empty pool, returning boxes, and stopping every loading at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeliveryFixtures.h"
#include "platform/Haptics.h"

namespace {

using namespace deliverytest;

// One pool with one or two motors. The second motor is built only when its capacity is above 0;
// otherwise the pointers in its parts stay null and must not be used. It stands 40 units to the
// side, apart from the first.
struct PoolScene {
  World world;
  Ref<BoxPool> pool;
  MotorParts motor;
  MotorParts second;

  explicit PoolScene(int boxes, int capacity = 2, int secondCapacity = 0) {
    world.BuildContent([&](World& w) {
      pool = AddBoxPool(w, boxes);
      motor = AddMotor(w, "Motor", capacity);
      if (secondCapacity > 0) second = AddMotor(w, "Other", secondCapacity, glm::vec3(40.0f, 0.0f, 0.0f));
    });
    world.Step(kFrame);  // start-up: the motors find their stack points
  }
  Ref<GameObject> Model(MotorParts& m) { return Ref<GameObject>(*m.model); }
  int Carried(MotorParts& m) { return m.control->stackingBallList.Count(); }
};

// The pool clones templates, so the entries must be ordinary inactive objects rather than
// templates themselves. Which of the two colours a box gets is left open, and either name is
// accepted.
TEST(BoxPoolTest, CreationClonesTheCountOfInactiveBoxesFromTheTemplates) {
  PoolScene s(12);
  ASSERT_EQ(s.pool->_Pool.Count(), 12);
  for (const auto& box : s.pool->_Pool) {
    ASSERT_TRUE(box.Valid());
    EXPECT_FALSE(box->IsActiveSelf());
    EXPECT_FALSE(box->IsTemplate());
    EXPECT_TRUE(box->name == "RedBox(Clone)" || box->name == "BlueBox(Clone)") << box->name;
    EXPECT_NE(box->FindChild("Box"), nullptr);
  }
}

TEST(BoxPoolTest, CapacityTwoGetsTheFirstBoxAfterFourTenthsAndTheSecondAFrameSpanLater) {
  PoolScene s(10, 2);
  // Game time is noted before the request, so the delays below count from the call itself.
  const double asked = s.world.time.time;
  s.pool->GetBox(glm::vec3(0.0f, 0.0f, 30.0f), s.Model(s.motor));

  // StepUntil only sees whole frames, so the times are compared with a tolerance of one frame. A
  // timeout returns -1, which fails the comparison.
  const double first = StepUntil(s.world, [&] { return s.Carried(s.motor) >= 1; });
  const double second = StepUntil(s.world, [&] { return s.Carried(s.motor) >= 2; });
  EXPECT_NEAR(first - asked, 0.4, kFrame);
  EXPECT_NEAR(second - first, 0.05, kFrame);
  EXPECT_EQ(s.pool->_Pool.Count(), 8);

  // Each box jumps to the stack point's world height plus 7.6 per box, in the stack point's space.
  RunFor(s.world, 0.4f);
  for (int k = 0; k < 2; ++k) {
    GameObject& box = *s.motor.control->stackingBallList[k];
    SCOPED_TRACE(k);
    EXPECT_TRUE(box.IsActiveSelf());
    ASSERT_EQ(box.GetTransform().GetParent(), &s.motor.stackPoint->GetTransform());
    // The stack point is 2 units high, so the two boxes settle at local heights 2 + 7.6 = 9.6 and
    // 2 + 15.2 = 17.2.
    EXPECT_NEAR(box.GetTransform().GetLocalPosition().y, kStackPointY + 7.6f * static_cast<float>(k + 1), 1e-3f);
    const BallMovement& follow = box.GetComponentChecked<BallMovement>();
    // The visual index counts from 1 while the list counts from 0, so list entry 0 follows with
    // index 1.
    EXPECT_EQ(follow.index, k + 1);
    EXPECT_EQ(follow.followedCube.Get(), &s.motor.stackPoint->GetTransform());
    EXPECT_EQ(follow.motor.Get(), &s.motor.model->GetTransform());
  }
  EXPECT_NEAR(s.motor.control->stackingBallList[1]->GetTransform().GetLocalPosition().y, kStackPointY + 15.2f, 1e-3f);

  // Half a second after it was placed a box no longer hangs under the stack point.
  RunFor(s.world, 0.2f);
  for (const auto& box : s.motor.control->stackingBallList) EXPECT_EQ(box->GetTransform().GetParent(), nullptr);
  EXPECT_EQ(s.world.FailureCount(), 0u);
}

// Capacity 3 with one item on board leaves room for two boxes, so the pool drops from 10 to 8 and
// the newcomers take indices 2 and 3.
TEST(BoxPoolTest, LeftoverCargoIsRealignedToTheSlotsAndOnlyTheMissingBoxesCome) {
  PoolScene s(10, 3);
  GameObject& leftover = s.world.CreateObject("Leftover");
  leftover.GetTransform().SetPosition(glm::vec3(9.0f, 40.0f, -3.0f));
  // Index 7 and the far-off position fit no slot, so the realignment to slot 0 and index 1 cannot
  // pass by chance.
  Carry(s.motor, leftover, 7);

  s.pool->GetBox(glm::vec3(0.0f, 0.0f, 30.0f), s.Model(s.motor));
  // The realignment happens at the call: x and y of the first slot, the item's own z.
  const glm::vec3 slot = s.motor.stackPoint->GetTransform().GetChild(0).GetPosition();
  const glm::vec3 now = leftover.GetTransform().GetPosition();
  EXPECT_FLOAT_EQ(now.x, slot.x);
  EXPECT_FLOAT_EQ(now.y, slot.y);
  EXPECT_FLOAT_EQ(now.z, -3.0f);
  EXPECT_EQ(leftover.GetComponentChecked<BallMovement>().index, 1);

  RunFor(s.world, 1.0f);
  ASSERT_EQ(s.Carried(s.motor), 3);
  EXPECT_EQ(s.motor.control->stackingBallList[0].Get(), &leftover);
  EXPECT_EQ(s.motor.control->stackingBallList[1]->GetComponentChecked<BallMovement>().index, 2);
  EXPECT_EQ(s.motor.control->stackingBallList[2]->GetComponentChecked<BallMovement>().index, 3);
  EXPECT_EQ(s.pool->_Pool.Count(), 8);
}

TEST(BoxPoolTest, AnEmptyPoolEndsTheLoadingQuietlyAndReturnedBoxesGoOutInReturnOrder) {
  PoolScene s(0, 2);
  s.pool->GetBox(glm::vec3(0.0f), s.Model(s.motor));
  RunFor(s.world, 1.0f);
  EXPECT_EQ(s.Carried(s.motor), 0);
  EXPECT_EQ(s.world.FailureCount(), 0u);
  // No routine may be left on the pool: a loading that finds it empty has to end, not wait for
  // boxes to come back.
  EXPECT_EQ(s.world.RunningRoutineCount(*s.pool), 0);

  GameObject& first = LooseBox(s.world, "ReturnedFirst", Colour("Red", {1, 0, 0, 1}));
  GameObject& later = LooseBox(s.world, "ReturnedLater", Colour("Red", {1, 0, 0, 1}));
  // ReleaseBox only supplies the routine. The component that starts it owns it, here the motor's
  // control and not the pool.
  s.motor.control->StartRoutine(s.pool->ReleaseBox(first));
  // The frame between the two releases fixes their order, since both wait equally long before they
  // reach the pool.
  s.world.Step(kFrame);
  s.motor.control->StartRoutine(s.pool->ReleaseBox(later));
  RunFor(s.world, 0.5f);
  ASSERT_EQ(s.pool->_Pool.Count(), 2);

  s.pool->GetBox(glm::vec3(0.0f), s.Model(s.motor));
  RunFor(s.world, 1.0f);
  ASSERT_EQ(s.Carried(s.motor), 2);
  EXPECT_EQ(s.motor.control->stackingBallList[0].Get(), &first);
  EXPECT_EQ(s.motor.control->stackingBallList[1].Get(), &later);
}

// The rise is a separate, later step: the box is lent out again from the moment it is pooled, not
// from the moment it has risen.
TEST(BoxPoolTest, AReleasedBoxIsPooledAfterThreeTenthsAndRisesFiveSecondsLaterWhileInactive) {
  PoolScene s(0, 2);
  GameObject& box = LooseBox(s.world, "Delivered", Colour("Red", {1, 0, 0, 1}));
  box.GetTransform().SetPosition(glm::vec3(1.0f, 4.0f, 2.0f));
  const double released = s.world.time.time;
  s.motor.control->StartRoutine(s.pool->ReleaseBox(box));

  const double pooled = StepUntil(s.world, [&] { return s.pool->_Pool.Count() == 1; });
  EXPECT_NEAR(pooled - released, 0.3, kFrame);
  EXPECT_FALSE(box.IsActiveSelf());
  EXPECT_EQ(s.pool->_Pool.back().Get(), &box);

  // The box is still at 4 when 4.9 s have passed since pooling. After 0.8 s more the rise of 25 is
  // complete, giving 4 + 25 = 29, and the box stays inactive throughout.
  RunFor(s.world, 4.9f);
  EXPECT_FLOAT_EQ(box.GetTransform().GetPosition().y, 4.0f);
  RunFor(s.world, 0.8f);
  EXPECT_NEAR(box.GetTransform().GetPosition().y, 29.0f, 1e-3f);
  EXPECT_FALSE(box.IsActiveSelf());
}

// The motor is destroyed during the 0.3 s before pooling. Its routine ends with it, so the box is
// neither deactivated nor put into the pool.
TEST(BoxPoolTest, ReleasingEndsWithTheComponentThatRunsIt) {
  PoolScene s(0, 2);
  GameObject& box = LooseBox(s.world, "Delivered", Colour("Red", {1, 0, 0, 1}));
  s.motor.control->StartRoutine(s.pool->ReleaseBox(box));
  s.world.Destroy(*s.motor.root);
  RunFor(s.world, 1.0f);
  EXPECT_TRUE(s.pool->_Pool.empty());
  EXPECT_TRUE(box.IsActiveSelf());
}

TEST(BoxPoolTest, StoppingTheRoutinesStopsTheLoadingsOfEveryMotorAndPendingDetaches) {
  PoolScene s(20, 6, 6);
  s.pool->GetBox(glm::vec3(0.0f), s.Model(s.motor));
  s.pool->GetBox(glm::vec3(0.0f), s.Model(s.second));
  // The first box comes after 0.4 s, so 0.42 s stops both loadings partway. The assertions below
  // make sure of that, because a full or an empty stack would prove nothing.
  RunFor(s.world, 0.42f);
  const int a = s.Carried(s.motor);
  const int b = s.Carried(s.second);
  ASSERT_GT(a, 0);
  ASSERT_LT(a, 6);
  ASSERT_GT(b, 0);
  ASSERT_LT(b, 6);

  // One call on the pool ends both loadings, and also the detaches that were still waiting. That
  // is why the boxes remain children of the stack point.
  s.pool->StopCoroutineGet();
  RunFor(s.world, 1.0f);
  EXPECT_EQ(s.Carried(s.motor), a);
  EXPECT_EQ(s.Carried(s.second), b);
  // Boxes whose detach was cut short stay under their stack point.
  for (const auto& box : s.motor.control->stackingBallList)
    EXPECT_EQ(box->GetTransform().GetParent(), &s.motor.stackPoint->GetTransform());
  EXPECT_EQ(s.pool->_Pool.Count(), 20 - a - b);
}

// The motor goes at 0.2 s, before the first box is due at 0.4 s. The loading has to notice this
// after its wait, without taking a box from the pool and without a failure.
TEST(BoxPoolTest, AMotorDestroyedDuringTheWaitGetsNothingAndTheLoadingEnds) {
  PoolScene s(10, 3);
  s.pool->GetBox(glm::vec3(0.0f), s.Model(s.motor));
  RunFor(s.world, 0.2f);
  s.world.Destroy(*s.motor.root);
  RunFor(s.world, 1.0f);
  EXPECT_EQ(s.pool->_Pool.Count(), 10);
  EXPECT_EQ(s.world.RunningRoutineCount(*s.pool), 0);
  EXPECT_EQ(s.world.FailureCount(), 0u);
}

// Sixty boxes make both extremes unlikely. Only the bounds are checked, at least one buzz and
// fewer than one for each box, not an exact number.
TEST(BoxPoolTest, LoadingBuzzesLightlyForSomeBoxesOnly) {
  PoolScene s(60, 60);
  s.pool->GetBox(glm::vec3(0.0f), s.Model(s.motor));
  RunFor(s.world, 2.0f);
  ASSERT_EQ(s.Carried(s.motor), 60);
  // The cast reaches the recording implementation, the one that keeps a list of what was played.
  auto* haptics = dynamic_cast<engine::RecordingHaptics*>(&s.world.haptics());
  ASSERT_NE(haptics, nullptr);
  const auto& played = haptics->Played();
  EXPECT_GT(played.size(), 0u);
  EXPECT_LT(played.size(), 60u);
  for (auto preset : played) EXPECT_EQ(preset, engine::HapticPreset::LightImpact);
}

}  // namespace
