// Tests of the fleet manager: start-up and path state, add path, the level order, placing,
// adding and merging motors, income, and the fleet's save and restore.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FleetFixtures.h"

namespace {

using namespace fleettest;

// Calls the fleet manager's operations directly in a FleetScene and reads back follower distances,
// active objects, labels and stored preferences. Preferences set before Build play the part of a
// saved game, and a second Build on the same scene is a restart. A motor's level is known only
// after a frame has run, which PlaceFleet takes care of; ordering and merging depend on it.
// Merging and restoring finish in later steps, so tests check the immediate state first and then
// use RunFor to reach the re-spacing, which puts motors 15 apart by level. Setting tutCount to 8
// keeps the tutorial from reacting.
bool Active(const Ref<GameObject>& o) { return o->IsActiveSelf(); }

// Returns positions, so comparing with an expected vector checks both that these objects are on
// and that the others are off.
std::vector<int> ActiveIndices(const List<Ref<GameObject>>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.Count(); ++i)
    if (Active(list[i])) out.push_back(i);
  return out;
}

// The same for the children of one object. On a motor, child k is the model of level k + 1, so {2}
// means that it shows level 3.
std::vector<int> ActiveChildren(const Ref<GameObject>& holder) {
  std::vector<int> out;
  for (int i = 0; i < holder->GetTransform().ChildCount(); ++i)
    if (holder->Child(i).IsActiveSelf()) out.push_back(i);
  return out;
}

// --- start-up and paths ----------------------------------------------------------------------

TEST(GManagerTest, FirstLaunchWritesDefaultsAndShowsTheFirstPath) {
  FleetScene s;
  s.Build();
  engine::Prefs& p = s.prefs;
  // The fallback of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(p.GetInt("whichPath", -1), 0);
  EXPECT_EQ(p.GetInt("realIncomeCounter", -1), 1);
  EXPECT_EQ(p.GetInt("newBool", -1), 1);
  EXPECT_EQ(p.GetInt("firstLamb", -1), 0);
  EXPECT_EQ(ActiveIndices(s.paths), std::vector<int>{0});
  EXPECT_EQ(s.gman->activePath, s.paths[0]);
  EXPECT_EQ(ActiveIndices(s.depots->DepoPoints), std::vector<int>{0});
  EXPECT_EQ(ActiveChildren(s.pathCams), std::vector<int>{0});
  EXPECT_EQ(ActiveIndices(s.deliveryPoints), std::vector<int>{0});
  EXPECT_TRUE(Active(s.panel->upgrade3GameObject));
  EXPECT_FALSE(Active(s.panel->upgrade4GameObject));
  // The first entry of the fixture's motorLimits {5, 6, 7, 9}; the stored path number picks the
  // entry.
  EXPECT_EQ(s.gman->maxMotor, 5);
  // The fixture does not assign these four references, so the manager must have found the objects
  // itself during start-up.
  EXPECT_EQ(s.gman->speedUp, s.speedUp);
  EXPECT_EQ(s.gman->boxPool, s.boxPool);
  EXPECT_EQ(s.gman->moneyCounter, s.counter);
  EXPECT_EQ(s.gman->pathCams, s.pathCams);
  EXPECT_TRUE(s.Fleet().empty());
  EXPECT_EQ(s.failures.size(), 0u) << s.Failures();
}

TEST(GManagerTest, RestartOnPathTwoRestoresPathDepotsCamerasAndOpenDeliveryPoints) {
  FleetScene s;
  s.prefs.SetInt("whichPath", 2);
  s.prefs.SetInt("newBool", 0);
  s.prefs.SetInt("isDeliveryOpen10", 1);  // point 1
  s.prefs.SetInt("isDeliveryOpen40", 1);  // point 4
  s.prefs.SetInt("isDeliveryOpen30", 0);  // point 3, closed
  s.Build();
  EXPECT_EQ(ActiveIndices(s.paths), std::vector<int>{2});
  EXPECT_EQ(ActiveChildren(s.pathCams), std::vector<int>{2});
  // Depots add up, 0 to 2 for path 2, while a path and its camera view replace the one before.
  EXPECT_EQ(ActiveIndices(s.depots->DepoPoints), (std::vector<int>{0, 1, 2}));
  // Point 0 has no key and stays open as it was built. Point 3 with a stored 0 and the points
  // without a key both stay closed.
  EXPECT_EQ(ActiveIndices(s.deliveryPoints), (std::vector<int>{0, 1, 4}));
  EXPECT_FALSE(Active(s.panel->upgrade3GameObject));
  EXPECT_TRUE(Active(s.panel->upgrade4GameObject));
  EXPECT_EQ(s.gman->maxMotor, 7);
}

TEST(GManagerTest, CounterControlShowsIncomeOrAddPathByNewBool) {
  struct Case {
    const char* name;
    int newBool;  // -1: key absent
    bool incomeShown;
  };
  const Case cases[] = {{"absent", -1, true}, {"one", 1, true}, {"zero", 0, false}};
  for (const Case& c : cases) {
    FleetScene s;
    if (c.newBool >= 0) s.prefs.SetInt("newBool", c.newBool);
    // Before the first frame: start-up has not yet written the default.
    s.Build(false);
    // Guards the "absent" row: had the key been written by now, that row would merely repeat the
    // row for 1.
    ASSERT_EQ(s.prefs.HasKey("newBool"), c.newBool >= 0) << c.name;
    s.gman->CounterControl();
    EXPECT_EQ(Active(s.panel->upgrade3GameObject), c.incomeShown) << c.name;
    EXPECT_EQ(Active(s.panel->upgrade4GameObject), !c.incomeShown) << c.name;
  }
}

