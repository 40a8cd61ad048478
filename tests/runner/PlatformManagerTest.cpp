// Tests of the platform chain: joining by contact (once, with one money step and one haptic),
// insertion in the middle, the lateral sway, the scale pulse, throwing (bounds, no pickup in the
// air) and the two deletes.
#include <map>
#include <set>

#include "RunnerFixtures.h"
#include "platform/MathUtil.h"

namespace {

using namespace runnertest;
using engine::HapticPreset;

PlatformManager& ManagerOf(GameObject& o) { return o.GetComponentChecked<PlatformManager>(); }
engine::FollowConstraint& ConstraintOf(GameObject& o) { return o.GetComponentChecked<engine::FollowConstraint>(); }

// Steps until the chain has `count` elements (at most `seconds`); false when it never did.
bool StepUntilChain(ChainScene& s, int count, float seconds = 1.0f) {
  // The frame budget is seconds * 60 cut to an int, so the default gives 60 steps. The count is
  // tested after each step: a chain that already has the right length still advances one frame,
  // and the return comes in the very frame the length is reached, before later effects have run.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    s.W().Step(kFrame);
    if (s.main->platformList.Count() == count) return true;
  }
  return false;
}

TEST(PlatformManagerTest, ThePlayerCollectsATouchedLoosePlatformOneUnitAhead) {
  ChainScene s;
  s.W().Step(kFrame);
  // Half a unit from the player at the origin is close enough for contact. The chain then holds
  // the platform at z 1, so the position check at the end shows that it really was moved.
  GameObject& loose = s.Loose("Loose", {0, 0, 0.5f});
  ASSERT_TRUE(StepUntilChain(s, 2));
  // The money step comes on a later frame than the contact.
  EXPECT_FLOAT_EQ(s.wallet->money, 0);
  // Joining takes the Platform tag away, while a throw gives it back; the tests use the tag to
  // tell loose platforms from chained ones.
  EXPECT_EQ(loose.tag, Tags::Untagged);
  EXPECT_TRUE(ManagerOf(loose).IsEnabled());
  engine::FollowConstraint& follow = ConstraintOf(loose);
  EXPECT_TRUE(follow.IsEnabled());
  EXPECT_TRUE(follow.constraintActive);
  ASSERT_EQ(follow.SourceCount(), 1);
  EXPECT_EQ(follow.GetSource(0).sourceTransform.Get(), &s.player->GetTransform());
  EXPECT_FLOAT_EQ(follow.GetSource(0).weight, 1);
  EXPECT_EQ(follow.GetTranslationOffset(0), glm::vec3(0, 0, 1));
  // The lag is 0.05 times the place in the list: element 1 gets 0.05, and the player, element 0,
  // keeps 0.
  EXPECT_FLOAT_EQ(ManagerOf(loose).movementTime, 0.05f);
  EXPECT_FLOAT_EQ(s.playerManager->movementTime, 0);

  // StepUntilChain stopped in the joining frame, so the money step and the slide from z 0.5 to 1
  // still need time.
  RunFor(s.W(), 0.5f);
  EXPECT_FLOAT_EQ(s.wallet->money, 5);
  EXPECT_EQ(Count(s.haptics.Played(), HapticPreset::Selection), 1);
  EXPECT_NEAR(loose.GetTransform().GetPosition().z, 1.0f, 1e-4f);
  EXPECT_EQ(s.ChainNames(), (std::vector<std::string>{"Player", "Loose"}));
}

TEST(PlatformManagerTest, ALoosePlatformTouchingAnotherLooseOneDoesNothing) {
  ChainScene s;
  // The two are half a unit apart, the same distance at which the player collects in the test
  // above, but far from the player. A missing contact therefore can't explain why nothing happens.
  GameObject& a = s.Loose("A", {10, 0, 10});
  GameObject& b = s.Loose("B", {10, 0, 10.5f});
  RunFor(s.W(), 0.5f);
  for (GameObject* p : {&a, &b}) {
    EXPECT_EQ(p->tag, Tags::Platform);
    EXPECT_FALSE(ManagerOf(*p).IsEnabled());
  }
  EXPECT_EQ(s.main->platformList.Count(), 1);
  EXPECT_TRUE(s.haptics.Played().empty());
  EXPECT_FLOAT_EQ(s.wallet->money, 0);
}

