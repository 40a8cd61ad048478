// Tests of the walker's pockets: money pickups, the full-stack sign at the shelf, the hand-over in
// a release area, and the money burst.
#include <gtest/gtest.h>

#include "WalkerFixture.h"
#include "delivery/BallMovement.h"
#include "platform/TweenSystem.h"

namespace {

using namespace walkertest;

// Gives the walker `count` carried balls, stacked the way the shelf stacks them.
void Carry(WalkerWorld& s, int count) {
  // Index and height count from one: ball 1 sits 0.76 above the stack point and ball 3 sits 2.28
  // above it. The list runs from bottom to top, so its last entry is the top ball.
  for (int i = 0; i < count; ++i) {
    GameObject& ball = s.world->CreateObject("Carried" + std::to_string(i));
    ball.GetTransform().SetPosition(s.stackPoint->GetTransform().GetPosition() + glm::vec3(0, 0.76f * (i + 1), 0));
    auto& follow = ball.AddComponent<BallMovement>();
    follow.index = i + 1;
    follow.followedCube = s.stackPoint->GetTransform();
    s.carrier->stackingBallList.push_back(ball);
  }
}

TEST(IdleCharacterTest, EachPickupTouchedIsOneMoneyStep) {
  WalkerWorld s;
  s.extra = [](World& w) {
    // A and B lie within reach of the point the walker is sent to, so both are touched in one
    // frame. The third is 20 units away and must survive.
    WalkerWorld::Pickup(w, "PickupA", {10, 0.47f, 0});
    WalkerWorld::Pickup(w, "PickupB", {10.3f, 0.47f, 0.2f});
    WalkerWorld::Pickup(w, "Elsewhere", {-10, 0.47f, 0});
  };
  s.Build();
  s.SetMoney(3);
  s.Haptics();
  s.Teleport({10, 0, 0});
  s.Frames(1);
  EXPECT_EQ(s.Haptics(), (std::vector<std::string>{"LightImpact", "LightImpact"}));
  EXPECT_EQ(s.world->Find("PickupA"), nullptr);
  EXPECT_EQ(s.world->Find("PickupB"), nullptr);
  EXPECT_NE(s.world->Find("Elsewhere"), nullptr);
  EXPECT_EQ(s.wallet->money, 3.0f) << "the wallet adds them on a later frame";
  s.Frames(1);
  // Two pickups touched in the same frame must add two steps; a plain yes-or-no mark for "touched"
  // would lose one of them.
  EXPECT_EQ(s.wallet->money, 3.0f + 2 * s.wallet->moneyObjectValue);
  EXPECT_EQ(s.prefs.GetFloat(Key::Money), s.wallet->money);
  EXPECT_EQ(s.failures, "");
}

TEST(IdleCharacterTest, FullSignShowsOnlyWhenEnteringTheShelfAreaExactlyFull) {
  struct Case {
    int carried;
    bool shown;
  };
  // The sign tests for equality with the limit: 6 balls show it, while 7 do not, although the
  // walker then carries more than the limit.
  const Case cases[] = {{0, false}, {5, false}, {6, true}, {7, false}};
  for (const Case& c : cases) {
    WalkerWorld s;
    s.extra = [](World& w) { WalkerWorld::Area(w, "Shelf", Tags::RafBallArea, {10, 0, 0}); };
    s.Build();
    // Before the teleport, because the count is judged on entering the area and not while standing
    // in it.
    Carry(s, c.carried);
    s.Teleport({10, 0, 0});
    s.Frames(2);
    EXPECT_EQ(s.fullText->IsActiveSelf(), c.shown) << c.carried << " balls";
    s.Teleport({0, 0, 0});
    s.Frames(2);
    EXPECT_FALSE(s.fullText->IsActiveSelf()) << "leaving hides it";
  }
}

TEST(IdleCharacterTest, ReleaseAreaTakesEveryBallTopFirst) {
  WalkerWorld s;
  s.extra = [](World& w) { WalkerWorld::Area(w, "Release", Tags::ReleaseArea, {10, 0, 5}); };
  s.Build();
  Carry(s, 3);
  // Kept as a separate list, since the walker's own is emptied by the hand-over while the balls
  // are still to be checked.
  const engine::List<Ref<GameObject>> balls = s.carrier->stackingBallList;
  s.Teleport({10, 0, 5});
  s.Frames(1);
  // The stack is cleared at once, while the balls are still active and each has a jump under way.
  // Code that reads the list therefore sees an empty walker before the balls have arrived.
  EXPECT_TRUE(s.carrier->stackingBallList.empty());
  for (const auto& ball : balls) EXPECT_TRUE(ball->IsActiveSelf()) << "still flying";
  EXPECT_EQ(s.world->FindSystem<engine::TweenSystem>()->ActiveCount(), 3);
  s.Frames(1);
  for (const auto& ball : balls) EXPECT_EQ(ball->GetComponent<BallMovement>(), nullptr) << "no longer trails";

  s.RunFor(0.3f);
  ASSERT_EQ(s.pool->_Pool.Count(), 3) << "the pool has them 0.3 s after the hand-over";
  // The pool receives them from the top down: the third carried ball is its first entry and the
  // lowest ball its last.
  EXPECT_EQ(s.pool->_Pool[0], balls[2]) << "top first";
  EXPECT_EQ(s.pool->_Pool[2], balls[0]);
  for (const auto& ball : balls) EXPECT_FALSE(ball->IsActiveSelf());
  s.RunFor(0.3f);
  for (const auto& ball : balls) {
    const glm::vec3 p = ball->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f) << "each jumped to the release area";
  }
  EXPECT_EQ(s.failures, "");
}

