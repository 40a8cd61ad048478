// Tests of the cargo follower: lag by stack index, untouched height, path rotation, and the
// hand-back to the box pool when the followed point disappears.
#include <gtest/gtest.h>

#include <vector>

#include "DeliveryFixtures.h"
#include "platform/MathUtil.h"
#include "platform/PathCreator.h"

namespace {

using namespace deliverytest;

// The smallest world a follower needs: a point to follow and a box pool to return to. The point is
// a raw pointer, so a test that destroys it must not use it afterwards.
struct FollowScene {
  World world;
  Ref<BoxPool> pool;
  GameObject* point = nullptr;

  FollowScene() {
    world.BuildContent([&](World& w) {
      pool = AddBoxPool(w, 2);
      point = &w.CreateObject("StackPoint");
    });
  }
  // Adds the component and fills its fields before the next frame runs. Leaving out the motor
  // passes an empty reference, which means that the object keeps its own rotation.
  BallMovement& Follower(GameObject& item, int index, Ref<engine::Transform> motor = {}) {
    BallMovement& follow = item.AddComponent<BallMovement>();
    follow.index = index;
    follow.followedCube = point->GetTransform();
    follow.motor = motor;
    return follow;
  }
};

// The four items start at the origin and follow the same point, so the differences in their
// positions come from the index alone.
TEST(BallMovementTest, HigherEntriesTrailFurtherAndIndexZeroKeepsUpAtOnce) {
  FollowScene s;
  std::vector<GameObject*> items;
  for (int index = 0; index < 4; ++index) {
    GameObject& item = s.world.CreateObject("Item" + std::to_string(index));
    s.Follower(item, index);
    items.push_back(&item);
  }
  // One frame runs with the point still at the origin, so the followers are running before the
  // jump that is measured.
  s.world.Step(kFrame);
  s.point->GetTransform().SetPosition(glm::vec3(10.0f, 0.0f, -6.0f));
  // The lag shows only while the items are still moving, so this wait has to stay short. After the
  // 2 s further down they have all caught up to within 0.01.
  RunFor(s.world, 0.05f);

  EXPECT_NEAR(items[0]->GetTransform().GetPosition().x, 10.0f, 1e-3f);
  EXPECT_NEAR(items[0]->GetTransform().GetPosition().z, -6.0f, 1e-3f);
  // Compares each item with the one below it: item 2 must have left x = 0 but still be short of
  // item 1, and so on up the stack.
  for (int index = 1; index < 4; ++index) {
    const float behind = items[index - 1]->GetTransform().GetPosition().x;
    const float here = items[index]->GetTransform().GetPosition().x;
    EXPECT_GT(here, 0.0f) << index;
    EXPECT_LT(here, behind) << index;
  }
  RunFor(s.world, 2.0f);
  for (GameObject* item : items) EXPECT_NEAR(item->GetTransform().GetPosition().x, 10.0f, 1e-2f);
}

TEST(BallMovementTest, MovingTheFollowedPointUpOrDownNeverMovesTheObjectVertically) {
  FollowScene s;
  GameObject& item = s.world.CreateObject("Item");
  item.GetTransform().SetPosition(glm::vec3(0.0f, 3.5f, 0.0f));
  s.Follower(item, 2);
  s.world.Step(kFrame);
  // The point goes far above, far below and back to zero while the item stays at its own 3.5. The
  // check on x proves that the item was really following, not just standing still.
  for (float y : {40.0f, -12.0f, 0.0f}) {
    s.point->GetTransform().SetPosition(glm::vec3(1.0f, y, 2.0f));
    RunFor(s.world, 0.5f);
    EXPECT_FLOAT_EQ(item.GetTransform().GetPosition().y, 3.5f) << y;
    EXPECT_NEAR(item.GetTransform().GetPosition().x, 1.0f, 1e-2f);
  }
}

TEST(BallMovementTest, WithoutAMotorTheObjectKeepsItsRotation) {
  FollowScene s;
  // The path is present on purpose: its existence alone must not turn an object that has no motor.
  GameObject& path = s.world.CreateObject("Path");
  path.AddComponent<engine::PathCreator>().SetPath(
      std::vector<glm::vec3>{{0, 0, 0}, {50, 0, 0}, {50, 0, 50}, {0, 0, 50}});
  GameObject& ball = s.world.CreateObject("Ball");
  const glm::quat turned = engine::math::Euler(glm::vec3(0.0f, 33.0f, 0.0f));
  ball.GetTransform().SetRotation(turned);
  s.Follower(ball, 1);
  s.point->GetTransform().SetPosition(glm::vec3(4.0f, 0.0f, 4.0f));
  RunFor(s.world, 0.5f);
  EXPECT_LT(engine::math::Angle(ball.GetTransform().GetRotation(), turned), 1e-3f);
  EXPECT_NEAR(ball.GetTransform().GetPosition().z, 4.0f, 0.1f);
}

// The follower component sits on the motor root while the box is given the model below it, so the
// distance has to be found through the model's parent.
TEST(BallMovementTest, OnAMotorTheObjectTakesThePathRotationAtTheFollowersDistance) {
  FollowScene s;
  GameObject& path = s.world.CreateObject("Path");
  auto& creator = path.AddComponent<engine::PathCreator>();
  creator.SetPath(std::vector<glm::vec3>{{0, 0, 0}, {50, 0, 0}, {50, 0, 50}, {0, 0, 50}});
  GameObject& root = s.world.CreateObject("Motor");
  auto& follower = root.AddComponent<engine::PathFollower>();
  follower.distanceTravelled = 60.0f;
  GameObject& model = s.world.CreateObject("Level1", &root.GetTransform());
  // The box is a root object, so its rotation cannot be inherited from the motor and must be set
  // by the follower component.
  GameObject& box = s.world.CreateObject("Box");
  s.Follower(box, 1, model.GetTransform());
  RunFor(s.world, 0.1f);
  // The expected rotation uses the follower's own end-of-path setting, so both sides treat
  // distances beyond the path's end alike.
  const glm::quat expected = creator.Path().GetRotationAtDistance(60.0f, follower.endOfPathInstruction);
  EXPECT_LT(engine::math::Angle(box.GetTransform().GetRotation(), expected), 1e-3f);
}

// The tag makes no difference here: an object tagged Money also ends up in the box pool when its
// point is gone.
TEST(BallMovementTest, AnObjectWhoseFollowedPointIsGoneReturnsToTheBoxPool) {
  struct Case {
    const char* kind;
    const char* tag;
  };
  for (const Case c : {Case{"box", "Untagged"}, Case{"money stack", "Money"}}) {
    SCOPED_TRACE(c.kind);
    FollowScene s;
    GameObject& item = s.world.CreateObject("Cargo");
    item.tag = c.tag;
    s.Follower(item, 1);
    s.world.Step(kFrame);
    // Counted after the item has started, so the one extra entry later can only be the returned
    // item.
    const int before = s.pool->_Pool.Count();
    s.world.Destroy(*s.point);
    s.world.Step(kFrame);  // the point goes at the end of this frame
    s.world.Step(kFrame);
    EXPECT_FALSE(item.IsActiveSelf());
    ASSERT_EQ(s.pool->_Pool.Count(), before + 1);
    EXPECT_EQ(s.pool->_Pool.back().Get(), &item);
    // The component must be gone as well, or the pooled object would still carry a reference to
    // the destroyed point when it is lent again.
    EXPECT_EQ(item.GetComponent<BallMovement>(), nullptr);
    EXPECT_EQ(s.world.FailureCount(), 0u);
  }
}

}  // namespace
