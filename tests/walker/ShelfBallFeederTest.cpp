// Tests of the scene's shelf feeder: balls at a steady pace while the walker is in the shelf area,
// none beyond its capacity, none once it has left.
#include <gtest/gtest.h>

#include "WalkerFixture.h"
#include "walker/BallDistributorManager.h"
#include "walker/ShelfBallFeeder.h"

namespace {

using namespace walkertest;

// The walker starts at the origin while the area spans x -12 to -8, so each test begins outside
// and enters by teleport.
struct ShelfScene {
  WalkerWorld s;
  Ref<ShelfBallFeeder> feeder;
  explicit ShelfScene(int capacity) {
    // Build copies this into the carrier, so it must be set first.
    s.maxBallCount = capacity;
    s.extra = [this](World& w) {
      GameObject& shelfObject = w.CreateObject("Shelf");
      shelfObject.GetTransform().SetPosition({-10, 0, 5});
      auto& shelf = shelfObject.AddComponent<BallDistributorManager>();
      shelf.rafBalls.push_back(w.CreateObject("Ball", &shelfObject.GetTransform()));
      GameObject& area = WalkerWorld::Area(w, "ShelfArea", Tags::RafBallArea, {-10, 0, 0});
      feeder = area.AddComponent<ShelfBallFeeder>();
      feeder->shelf = shelf;
      feeder->handOverGap = 0.5f;
    };
    s.Build();
  }
  int Carried() const { return s.carrier->stackingBallList.Count(); }
};

// With a gap of 0.5 s the checks fall at 0.45, 0.55 and 1.05 s after entry, giving 0, 1 and 2
// balls. The last 3 s would have time for six more, but the capacity of 3 allows one. The 2 s
// spent outside beforehand must not count towards the first gap.
TEST(ShelfBallFeederTest, OneBallPerGapWhileInsideUpToTheCapacity) {
  ShelfScene t(3);
  t.s.RunFor(2);
  EXPECT_EQ(t.Carried(), 0) << "nothing from afar";
  t.s.Teleport({-10, 0, 0});
  t.s.RunFor(0.45f);
  EXPECT_EQ(t.Carried(), 0) << "the first ball waits one gap";
  t.s.RunFor(0.1f);
  EXPECT_EQ(t.Carried(), 1);
  t.s.RunFor(0.5f);
  EXPECT_EQ(t.Carried(), 2);
  t.s.RunFor(3);
  EXPECT_EQ(t.Carried(), 3) << "a full stack gets no more";
  EXPECT_TRUE(t.feeder->isWalkerInside);
  EXPECT_EQ(t.s.failures, "");
}

// Two balls arrive in 1.1 s, and the walker leaves before the third is due at 1.5 s. The capacity
// of 6 leaves room for four more, so a full stack cannot be why the count stands still.
TEST(ShelfBallFeederTest, LeavingStopsTheFeed) {
  ShelfScene t(6);
  t.s.Teleport({-10, 0, 0});
  t.s.RunFor(1.1f);
  const int carried = t.Carried();
  EXPECT_EQ(carried, 2);
  t.s.Teleport({10, 0, 0});
  t.s.RunFor(2);
  EXPECT_FALSE(t.feeder->isWalkerInside);
  EXPECT_EQ(t.Carried(), carried);
}

}  // namespace