TEST(IdleCharacterTest, EmptyStackInAReleaseAreaDoesNothing) {
  WalkerWorld s;
  s.extra = [](World& w) { WalkerWorld::Area(w, "Release", Tags::ReleaseArea, {10, 0, 5}); };
  s.Build();
  s.Teleport({10, 0, 5});
  s.RunFor(0.5f);
  EXPECT_TRUE(s.pool->_Pool.empty());
  // No hand-over routine may be left running for an empty stack.
  EXPECT_EQ(s.carrier->RunningRoutineCount(), 0);
  EXPECT_EQ(s.failures, "");
}

TEST(IdleCharacterTest, MoneyBurstPlaysAtTheWalkerAndIsClearedAfterThreeSeconds) {
  WalkerWorld s;
  s.Build();
  s.Teleport({4, 0, -2});
  s.carrier->InstantiateMoney();
  GameObject* burst = s.world->Find("MoneyBurst(Clone)");
  ASSERT_NE(burst, nullptr);
  // The walker was sent to height 0, yet the burst appears at the walking height, because it takes
  // the walker's actual position. It has no parent, so it does not move along with the walker.
  EXPECT_EQ(burst->GetTransform().GetPosition(), glm::vec3(4, JoystickControl::kWalkHeight, -2));
  EXPECT_EQ(burst->GetTransform().GetParent(), nullptr);
  // The raw pointer must not be used once the object is destroyed; the handle can still be asked
  // whether it is valid. 2.9 s and 3.1 s lie on either side of the three seconds.
  const Ref<GameObject> handle(burst);
  s.RunFor(2.9f);
  EXPECT_TRUE(handle.Valid());
  s.RunFor(0.2f);
  EXPECT_FALSE(handle.Valid());
  EXPECT_EQ(s.failures, "");
}

TEST(IdleCharacterTest, FindPlayerNamesTheMissingWalker) {
  World w;
  // An empty world must lead to an exception and not to a null result. FAIL() returns from the
  // test if none is thrown, and the message has to contain the missing name in quotes.
  try {
    IdleCharacter::FindPlayer(w);
    FAIL() << "no walker, no result";
  } catch (const engine::SceneContentError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Player\""), std::string::npos) << e.what();
  }
}

}  // namespace