TEST(PlatformManagerTest, APlatformTouchingTheThirdOfFiveIsInsertedFourthAndTheFormerFourthFollowsIt) {
  ChainScene s;
  const std::vector<GameObject*> chain = s.Chain(5);
  RunFor(s.W(), 0.5f);
  // Loose is placed by coordinates, so the test first makes sure that Chained3 really stands at z
  // 3.
  ASSERT_NEAR(chain[2]->GetTransform().GetPosition().z, 3.0f, 1e-4f);

  // Beside Chained3 rather than in line with the chain, so the insertion point is decided by the
  // element touched and not by the end of the list.
  GameObject& loose = s.Loose("Loose", {0.85f, 0, 3});
  ASSERT_TRUE(StepUntilChain(s, 7));
  EXPECT_EQ(s.ChainNames(),
            (std::vector<std::string>{"Player", "Chained1", "Chained2", "Chained3", "Loose", "Chained4", "Chained5"}));
  engine::FollowConstraint& former4 = ConstraintOf(*chain[3]);
  // Exactly one source: the link to Chained3 has to be replaced by the one to Loose. If it were
  // kept as a second source, Chained4 would be drawn toward both.
  ASSERT_EQ(former4.SourceCount(), 1);
  EXPECT_EQ(former4.GetSource(0).sourceTransform.Get(), &loose.GetTransform());
  EXPECT_EQ(former4.GetTranslationOffset(0), glm::vec3(0, 0, 1));
  EXPECT_TRUE(former4.constraintActive);
  ASSERT_EQ(ConstraintOf(loose).SourceCount(), 1);
  EXPECT_EQ(ConstraintOf(loose).GetSource(0).sourceTransform.Get(), &chain[2]->GetTransform());
  // An insertion renumbers everything behind it: Loose takes index 4 and 0.20, Chained4 goes from
  // 0.20 to 0.25 and Chained5 from 0.25 to 0.30.
  for (int k = 1; k <= 6; ++k)
    EXPECT_FLOAT_EQ(ManagerOf(s.main->platformList[k]->GetGameObject()).movementTime, 0.05f * static_cast<float>(k))
        << k;

  RunFor(s.W(), 1.0f);
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(s.main->platformList[k]->GetPosition().z, static_cast<float>(k), 1e-3f) << k;
}

TEST(PlatformManagerTest, APlatformTouchingTwoChainedElementsInOneStepJoinsOnce) {
  ChainScene s;
  s.Chain(5);
  RunFor(s.W(), 0.5f);
  s.haptics.Clear();
  // z 2.5 lies midway between Chained2 at 2 and Chained3 at 3, so both are within reach in the
  // same step.
  s.Loose("Loose", {0.85f, 0, 2.5f});
  ASSERT_TRUE(StepUntilChain(s, 7));
  // Money arrives some frames after a join, so the run goes on long enough for a second, unwanted
  // payment to show up.
  RunFor(s.W(), 1.5f);
  EXPECT_EQ(s.main->platformList.Count(), 7);
  int seen = 0;
  for (const auto& t : s.main->platformList) seen += t->GetGameObject().name == "Loose" ? 1 : 0;
  EXPECT_EQ(seen, 1);
  EXPECT_FLOAT_EQ(s.wallet->money, 5);
  EXPECT_EQ(Count(s.haptics.Played(), HapticPreset::Selection), 1);
}

