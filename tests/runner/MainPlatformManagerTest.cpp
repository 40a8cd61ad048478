// Tests of the chain holder: the player is element 0 from creation, and the dump lists the chain.
#include "RunnerFixtures.h"

namespace {

using namespace runnertest;

TEST(MainPlatformManagerTest, ThePlayerIsElementZeroFromCreation) {
  ChainScene s;
  ASSERT_EQ(s.main->platformList.Count(), 1);
  EXPECT_EQ(s.main->platformList[0].Get(), &s.player->GetTransform());
}

TEST(MainPlatformManagerTest, DumpListsEachElementWithItsLagAndMarksDestroyedOnes) {
  ChainScene s;
  std::vector<GameObject*> chain = s.Chain(3);
  // Destroyed behind the chain's back (no delete operation), so the list still holds its place.
  s.W().DestroyImmediate(*chain[1]);
  json out;
  s.main->Dump(out);
  EXPECT_EQ(out.at("count"), 4);
  const json& list = out.at("platformList");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].at("name"), "Player");
  EXPECT_FLOAT_EQ(list[0].at("movementTime").get<float>(), 0);
  EXPECT_EQ(list[1].at("name"), "Chained1");
  EXPECT_FLOAT_EQ(list[1].at("movementTime").get<float>(), 0.05f);
  EXPECT_TRUE(list[2].at("name").is_null());
  EXPECT_TRUE(list[2].at("movementTime").is_null());
  EXPECT_EQ(list[3].at("name"), "Chained3");
  EXPECT_FLOAT_EQ(list[3].at("movementTime").get<float>(), 0.15f);
}

}  // namespace
