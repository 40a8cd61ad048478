// Tests of the ball shelf: which ball is copied, the hop onto the walker's stack, the hand-over
// of the parent after 0.25 s, and the absence of a capacity check.
#include <gtest/gtest.h>

#include "WalkerFixture.h"
#include "delivery/BallMovement.h"
#include "walker/BallDistributorManager.h"

namespace {

using namespace walkertest;

// Handles to the objects made during the build, so that a test can compare the originals with the
// copies.
struct Shelf {
  Ref<BallDistributorManager> shelf;
  std::vector<Ref<GameObject>> balls;
};

// A shelf at (-10, 0, 0) with `active.size()` balls, each active or not as given.
Shelf BuildShelf(WalkerWorld& s, std::vector<bool> active) {
  Shelf out;
  // The callback fills `out` by reference and therefore belongs to the Build call below, while
  // `out` is still alive. The flags are captured by value.
  s.extra = [&out, active](World& w) {
    GameObject& o = w.CreateObject("Shelf");
    o.GetTransform().SetPosition({-10, 0, 0});
    auto& shelf = o.AddComponent<BallDistributorManager>();
    for (std::size_t i = 0; i < active.size(); ++i) {
      GameObject& ball = w.CreateObject("Ball" + std::to_string(i), &o.GetTransform());
      // With the shelf at (-10, 0, 0), ball i stands at (-10, 3, i). The tests pass such a point
      // to GetBall as the place the hop starts from.
      ball.GetTransform().SetLocalPosition({0, 3, static_cast<float>(i)});
      ball.SetActive(active[i]);
      shelf.rafBalls.push_back(ball);
      out.balls.emplace_back(ball);
    }
    out.shelf = shelf;
  };
  s.Build();
  return out;
}

TEST(BallDistributorManagerTest, NothingToCopyLeavesTheStackAlone) {
  // An empty shelf and one whose balls are all inactive must end the same way.
  for (const std::vector<bool>& shelfBalls : {std::vector<bool>{}, std::vector<bool>{false, false}}) {
    WalkerWorld s;
    Shelf shelf = BuildShelf(s, shelfBalls);
    // Counted after the build, so that a clone left behind anywhere in the world would show as a
    // difference, even if it never reached the stack.
    const std::size_t objects = s.world->ObjectCount();
    s.CallInFrame([&] { shelf.shelf->GetBall({-10, 3, 0}); });
    EXPECT_TRUE(s.carrier->stackingBallList.empty());
    EXPECT_EQ(s.world->ObjectCount(), objects);
    EXPECT_EQ(s.failures, "");
  }
}

TEST(BallDistributorManagerTest, TheFirstActiveBallIsCopiedAndStaysOnTheShelf) {
  WalkerWorld s;
  // Ball0 is inactive and is passed over, so the copy must carry the name of Ball1 even though
  // Ball2 is active too.
  Shelf shelf = BuildShelf(s, {false, true, true});
  s.CallInFrame([&] { shelf.shelf->GetBall({-10, 3, 1}); });
  ASSERT_EQ(s.carrier->stackingBallList.Count(), 1);
  const Ref<GameObject> copy = s.carrier->stackingBallList[0];
  EXPECT_EQ(copy->name, "Ball1(Clone)");
  EXPECT_TRUE(shelf.balls[1]->IsActiveSelf());
  EXPECT_EQ(shelf.balls[1]->GetTransform().GetParent(), &shelf.shelf->GetTransform()) << "the original stays put";
  const BallMovement* follow = copy->GetComponent<BallMovement>();
  ASSERT_NE(follow, nullptr);
  // The follow index counts from one: the lowest ball has 1, and it follows the stack point
  // itself.
  EXPECT_EQ(follow->index, 1);
  EXPECT_EQ(follow->followedCube.Get(), &s.stackPoint->GetTransform());
}

TEST(BallDistributorManagerTest, EachBallHopsOneBallHeightAboveTheLast) {
  WalkerWorld s;
  Shelf shelf = BuildShelf(s, {true});
  // Read once before any ball is added. Ball n is expected to land at a local height of this value
  // plus n ball heights, so the third ends three heights above it.
  const float y = s.stackPoint->GetTransform().GetPosition().y;
  for (int n = 1; n <= 3; ++n) {
    s.CallInFrame([&] { shelf.shelf->GetBall({-10, 3, 0}); });
    const Ref<GameObject> ball = s.carrier->stackingBallList.back();
    EXPECT_EQ(ball->GetTransform().GetParent(), &s.stackPoint->GetTransform()) << "a child while it hops";
    // The hop lands after 0.25 s, in the frame before the ball is let go.
    s.Frames(14);
    EXPECT_EQ(ball->GetTransform().GetParent(), &s.stackPoint->GetTransform());
    EXPECT_NEAR(ball->GetTransform().GetLocalPosition().y, y + n * BallDistributorManager::kBallHeight, 1e-3f)
        << "ball " << n;
    EXPECT_NEAR(ball->GetTransform().GetLocalPosition().x, 0, 1e-4f);
    s.Frames(1);
    EXPECT_EQ(ball->GetTransform().GetParent(), nullptr) << "top-level after 0.25 s";
  }
  EXPECT_EQ(s.failures, "");
}

TEST(BallDistributorManagerTest, NoCapacityCheck) {
  WalkerWorld s;
  // Has to be set before BuildShelf, which builds the world. The walker then takes four balls with
  // a limit of 2, so a caller that wants the limit kept must check it before GetBall. The single
  // shelf ball serves for all four, as it is copied and not used up.
  s.maxBallCount = 2;
  Shelf shelf = BuildShelf(s, {true});
  for (int n = 0; n < 4; ++n) s.CallInFrame([&] { shelf.shelf->GetBall({-10, 3, 0}); });
  EXPECT_EQ(s.carrier->stackingBallList.Count(), 4);
}

}  // namespace