TEST(GManagerTest, AddPathMovesTheFleetAndRespacesItFromTheLeader) {
  FleetScene s;
  s.Build();
  s.gman->tutCount = 8;
  // The levels disagree with the distances on purpose: the level-3 motor stands last, at 10, and
  // has to come out in front.
  s.PlaceFleet({1, 3, 1}, {40, 10, 25});
  s.gman->AddPath(true);

  const List<Ref<GameObject>>& fleet = s.Fleet();
  for (const auto& m : fleet) EXPECT_EQ(s.Follower(m).pathCreator, Ref<engine::PathCreator>(s.Road(1)));
  // Spacing starts at the greatest old distance, 40. The last motor in level order gets 40, the
  // next 55 and the level-3 motor 70, so the fleet is stretched forwards and its rear takes the
  // leader's old place.
  EXPECT_NEAR(s.Follower(fleet[0]).distanceTravelled, 55.0f, 0.01f);
  EXPECT_NEAR(s.Follower(fleet[1]).distanceTravelled, 70.0f, 0.01f);
  EXPECT_NEAR(s.Follower(fleet[2]).distanceTravelled, 40.0f, 0.01f);
  // MotorLevelControl appends to this list, so it has to be emptied after use or the next ordering
  // would hold motors twice.
  EXPECT_TRUE(s.gman->motorOrder.empty());
  EXPECT_EQ(s.prefs.GetInt("whichPath"), 1);
  EXPECT_EQ(ActiveIndices(s.paths), std::vector<int>{1});
  EXPECT_EQ(s.gman->activePath, s.paths[1]);
  EXPECT_EQ(ActiveIndices(s.depots->DepoPoints), (std::vector<int>{0, 1}));
  EXPECT_EQ(ActiveChildren(s.pathCams), std::vector<int>{1});
  EXPECT_TRUE(Active(s.panel->upgrade3GameObject));
  EXPECT_FALSE(Active(s.panel->upgrade4GameObject));
  EXPECT_EQ(s.gman->maxMotor, 6);
  EXPECT_EQ(s.prefs.GetInt("newBool"), 1);
  // Nothing is left unflushed, so the new path survives if the game ends right here.
  EXPECT_EQ(s.prefs.PendingCount(), 0u);
  EXPECT_EQ(s.MotorCountLabel(), "3/6");
  EXPECT_EQ(s.gman->tutCount, 8);
  EXPECT_EQ(s.failures.size(), 0u) << s.Failures();
}