TEST(PlatformManagerTest, ChainedPlatformsTrailThePlayersXWithALagGrowingAlongTheChain) {
  ChainScene s;
  const std::vector<GameObject*> chain = s.Chain(4);
  RunFor(s.W(), 0.5f);
  s.player->GetTransform().SetPosition({2, 0, 0});
  // After so short a time the lags are still visible: each platform has left x 0 but is behind the
  // one nearer to the player. Two seconds later the differences must have vanished.
  RunFor(s.W(), 0.1f);
  for (int k = 1; k < 4; ++k) {
    const float nearer = chain[k - 1]->GetTransform().GetPosition().x;
    const float further = chain[k]->GetTransform().GetPosition().x;
    EXPECT_GT(nearer, further) << k;
    EXPECT_GT(further, 0.0f) << k;
  }
  RunFor(s.W(), 2.0f);
  for (int k = 0; k < 4; ++k) {
    const glm::vec3 p = chain[k]->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 2.0f, 1e-3f) << k;
    EXPECT_NEAR(p.z, static_cast<float>(k + 1), 1e-4f) << k;
    EXPECT_NEAR(p.y, 0.0f, 1e-5f) << k;
  }
  // The player's own manager leaves it where it is.
  EXPECT_EQ(s.player->GetTransform().GetPosition(), glm::vec3(2, 0, 0));
}

TEST(PlatformManagerTest, ThePulseRunsFromTheFarEndBackToThePlayersParentInStepsOfThreeHundredths) {
  ChainScene s;
  s.Chain(2);
  RunFor(s.W(), 1.0f);
  // At z 40 nothing touches it, so the join comes from the direct ParentCons call below and t0
  // marks its exact moment.
  GameObject& third = s.Loose("Third", {0, 0, 40});
  third.tag = Tags::Untagged;
  // Element order from the far end: Third, Chained2, Chained1, then the player's parent.
  std::vector<engine::Transform*> order = {&third.GetTransform(), &s.main->platformList[2]->GetTransform()};
  order.push_back(&s.main->platformList[1]->GetTransform());
  order.push_back(&s.root->GetTransform());
  const double t0 = s.W().time.time;
  // The call goes to the manager of the element being joined to, here the last one, and the
  // argument is the newcomer.
  ManagerOf(s.main->platformList[2]->GetGameObject()).ParentCons(third);

  std::map<engine::Transform*, double> firstGrowth;
  std::map<engine::Transform*, float> peak;
  for (int frame = 0; frame < 60; ++frame) {
    s.W().Step(kFrame);
    for (engine::Transform* t : order) {
      const float scale = t->GetLocalScale().x;
      // Only the first frame with a scale above 1 is stored, as the time since the join; the count
      // check keeps later frames from overwriting it.
      if (scale > 1.0f && !firstGrowth.count(t)) firstGrowth[t] = s.W().time.time - t0;
      peak[t] = std::max(peak[t], scale);
    }
  }
  // Step i starts once i waits of 0.03 s have passed since the join, each in a later frame.
  for (std::size_t i = 0; i < order.size(); ++i) {
    ASSERT_TRUE(firstGrowth.count(order[i])) << i;
    // For the player's parent i is 3, so its growth may not begin before 0.09 s. The small
    // allowance covers rounding in the summed frame times.
    EXPECT_GE(firstGrowth[order[i]], 0.03 * static_cast<double>(i) - 1e-6) << i;
    if (i > 0) {
      EXPECT_GT(firstGrowth[order[i]], firstGrowth[order[i - 1]]) << i;
    }
    // Compared exactly: the pulse has to end on scale 1 itself, or repeated joins would let the
    // size drift.
    EXPECT_EQ(order[i]->GetLocalScale(), glm::vec3(1.0f)) << i;
  }
  // The platforms swell toward 1.5, the player's parent toward 1.2, and each is called back
  // 0.03 s later.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_GT(peak[order[i]], 1.1f) << i;
    EXPECT_LE(peak[order[i]], 1.5f) << i;
  }
  EXPECT_GT(peak[&s.root->GetTransform()], 1.05f);
  EXPECT_LE(peak[&s.root->GetTransform()], 1.2f);
  // Four steps: the last one (the player's parent) starts after three waits.
  EXPECT_LT(firstGrowth[&s.root->GetTransform()], 0.2);
}