TEST(GManagerTest, AddPathWithAnEmptyFleetSpacesNothing) {
  FleetScene s;
  // Starting on path 2 makes this the step to the last path, 3, with its limit of 9. With no
  // motors there is no leader to take a distance from.
  s.prefs.SetInt("whichPath", 2);
  s.Build();
  s.gman->tutCount = 8;
  s.gman->AddPath(true);
  EXPECT_EQ(s.prefs.GetInt("whichPath"), 3);
  EXPECT_EQ(ActiveIndices(s.depots->DepoPoints), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(s.gman->maxMotor, 9);
  EXPECT_EQ(s.MotorCountLabel(), "0/9");
}

TEST(GManagerTest, InstantFirstMotorRidesTheStoredPathFromZeroAtTheTemplateSpeed) {
  FleetScene s;
  s.templateSpeed = 9;
  // Set to a value other than 0 to show that a first motor ignores the template's distance, while
  // the speed of 9 is taken over.
  s.templateDistance = 33;
  s.prefs.SetInt("whichPath", 1);
  s.Build();
  s.gman->InstantFirstMotor(1);
  ASSERT_EQ(s.Fleet().Count(), 1);
  const Ref<GameObject> motor = s.Fleet()[0];
  const engine::PathFollower& f = s.Follower(motor);
  EXPECT_EQ(f.distanceTravelled, 0.0f);
  EXPECT_EQ(f.speed, 9.0f);
  EXPECT_TRUE(f.IsEnabled());
  EXPECT_EQ(f.pathCreator, Ref<engine::PathCreator>(s.Road(1)));
  EXPECT_EQ(ActiveChildren(motor), std::vector<int>{0});
  s.world->Step(kFrame);
  EXPECT_EQ(s.Level(motor), 1);
}

TEST(GManagerTest, TheFirstMotorIsCountedAgainstTheLimitOfTheStoredPath) {
  // The label's limit comes from the stored path, not from the default one: path 3 gives 9.
  for (const auto& [path, label] : {std::pair{0, "1/5"}, std::pair{1, "1/6"}, std::pair{3, "1/9"}}) {
    FleetScene s;
    s.prefs.SetInt("whichPath", path);
    s.Build();
    s.gman->InstantFirstMotor(1);
    EXPECT_EQ(s.MotorCountLabel(), label) << path;
  }
}

TEST(GManagerTest, PlacingALevelOutsideOneToFourThrowsAndPlacesNothing) {
  FleetScene s;
  s.Build();
  // The values just outside the range 1 to 4, and a negative one. The level has to be checked
  // before the list is touched, or a failed call would leave a motor behind.
  for (int level : {0, 5, -1}) {
    EXPECT_THROW(s.gman->InstantFirstMotor(level), std::invalid_argument) << level;
    EXPECT_TRUE(s.Fleet().empty()) << level;
  }
  s.PlaceFleet({2});
  // InstantOthers is tried with a motor already placed, which is how PlaceFleet uses it too; the
  // count must stay 1.
  EXPECT_THROW(s.gman->InstantOthers(0), std::invalid_argument);
  EXPECT_EQ(s.Fleet().Count(), 1);
}

TEST(GManagerTest, LevelOrderPutsHighLevelsFirstAndLeavesOutMotorsNotYetStarted) {
  FleetScene s;
  s.Build();
  s.PlaceFleet({2, 1, 4, 2});
  s.gman->InstantOthers(3);  // its model starts next frame
  // Holds the fleet order as it was before sorting, so that the expected order can be written as
  // indices into it.
  const List<Ref<GameObject>> fleet = s.Fleet();
  s.gman->MotorLevelControl();
  // Levels 4, 2, 2, 1. The two level-2 motors keep their fleet order, index 0 before index 3, and
  // the fifth motor is left out.
  EXPECT_EQ(s.gman->motorOrder, (List<Ref<GameObject>>{fleet[2], fleet[0], fleet[3], fleet[1]}));
  // The list is appended to, not replaced.
  s.gman->MotorLevelControl();
  // Four motors from each call. No frame has run in between, so the fifth is still not counted.
  EXPECT_EQ(s.gman->motorOrder.Count(), 8);
}

// --- adding motors --------------------------------------------------------------------------

TEST(GManagerTest, AddMotorJoinsFifteenBehindTheRearmostWithTheLeadersSpeedAndPath) {
  FleetScene s;
  s.Build();
  s.gman->tutCount = 8;
  s.PlaceFleet({1, 2, 1}, {100, 85, 70});
  // The template speed is 0, so 21 on the new motor can only have been copied from the leader.
  s.Follower(s.Fleet()[0]).speed = 21;
  s.gman->AddMotor();
  ASSERT_EQ(s.Fleet().Count(), 4);
  const Ref<GameObject> added = s.Fleet()[3];
  // 70 - 15 = 55. A bought motor joins at the rear, unlike a restored or merged one, which is put
  // ahead.
  EXPECT_EQ(s.Follower(added).distanceTravelled, 55.0f);
  EXPECT_EQ(s.Follower(added).speed, 21.0f);
  EXPECT_EQ(s.Follower(added).pathCreator, Ref<engine::PathCreator>(s.Road(0)));
  EXPECT_TRUE(s.Follower(added).IsEnabled());
  EXPECT_EQ(ActiveChildren(added), std::vector<int>{0});
  EXPECT_EQ(s.MotorCountLabel(), "4/5");
  EXPECT_FLOAT_EQ(s.prefs.GetFloat("MPS"), 1.4f);
  // The others keep their places.
  EXPECT_EQ(s.Follower(s.Fleet()[2]).distanceTravelled, 70.0f);
}

TEST(GManagerTest, AddMotorAtTheLimitChangesNothing) {
  FleetScene s;
  s.Build();
  s.gman->tutCount = 8;
  s.PlaceFleet({1});
  // Four of the six calls raise the fleet from 1 to 5. The last two are refused and must not add
  // to the income either, hence 4 * 1.4.
  for (int k = 0; k < 6; ++k) s.gman->AddMotor();
  EXPECT_EQ(s.Fleet().Count(), 5);
  EXPECT_EQ(s.MotorCountLabel(), "5/5");
  EXPECT_FLOAT_EQ(s.prefs.GetFloat("MPS"), 4 * 1.4f);
}

// --- merging ------------------------------------------------------------------------------------

TEST(GManagerTest, MergeGroupRule) {
  struct Case {
    const char* name;
    std::vector<int> levels;
    std::vector<int> group;  // fleet indices; empty: no group
  };
  // A group is three motors of one level below 4, and they need not be neighbours. Of four equal
  // ones the first is left out: in the second row index 0 stays and 2, 3 and 4 merge. In the third
  // row levels 1 and 2 both have three, and the level-2 motors win.
  const Case cases[] = {
      {"exactly three", {1, 1, 1}, {0, 1, 2}},
      {"a:1 b:2 c:1 d:1 e:1", {1, 2, 1, 1, 1}, {2, 3, 4}},
      {"a:2 b:2 c:1 d:1 e:1 f:2", {2, 2, 1, 1, 1, 2}, {0, 1, 5}},
      {"four of a level give the last three", {3, 3, 3, 3}, {1, 2, 3}},
      {"three level-4 motors never merge", {4, 4, 4}, {}},
      {"two of each", {1, 2, 1, 2}, {}},
  };
  for (const Case& c : cases) {
    FleetScene s;
    s.Build();
    s.PlaceFleet(c.levels);
    const auto group = s.gman->MergeableMotors();
    // An assertion rather than an expectation, because a wrong result here makes the comparison of
    // members below pointless.
    ASSERT_EQ(group.has_value(), !c.group.empty()) << c.name;
    if (group) {
      List<Ref<GameObject>> expected;
      for (int i : c.group) expected.push_back(s.Fleet()[i]);
      EXPECT_EQ(*group, expected) << c.name;
    }
    // The merge button follows the rule every frame.
    s.world->Step(kFrame);
    EXPECT_EQ(Active(s.panel->upgrade2GameObject), !c.group.empty()) << c.name;
  }
}

TEST(GManagerTest, MotorsWhoseModelHasNotStartedDoNotFormAGroup) {
  FleetScene s;
  s.Build();
  // Three level-1 motors without a frame in between: the group exists by count, but no level can
  // be read yet.
  s.gman->InstantFirstMotor(1);
  s.gman->InstantOthers(1);
  s.gman->InstantOthers(1);
  EXPECT_FALSE(s.gman->MergeableMotors().has_value());
  s.world->Step(kFrame);
  EXPECT_TRUE(s.gman->MergeableMotors().has_value());
}

TEST(GManagerTest, MergePutsTheNewMotorAheadAndRespacesByLevel) {
  FleetScene s;
  s.Build();
  s.gman->tutCount = 8;
  // Written after Build, so the merge adds its 2.8 to a known amount.
  s.prefs.SetFloat("MPS", 1.4f);
  s.PlaceFleet({1, 2, 2, 2, 2}, {200, 185, 170, 155, 140});
  // A copy taken before merging, since the live list loses three entries and the tests below still
  // need those motors.
  const List<Ref<GameObject>> before = s.Fleet();
  s.speedUp->cnt = true;

  s.gman->MergeMotors();
  // First step: the merged motors are out of the list and stopped, the new one is in front.
  ASSERT_EQ(s.Fleet().Count(), 3);
  // The two survivors keep their list positions and the new motor is appended, so it is last in
  // the list although first on the road.
  EXPECT_EQ(s.Fleet()[0], before[0]);
  EXPECT_EQ(s.Fleet()[1], before[1]);
  const Ref<GameObject> merged = s.Fleet()[2];
  // The leader's 200 plus 15.
  EXPECT_EQ(s.Follower(merged).distanceTravelled, 215.0f);
  // Level 2 merges into level 3, whose model is child 2.
  EXPECT_EQ(ActiveChildren(merged), std::vector<int>{2});
  for (int i : {2, 3, 4}) EXPECT_FALSE(s.Follower(before[i]).IsEnabled()) << i;
  EXPECT_FALSE(s.speedUp->cnt);
  EXPECT_FLOAT_EQ(s.prefs.GetFloat("MPS"), 1.4f + 2.8f);
  // 4.2 shown without decimals.
  EXPECT_EQ(s.MpsLabel(), "$4/s");

  // Long enough for the second step, which needs the new motor's level and therefore cannot happen
  // in the same frame as the merge.
  RunFor(*s.world, 0.05f);
  EXPECT_EQ(s.Level(merged), 3);
  // The greatest distance is now the merged motor's own 215. The level-1 motor gets that, the
  // level-2 motor 230 and the new level-3 motor 245.
  EXPECT_EQ(s.Follower(merged).distanceTravelled, 245.0f);
  EXPECT_EQ(s.Follower(before[1]).distanceTravelled, 230.0f);
  EXPECT_EQ(s.Follower(before[0]).distanceTravelled, 215.0f);
  EXPECT_EQ(s.MotorCountLabel(), "3/5");
  EXPECT_TRUE(s.gman->motorOrder.empty());

  // One second later the merged motors are gone; the survivors are untouched.
  for (int i : {2, 3, 4}) EXPECT_TRUE(before[i].Valid()) << i;
  RunFor(*s.world, 1.0f);
  for (int i : {2, 3, 4}) EXPECT_FALSE(before[i].Valid()) << i;
  EXPECT_EQ(s.Fleet().Count(), 3);
  EXPECT_EQ(s.failures.size(), 0u) << s.Failures();
}

TEST(GManagerTest, MergeHandsTheCargoBackToThePoolsForGood) {
  FleetScene s;
  s.Build();
  s.gman->tutCount = 8;
  s.PlaceFleet({2, 1, 1, 1});
  // Motors 1 to 3 are the group of level 1; motor 0 has level 2 and stays. Each merged motor
  // carries one item.
  const Ref<GameObject> box = s.Carry(s.Fleet()[1], false);
  const Ref<GameObject> money = s.Carry(s.Fleet()[2], true);
  // One item still hangs on its stack point, as during the first half second of a loading.
  const Ref<GameObject> loading = s.Carry(s.Fleet()[3], false);
  loading->GetTransform().SetParent(&s.Fleet()[3]->Child(0).Child("MoneyStackPoint").GetTransform());
  s.world->Step(kFrame);
  // Counted after the three items were taken out, so the differences below are exactly what the
  // merge gives back.
  const int boxesIdle = s.boxPool->_Pool.Count();
  const int moneyIdle = s.moneys->_stackMoney.Count();

  s.gman->MergeMotors();
  EXPECT_EQ(s.boxPool->_Pool.Count(), boxesIdle + 2);
  EXPECT_EQ(s.moneys->_stackMoney.Count(), moneyIdle + 1);
  // Returned items go to the end of the pool, while Carry takes from its front.
  EXPECT_EQ(s.boxPool->_Pool.back(), loading);
  EXPECT_EQ(s.moneys->_stackMoney.back(), money);
  // Runs past the moment when the merged motors are destroyed. An item still attached to its motor
  // would go with it.
  RunFor(*s.world, 1.5f);
  for (const Ref<GameObject>& item : {box, money, loading}) {
    ASSERT_TRUE(item.Valid());
    EXPECT_FALSE(item->IsActiveSelf());
    // Without this component the item no longer follows a stack point that has been destroyed.
    EXPECT_EQ(item->GetComponent<BallMovement>(), nullptr);
    EXPECT_EQ(item->GetTransform().GetParent(), nullptr);
    // Returned items are parked at the manager's own position, which the fixture sets away from
    // the origin.
    EXPECT_EQ(item->GetTransform().GetPosition(), s.gman->GetTransform().GetPosition());
  }
  EXPECT_EQ(s.failures.size(), 0u) << s.Failures();
}

TEST(GManagerTest, MergingTheWholeFleetStartsFromTheTemplateOnTheActivePath) {
  struct Case {
    float templateDistance;
    float expected;
  };
  // With no survivor to stand ahead of, the new motor starts at the template's distance. The
  // re-spacing then takes the greatest distance but not less than 0, so 7 stays 7 and -3 becomes
  // 0.
  for (const Case c : {Case{7.0f, 7.0f}, Case{-3.0f, 0.0f}}) {
    FleetScene s;
    s.templateDistance = c.templateDistance;
    s.prefs.SetInt("whichPath", 1);
    s.Build();
    s.gman->tutCount = 8;
    s.PlaceFleet({1, 1, 1}, {50, 35, 20});
    s.gman->MergeMotors();
    ASSERT_EQ(s.Fleet().Count(), 1);
    const Ref<GameObject> merged = s.Fleet()[0];
    EXPECT_EQ(s.Follower(merged).distanceTravelled, c.templateDistance);
    // There is no leader to copy the road from, so it has to come from the active path.
    EXPECT_EQ(s.Follower(merged).pathCreator, Ref<engine::PathCreator>(s.Road(1)));
    RunFor(*s.world, 0.05f);
    EXPECT_EQ(s.Level(merged), 2);
    EXPECT_EQ(s.Follower(merged).distanceTravelled, c.expected) << c.templateDistance;
  }
}

TEST(GManagerTest, MergeWithoutAGroupDoesNothing) {
  FleetScene s;
  s.Build();
  // Three motors share a level, but it is level 4, which has no next level to merge into.
  s.PlaceFleet({4, 4, 4, 1}, {60, 45, 30, 15});
  s.gman->MergeMotors();
  RunFor(*s.world, 0.1f);
  EXPECT_EQ(s.Fleet().Count(), 4);
  // No routine was started, so no re-spacing can follow later and move the motors.
  EXPECT_EQ(s.gman->RunningRoutineCount(), 0);
  EXPECT_EQ(s.prefs.GetFloat("MPS", -1.0f), 0.0f);
  EXPECT_EQ(s.Follower(s.Fleet()[3]).distanceTravelled, 15.0f);
}

// --- income -------------------------------------------------------------------------------------

TEST(GManagerTest, IncomeOnTheFirstPathOpensPointOneAndShowsAddPath) {
  FleetScene s;
  // Income level 2 gives 2.8 here; level 1 adds 1.4 per bought motor in the tests above.
  s.prefs.SetInt(Key::Button3_Level, 2);
  s.Build();
  s.gman->tutCount = 8;
  s.speedUp->cnt = true;
  s.gman->Income();
  EXPECT_TRUE(Active(s.deliveryPoints[1]));
  EXPECT_TRUE(s.deliveryPoints[1]->Child("ConfettiBlastRainbow").IsActiveSelf());
  EXPECT_EQ(s.prefs.GetInt("isDeliveryOpen10"), 1);
  // On path 0 a single income purchase completes the round, so the counter is back at 0 and the
  // panel switches to add path at once.
  EXPECT_EQ(s.prefs.GetInt("incomeCounter", -1), 0);
  EXPECT_EQ(s.prefs.GetInt("newBool"), 0);
  EXPECT_TRUE(Active(s.panel->upgrade4GameObject));
  EXPECT_FALSE(Active(s.panel->upgrade3GameObject));
  EXPECT_FLOAT_EQ(s.prefs.GetFloat("MPS"), 2.8f);
  EXPECT_FALSE(s.speedUp->cnt);
  EXPECT_EQ(s.prefs.GetInt("realIncomeCounter"), 1);
}

TEST(GManagerTest, IncomeOnALaterPathOpensTwoPointsBeforeShowingAddPath) {
  FleetScene s;
  s.prefs.SetInt("whichPath", 1);
  s.Build();
  s.gman->tutCount = 8;

  s.gman->Income();
  // Path 1 opens points 2 and 3, one per purchase. Point 1 belongs to path 0 and stays closed, as
  // no key opened it in this store.
  EXPECT_EQ(ActiveIndices(s.deliveryPoints), (std::vector<int>{0, 2}));
  EXPECT_EQ(s.prefs.GetInt("isDeliveryOpen20"), 1);
  EXPECT_EQ(s.prefs.GetInt("incomeCounter"), 1);
  // The counter ends each call at the number of the point just opened: 2 here and 3 after the
  // second call.
  EXPECT_EQ(s.prefs.GetInt("realIncomeCounter"), 2);
  EXPECT_TRUE(Active(s.panel->upgrade3GameObject));
  EXPECT_FALSE(Active(s.panel->upgrade4GameObject));

  s.gman->Income();
  EXPECT_EQ(ActiveIndices(s.deliveryPoints), (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(s.deliveryPoints[3]->Child("ConfettiBlastRainbow").IsActiveSelf());
  EXPECT_EQ(s.prefs.GetInt("isDeliveryOpen30"), 1);
  // The round of two is complete. The fallback of -1 shows that the 0 was really stored.
  EXPECT_EQ(s.prefs.GetInt("incomeCounter", -1), 0);
  EXPECT_EQ(s.prefs.GetInt("realIncomeCounter"), 3);
  EXPECT_EQ(s.prefs.GetInt("newBool"), 0);
  EXPECT_FALSE(Active(s.panel->upgrade3GameObject));
  EXPECT_TRUE(Active(s.panel->upgrade4GameObject));
  EXPECT_EQ(s.prefs.PendingCount(), 1u);  // only "MPS", written after the flush
}

// --- save and restore ---------------------------------------------------------------------------

TEST(GManagerTest, RestoredFleetStandsInSavedOrderThenTakesItsPlacesByLevel) {
  FleetScene s;
  s.prefs.SetInt("MotorsCount", 3);
  // MotorsCount says how many entries to read, and each MotorN holds the level of one motor in
  // fleet order.
  s.prefs.SetInt("Motor0", 2);
  s.prefs.SetInt("Motor1", 1);
  s.prefs.SetInt("Motor2", 2);
  s.prefs.SetFloat("MPS", 4.2f);
  s.Build();
  s.gman->SavedMotors();
  const List<Ref<GameObject>> fleet = s.Fleet();
  ASSERT_EQ(fleet.Count(), 3);
  EXPECT_EQ(s.Follower(fleet[0]).distanceTravelled, 0.0f);
  // Each further motor is placed 15 ahead of the one before, so the last saved entry leads at
  // first.
  EXPECT_EQ(s.Follower(fleet[1]).distanceTravelled, 15.0f);
  EXPECT_EQ(s.Follower(fleet[2]).distanceTravelled, 30.0f);
  EXPECT_EQ(ActiveChildren(fleet[1]), std::vector<int>{0});
  EXPECT_EQ(ActiveChildren(fleet[2]), std::vector<int>{1});
  EXPECT_EQ(s.MotorCountLabel(), "3/5");
  EXPECT_EQ(s.MpsLabel(), "$4/s");

  RunFor(*s.world, 0.05f);
  // Checked before the re-spacing, to show that the saved order really stands for a moment.
  EXPECT_EQ(s.Follower(fleet[2]).distanceTravelled, 30.0f);
  RunFor(*s.world, 0.1f);
  // The leader's 30 becomes the rear. The level-1 motor gets 30, and the level-2 motors get 45 and
  // 60, with the earlier fleet index in front.
  EXPECT_EQ(s.Follower(fleet[0]).distanceTravelled, 60.0f);
  EXPECT_EQ(s.Follower(fleet[2]).distanceTravelled, 45.0f);
  EXPECT_EQ(s.Follower(fleet[1]).distanceTravelled, 30.0f);
  EXPECT_EQ(s.failures.size(), 0u) << s.Failures();
}

// The panel tested the add-motor button against the empty fleet at start-up; the restore tests it
// again against the fleet it placed.
TEST(GManagerTest, ARestoredFleetRetestsTheAddMotorButton) {
  const struct {
    int motors;
    float money;
    bool interactable;
  } cases[] = {{5, 5000, false}, {4, 5000, true}, {4, 50, false}};
  // The limit on path 0 is 5 and the price 100. Row one fails on the limit, row three on the
  // money, and row two passes both.
  for (const auto& c : cases) {
    FleetScene s;
    s.prefs.SetInt("MotorsCount", c.motors);
    for (int i = 0; i < c.motors; ++i) s.prefs.SetInt("Motor" + std::to_string(i), 1);
    s.prefs.SetFloat(Key::Money, c.money);
    s.prefs.SetFloat(Key::Button1_Money, 100);
    s.Build();
    // Starts from the opposite of the expected state, so a restore that skips the test cannot pass
    // by luck.
    s.panel->upgrade1Button->interactable = !c.interactable;
    s.gman->SavedMotors();
    EXPECT_EQ(s.panel->upgrade1Button->interactable, c.interactable) << c.motors << " " << c.money;
    EXPECT_EQ(s.panel->upgrade1MoneyImage->color.w, c.interactable ? 1.0f : UpgradeSystemBaseManager::kDimmedAlpha)
        << c.motors;
    EXPECT_EQ(s.failures.size(), 0u) << s.Failures();
  }
}

TEST(GManagerTest, DamagedFleetEntriesPlaceNoMotor) {
  struct Case {
    const char* name;
    std::vector<int> saved;  // 0 stands for a missing key
    std::vector<int> levels;
    std::vector<float> distances;  // after the re-spacing
  };
  // Entries outside 1 to 4 are skipped and leave no gap. In the first row levels 2 and 1 stand at
  // 0 and 15; the leader's 15 becomes the rear, giving 30 and 15.
  const Case cases[] = {
      {"middle entries", {2, 0, 7, 1}, {2, 1}, {30, 15}},
      {"first entry", {9, 3}, {3}, {0}},
      {"negative", {-2, 4, 4}, {4, 4}, {30, 15}},
      // With no placeable entry the player starts with one level-1 motor, as a new game does.
      {"all", {5, 0}, {1}, {0}},
  };
  for (const Case& c : cases) {
    FleetScene s;
    s.prefs.SetInt("MotorsCount", static_cast<int>(c.saved.size()));
    // Motor0 is written in any case, because its absence would mean that there is no saved fleet
    // at all, which the next test covers.
    for (std::size_t i = 0; i < c.saved.size(); ++i)
      if (c.saved[i] != 0 || i == 0) s.prefs.SetInt("Motor" + std::to_string(i), c.saved[i]);
    s.Build();
    s.gman->SavedMotors();
    RunFor(*s.world, 0.15f);
    ASSERT_EQ(s.Fleet().Count(), static_cast<int>(c.levels.size())) << c.name;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      EXPECT_EQ(s.Level(s.Fleet()[i]), c.levels[i]) << c.name << " " << i;
      EXPECT_EQ(s.Follower(s.Fleet()[i]).distanceTravelled, c.distances[i]) << c.name << " " << i;
    }
    EXPECT_EQ(s.failures.size(), 0u) << c.name << s.Failures();
  }
}

TEST(GManagerTest, NoSavedFleetRestoresNothing) {
  FleetScene s;
  s.prefs.SetInt("MotorsCount", 2);  // without "Motor0" there is no saved fleet
  s.Build();
  s.gman->SavedMotors();
  RunFor(*s.world, 0.2f);
  EXPECT_TRUE(s.Fleet().empty());
}

TEST(GManagerTest, AShrunkenFleetSavesItsCountAndStaleEntriesAreNotReadBack) {
  FleetScene s;
  s.Build();
  s.gman->tutCount = 8;
  // Saving on pause and quit needs this flag; NothingIsSavedBeforePlayOrOnResume covers the case
  // without it.
  s.gman->isGameActive = true;
  s.PlaceFleet({1, 1, 1, 2, 2});
  s.world->SetPaused(true);
  s.world->SetPaused(false);
  EXPECT_EQ(s.prefs.GetInt("MotorsCount"), 5);
  // The three level-1 motors become one of level 2 behind the two others in the list, so the next
  // save writes 2, 2, 2.
  s.gman->MergeMotors();
  RunFor(*s.world, 0.1f);
  s.world->SetPaused(true);
  EXPECT_EQ(s.prefs.GetInt("MotorsCount"), 3);
  EXPECT_EQ(s.prefs.GetInt("Motor0"), 2);
  EXPECT_EQ(s.prefs.GetInt("Motor1"), 2);
  EXPECT_EQ(s.prefs.GetInt("Motor2"), 2);
  EXPECT_EQ(s.prefs.GetInt("Motor3"), 2);  // stale
  EXPECT_EQ(s.prefs.GetInt("Motor4"), 2);  // stale
  EXPECT_EQ(s.prefs.PendingCount(), 0u);

  s.Build();
  s.gman->SavedMotors();
  s.world->Step(kFrame);
  // Reading stops at the saved count. Going by which MotorN keys exist would bring back five
  // motors.
  EXPECT_EQ(s.Fleet().Count(), 3);
}

TEST(GManagerTest, NothingIsSavedBeforePlayOrOnResume) {
  FleetScene s;
  s.Build();
  // This scene leaves isGameActive unset, so neither the pause nor the quit may write the fleet.
  s.PlaceFleet({1, 2});
  s.world->SetPaused(true);
  s.world->SetPaused(false);
  s.world->Quit();
  EXPECT_FALSE(s.prefs.HasKey("MotorsCount"));
  EXPECT_FALSE(s.prefs.HasKey("Motor0"));

  FleetScene t;
  t.Build();
  t.gman->isGameActive = true;
  t.PlaceFleet({1});
  // Play is active here, which leaves the resume argument as the reason for not saving.
  t.gman->OnApplicationPause(false);
  EXPECT_FALSE(t.prefs.HasKey("MotorsCount"));
}

TEST(GManagerTest, SaveWritesThePathThatIsActiveExceptOnTheLast) {
  struct Case {
    int stored;
    int activeObject;
    int expected;
  };
  // The stored number is brought in line with the active path object, as in {1, 2, 2}. The
  // exception is {2, 3, 2}: with the last path active, the stored 2 is left alone.
  const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {3, 3, 3}, {2, 3, 2}};
  for (const Case& c : cases) {
    FleetScene s;
    s.prefs.SetInt("whichPath", c.stored);
    s.Build();
    s.gman->isGameActive = true;
    // Switches the objects without going through the manager, so that the stored number and the
    // active path can disagree.
    for (int k = 0; k < 4; ++k) s.paths[k]->SetActive(k == c.activeObject);
    s.world->Quit();
    EXPECT_EQ(s.prefs.GetInt("whichPath"), c.expected) << c.stored << "/" << c.activeObject;
    // An empty fleet is saved too: 0, not the fallback of -1.
    EXPECT_EQ(s.prefs.GetInt("MotorsCount", -1), 0);
  }
}

// --- the tutorial steps the fleet operations advance -----------------------------------------

TEST(GManagerTest, FleetOperationsAdvanceTheTutorialWhereItsStepExpectsThem) {
  enum class Op { AddMotor, Merge, Income, AddPath };
  struct Case {
    const char* name;
    Op op;
    int before;
    int after;      // the tutorial's own step change included
    int savedStep;  // "tutControl" afterwards
  };
  // The fixture stores step 8, so an 8 in the last column means that no other step was saved.
  // Merging at step 3 and adding a path at step 5 do save theirs, 4 and 6.
  const Case cases[] = {
      {"first add hides the hint", Op::AddMotor, 0, 1, 8},
      {"second add calls the tutorial", Op::AddMotor, 1, 3, 8},
      {"later adds leave it", Op::AddMotor, 2, 2, 8},
      {"merge at step 3", Op::Merge, 3, 4, 4},
      {"merge at another step", Op::Merge, 5, 5, 8},
      {"income at step 4", Op::Income, 4, 5, 8},
      {"income at another step", Op::Income, 6, 6, 8},
      {"add path at step 5", Op::AddPath, 5, 6, 6},
      {"add path at step 6 ends the tutorial", Op::AddPath, 6, 8, 8},
      {"add path after the end", Op::AddPath, 8, 8, 8},
  };
  for (const Case& c : cases) {
    FleetScene s;
    s.Build();
    // Three level-1 motors suit both fleet operations: they form a merge group and leave room
    // below the limit of 5 for an added motor.
    s.PlaceFleet({1, 1, 1});
    // Set after Build, which starts from the stored 8; the operation then meets exactly the step
    // under test.
    s.gman->tutCount = c.before;
    // Both hints are switched on first, since the fixture builds them hidden and a hint left alone
    // would look the same as one put away.
    s.panel->upgrade1GameObject->Child("TapTapAdd").SetActive(true);
    s.panel->upgrade4GameObject->Child("TapTapAddPath").SetActive(true);
    switch (c.op) {
      case Op::AddMotor: s.gman->AddMotor(); break;
      case Op::Merge: s.gman->MergeMotors(); break;
      case Op::Income: s.gman->Income(); break;
      case Op::AddPath: s.gman->AddPath(true); break;
    }
    RunFor(*s.world, 0.05f);
    EXPECT_EQ(s.gman->tutCount, c.after) << c.name;
    EXPECT_EQ(s.prefs.GetInt("tutControl"), c.savedStep) << c.name;
    if (c.op == Op::AddMotor) {
      // The hint goes at steps 0 and 1 and stays on from step 2, where adding a motor no longer
      // concerns the tutorial.
      EXPECT_EQ(s.panel->upgrade1GameObject->Child("TapTapAdd").IsActiveSelf(), c.before > 1) << c.name;
    }
    if (c.op == Op::AddPath) {
      EXPECT_EQ(s.panel->upgrade4GameObject->Child("TapTapAddPath").IsActiveSelf(), c.before > 6) << c.name;
      // The camera slide belongs to the add path at step 6 alone; steps 5 and 8 must not start it.
      EXPECT_EQ(s.tutorial->GetGameObject().Child("TutSlideCamera").IsActiveSelf(), c.before == 6) << c.name;
    }
    EXPECT_EQ(s.failures.size(), 0u) << c.name << "\n" << s.Failures();
  }
}

TEST(GManagerTest, DumpShowsTheFleetWithItsCargo) {
  FleetScene s;
  s.Build();
  s.gman->isGameActive = true;
  s.PlaceFleet({2, 1}, {30, 15});
  s.Carry(s.Fleet()[0], false);
  s.Carry(s.Fleet()[0], true);
  nlohmann::json out;
  s.gman->Dump(out);
  EXPECT_EQ(out["maxMotor"], 5);
  EXPECT_EQ(out["isGameActive"], true);
  EXPECT_EQ(out["whichPath"], 0);
  ASSERT_EQ(out["fleet"].size(), 2u);
  EXPECT_EQ(out["fleet"][0]["level"], 2);
  EXPECT_EQ(out["fleet"][0]["distance"], 30.0f);
  // Cargo is listed in the order it was loaded, and the kind of each item is told apart by name.
  EXPECT_EQ(out["fleet"][0]["cargo"], nlohmann::json({"box", "money"}));
  // A motor without cargo gives an empty array rather than null, so a reader can loop over it
  // without a check.
  EXPECT_EQ(out["fleet"][1]["cargo"], nlohmann::json::array());
}

}  // namespace