TEST(PlatformManagerTest, AThrownPlatformLandsAheadAndCanBeCollectedOnlyOnceItIsDown) {
  ChainScene s;
  const std::vector<GameObject*> chain = s.Chain(1);
  RunFor(s.W(), 0.5f);
  s.haptics.Clear();
  GameObject& platform = *chain[0];
  // Taken before the throw, because the landing distance and height are measured against it.
  const glm::vec3 from = platform.GetTransform().GetPosition();
  ManagerOf(platform).ThrowPlatforms();

  EXPECT_EQ(platform.tag, Tags::Platform);
  EXPECT_FALSE(ManagerOf(platform).IsEnabled());
  // With the collider off there can be no contact during the flight, which the loop below relies
  // on.
  EXPECT_FALSE(platform.GetComponentChecked<engine::Collider>().IsEnabled());
  engine::FollowConstraint& follow = ConstraintOf(platform);
  EXPECT_FALSE(follow.IsEnabled());
  EXPECT_FALSE(follow.constraintActive);
  EXPECT_EQ(follow.SourceCount(), 0);
  EXPECT_EQ(s.haptics.Played(), (std::vector<HapticPreset>{HapticPreset::RigidImpact}));
  EXPECT_EQ(s.main->platformList.Count(), 1);

  // In the air: the player stands right on it every frame and still does not collect it.
  for (int frame = 0; frame < 27; ++frame) {
    glm::vec3 at = platform.GetTransform().GetPosition();
    s.player->GetTransform().SetPosition({at.x, 0, at.z});
    s.W().Step(kFrame);
    ASSERT_EQ(s.main->platformList.Count(), 1) << frame;
  }
  // The player leaves before the collider comes back on; standing there at the landing, it would
  // collect the platform at once and spoil the position checks.
  s.player->GetTransform().SetPosition({-30, 0, -30});
  RunFor(s.W(), 0.1f);
  const glm::vec3 landed = platform.GetTransform().GetPosition();
  EXPECT_TRUE(platform.GetComponentChecked<engine::Collider>().IsEnabled());
  EXPECT_EQ(landed.x, std::round(landed.x));
  EXPECT_GE(landed.x, -4.0f);
  EXPECT_LE(landed.x, 5.0f);
  EXPECT_FLOAT_EQ(landed.y, from.y);
  const float ahead = landed.z - from.z;
  // The distance is a whole number relative to the start, and the start is itself a computed
  // position, hence the tolerance that the lane check does without.
  EXPECT_NEAR(ahead, std::round(ahead), 1e-4f);
  EXPECT_GE(ahead, 7.0f - 1e-4f);
  EXPECT_LE(ahead, 13.0f + 1e-4f);

  // Down again: the player now collects it like any loose platform.
  s.player->GetTransform().SetPosition({landed.x, 0, landed.z - 0.5f});
  EXPECT_TRUE(StepUntilChain(s, 2));
}

TEST(PlatformManagerTest, ThrowsLandOnWholeLanesFromMinusFourToFiveAndSevenToThirteenAhead) {
  ChainScene s;
  std::set<int> lanes, aheads;
  // The sets are compared for equality, so each of the ten lanes and seven distances must turn up
  // at least once. If lanes are equally likely, 150 throws miss a given one with a chance of
  // 0.9^150, about 1 in 7 million.
  for (int i = 0; i < 150; ++i) {
    GameObject& p = s.Loose("P" + std::to_string(i), {0, 0, 40});
    p.tag = Tags::Untagged;
    // Each platform is joined directly and thrown before any step runs, since a throw from outside
    // the chain does nothing.
    s.playerManager->ParentCons(p);
    const float z = p.GetTransform().GetPosition().z;
    ManagerOf(p).ThrowPlatforms();
    RunFor(s.W(), 0.6f);
    const glm::vec3 landed = p.GetTransform().GetPosition();
    lanes.insert(static_cast<int>(std::lround(landed.x)));
    aheads.insert(static_cast<int>(std::lround(landed.z - z)));
    // Removed at once, so that no landed platform is left in the way of the next round.
    s.W().DestroyImmediate(p);
  }
  EXPECT_EQ(lanes, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(aheads, (std::set<int>{7, 8, 9, 10, 11, 12, 13}));
}

TEST(PlatformManagerTest, ThrowAndDeleteOperationsOnAChainOfPlayerPlusFour) {
  enum class Op { Throw, ThrowForMoneyDoor, DeleteThis, DeletePlatform };
  // Platforms by number: k is "Chained<k>", 0 the loose "Outside" that is in no chain.
  const auto name = [](int k) { return k == 0 ? std::string("Outside") : "Chained" + std::to_string(k); };
  // Numbers in a row are platforms, not list indexes. "money door at 2" keeps Chained1, destroys
  // Chained2 and throws 3 and 4, so two impacts are expected, where a plain throw from 2 gives
  // three. DeleteThis and DeletePlatform leave the same list, but only DeleteThis on a chained
  // platform plays a warning.
  const struct {
    const char* what;
    Op op;
    int target;
    std::vector<int> chainAfter;  // behind the player
    std::vector<int> thrown, destroyed;
    int warnings;
  } cases[] = {
      {"throw from 2", Op::Throw, 2, {1}, {2, 3, 4}, {}, 0},
      {"money door at 2", Op::ThrowForMoneyDoor, 2, {1}, {3, 4}, {2}, 0},
      {"throw outside the chain", Op::Throw, 0, {1, 2, 3, 4}, {}, {}, 0},
      {"money door outside the chain", Op::ThrowForMoneyDoor, 0, {1, 2, 3, 4}, {}, {}, 0},
      {"delete 2", Op::DeleteThis, 2, {1, 3, 4}, {}, {2}, 1},
      {"delete the last", Op::DeleteThis, 4, {1, 2, 3}, {}, {4}, 1},
      {"close the gap at 2", Op::DeletePlatform, 2, {1, 3, 4}, {}, {2}, 0},
      {"close the gap at the end", Op::DeletePlatform, 4, {1, 2, 3}, {}, {4}, 0},
      {"delete a loose one", Op::DeletePlatform, 0, {1, 2, 3, 4}, {}, {0}, 0},
  };
  for (const auto& c : cases) {
    ChainScene s;
    std::vector<GameObject*> chain = s.Chain(4);
    GameObject& outside = s.Loose("Outside", {-20, 0, 30});
    RunFor(s.W(), 0.5f);
    s.haptics.Clear();
    // Platform numbers start at 1 and the vector at 0: target 2 is chain[1].
    GameObject& target = c.target == 0 ? outside : *chain[static_cast<std::size_t>(c.target - 1)];
    PlatformManager& m = ManagerOf(target);
    switch (c.op) {
      case Op::Throw: m.ThrowPlatforms(); break;
      case Op::ThrowForMoneyDoor: m.ThrowPlatformsForMoneyDoor(); break;
      case Op::DeleteThis: m.DeleteThis(); break;
      case Op::DeletePlatform: m.DeletePlatform(); break;
    }
    std::vector<std::string> expected = {"Player"};
    for (int k : c.chainAfter) expected.push_back(name(k));
    EXPECT_EQ(s.ChainNames(), expected) << c.what;
    EXPECT_EQ(Count(s.haptics.Played(), HapticPreset::RigidImpact), static_cast<int>(c.thrown.size())) << c.what;
    EXPECT_EQ(Count(s.haptics.Played(), HapticPreset::Warning), c.warnings) << c.what;
    // The list and haptics change within the call itself, but destroyed objects go only at the end
    // of a frame, so the lookups below need this step.
    s.W().Step(kFrame);
    for (int k : c.thrown) {
      // Looked up by name, as a pointer to a destroyed object could not be used to check that it
      // is gone.
      GameObject* p = s.W().Find(name(k));
      ASSERT_NE(p, nullptr) << c.what << " " << k;
      EXPECT_EQ(p->tag, Tags::Platform) << c.what << " " << k;
      EXPECT_FALSE(ManagerOf(*p).IsEnabled()) << c.what << " " << k;
    }
    for (int k : c.destroyed) EXPECT_EQ(s.W().Find(name(k)), nullptr) << c.what << " " << k;
    EXPECT_EQ(s.W().FailureCount(), 0u) << c.what;
  }
}

TEST(PlatformManagerTest, ClosingTheGapLetsTheNextPlatformFollowThePreviousAndRenumbersTheLags) {
  ChainScene s;
  std::vector<GameObject*> chain = s.Chain(4);
  RunFor(s.W(), 0.5f);
  ManagerOf(*chain[1]).DeletePlatform();
  engine::FollowConstraint& next = ConstraintOf(*chain[2]);
  ASSERT_EQ(next.SourceCount(), 1);
  EXPECT_EQ(next.GetSource(0).sourceTransform.Get(), &chain[0]->GetTransform());
  EXPECT_TRUE(next.IsEnabled());
  EXPECT_TRUE(next.constraintActive);
  // Both move up one place: Chained3 from 0.15 to 0.10, Chained4 from 0.20 to 0.15.
  EXPECT_FLOAT_EQ(ManagerOf(*chain[2]).movementTime, 0.10f);
  EXPECT_FLOAT_EQ(ManagerOf(*chain[3]).movementTime, 0.15f);
  RunFor(s.W(), 0.5f);
  EXPECT_NEAR(chain[2]->GetTransform().GetPosition().z, 2.0f, 1e-4f);
  EXPECT_NEAR(chain[3]->GetTransform().GetPosition().z, 3.0f, 1e-4f);
}

TEST(PlatformManagerTest, DeleteThisLeavesTheNextPlatformFollowingNothingWhereItStood) {
  ChainScene s;
  std::vector<GameObject*> chain = s.Chain(3);
  RunFor(s.W(), 0.5f);
  ManagerOf(*chain[1]).DeleteThis();
  // Gone at the end of this frame; from then on the third has nothing left to follow.
  s.W().Step(kFrame);
  // Moving the player tells the two apart: the first platform follows to z 11, while the third
  // stays at 3.
  s.player->GetTransform().SetPosition({0, 0, 10});
  RunFor(s.W(), 0.5f);
  engine::FollowConstraint& orphan = ConstraintOf(*chain[2]);
  // The source entry itself remains; only its reference to the destroyed transform has become
  // invalid.
  ASSERT_EQ(orphan.SourceCount(), 1);
  EXPECT_FALSE(orphan.GetSource(0).sourceTransform.Valid());
  EXPECT_NEAR(chain[2]->GetTransform().GetPosition().z, 3.0f, 1e-4f);
  EXPECT_NEAR(chain[0]->GetTransform().GetPosition().z, 11.0f, 1e-4f);
}

TEST(PlatformManagerTest, JoiningThroughAnObjectOutsideTheChainDoesNothing) {
  ChainScene s;
  GameObject& a = s.Loose("A", {5, 0, 5});
  GameObject& b = s.Loose("B", {8, 0, 8});
  // A is not in the list, so there is no place to insert B behind and the call must leave B
  // untouched.
  ManagerOf(a).ParentCons(b);
  EXPECT_FALSE(ManagerOf(b).IsEnabled());
  EXPECT_EQ(ConstraintOf(b).SourceCount(), 0);
  EXPECT_EQ(s.main->platformList.Count(), 1);
  EXPECT_TRUE(s.haptics.Played().empty());
}

TEST(PlatformManagerTest, WithoutAPlayerCreationFailsWithASceneError) {
  // A bare World is used because ChainScene would bring a player with it.
  World world;
  std::string log;
  world.failureLog = [&](const std::string& m) { log += m; };
  world.BuildContent([](World& w) { w.CreateObject("Platform").AddComponent<PlatformManager>(); });
  EXPECT_EQ(world.FailureCount(), 1u);
  EXPECT_NE(log.find("tagged \"Player\""), std::string::npos) << log;
}

TEST(PlatformManagerTest, DumpShowsThePositionInTheChainAndTheLag) {
  ChainScene s;
  std::vector<GameObject*> chain = s.Chain(2);
  GameObject& loose = s.Loose("Loose", {9, 0, 9});
  const struct {
    GameObject* object;
    int index;
    float movementTime;
  } cases[] = {{s.player, 0, 0}, {chain[1], 2, 0.10f}, {&loose, -1, 0}};
  // An index of -1 marks a platform in no chain; the lag can't show that, since the player's is 0
  // too.
  for (const auto& c : cases) {
    json out;
    ManagerOf(*c.object).Dump(out);
    EXPECT_EQ(out.at("index"), c.index) << c.object->name;
    EXPECT_FLOAT_EQ(out.at("movementTime").get<float>(), c.movementTime) << c.object->name;
  }
}

}  // namespace
