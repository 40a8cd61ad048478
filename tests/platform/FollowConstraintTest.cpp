// Tests for FollowConstraint: following with an offset in the source's axes, weight blends, the
// cases that leave the object alone, source bookkeeping and errors, chains and clones.
#include "platform/FollowConstraint.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

// Compares one axis at a time, so a failure shows which coordinate is off. The tolerance is
// absolute and leaves room for rounding when an offset is turned by a quaternion.
void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// SetPosition runs after parenting and takes world coordinates, so a given parent would not shift
// the result. The World owns the object; the returned reference lasts only until it is destroyed.
GameObject& MakeAt(World& w, const char* name, glm::vec3 position, Transform* parent = nullptr) {
  GameObject& o = w.CreateObject(name, parent);
  o.GetTransform().SetPosition(position);
  return o;
}

// `follower` follows `leader` one unit ahead along the leader's forward, the way the runner's
// chain links its platforms.
FollowConstraint& Link(GameObject& follower, GameObject& leader) {
  FollowConstraint& c = follower.AddComponent<FollowConstraint>();
  const int index = c.AddSource({Ref<Transform>(leader.GetTransform()), 1.0f});
  // The offset belongs to the source at this index, not to the constraint as a whole, and is read
  // in that source's axes. With the leader turned 90 degrees about y, (0, 0, 1) becomes (1, 0, 0)
  // in the world.
  c.SetTranslationOffset(index, {0, 0, 1});
  // This switch is separate from the component's enabled flag. Either one being off leaves the
  // follower where it is, as the table of cases below checks.
  c.SetActive(true);
  return c;
}

TEST(FollowConstraintTest, FollowsAMovingSourceOneUnitAheadAlongItsForward) {
  World w;
  GameObject& leader = MakeAt(w, "Leader", {1, 0, 0});
  leader.GetTransform().SetEulerAngles({0, 90, 0});  // forward is +x
  // A start far from the target on all three axes, so an axis the constraint failed to write would
  // show as -7.
  GameObject& follower = MakeAt(w, "Follower", {-7, -7, -7});
  FollowConstraint& c = Link(follower, leader);
  w.Step(kFrame);
  // The leader at (1, 0, 0) plus its forward, +x, gives (2, 0, 0).
  ExpectVec(follower.GetTransform().GetPosition(), {2, 0, 0});
  EXPECT_EQ(follower.GetTransform().GetRotation(), glm::quat(1, 0, 0, 0));  // rotation is off by default

  leader.GetTransform().SetPositionAndRotation({5, 1, 5}, math::Euler({0, 180, 0}));
  w.Step(kFrame);
  // At 180 degrees forward is -z, so (5, 1, 5) becomes (5, 1, 4). The follower has to pick up the
  // new rotation as well as the new position.
  ExpectVec(follower.GetTransform().GetPosition(), {5, 1, 4});

  // With rotation constrained the follower also turns with the leader, plus its rotation offset.
  for (bool& axis : c.constrainRotation) axis = true;
  c.SetRotationOffset(0, {0, 90, 0});
  w.Step(kFrame);
  // The leader's 180 degrees plus the offset's 90 make 270. The check takes the angle between the
  // two rotations, with a tolerance, instead of comparing quaternion components exactly.
  EXPECT_LT(math::Angle(follower.GetTransform().GetRotation(), math::Euler({0, 270, 0})), 1e-3f);
  EXPECT_EQ(c.GetRotationOffset(0), glm::vec3(0, 90, 0));
}

TEST(FollowConstraintTest, WeightsBlendTheSources) {
  World w;
  GameObject& a = MakeAt(w, "A", {0, 0, 0});
  GameObject& b = MakeAt(w, "B", {4, 8, 0});
  GameObject& follower = MakeAt(w, "Follower", {0, 0, 0});
  FollowConstraint& c = follower.AddComponent<FollowConstraint>();
  c.AddSource({Ref<Transform>(a.GetTransform()), 1.0f});
  EXPECT_EQ(c.AddSource({Ref<Transform>(b.GetTransform()), 3.0f}), 1);
  // Only source 0 gets an offset, so the result shows whether offsets are weighted along with
  // their sources.
  c.SetTranslationOffset(0, {0, 0, 4});
  c.constraintActive = true;
  w.Step(kFrame);
  // Each source gives its own target, which is then averaged by weight: (1 * (0, 0, 4) + 3 * (4,
  // 8, 0)) / 4 = (3, 6, 1). An offset added after the blend would leave z at 4.
  ExpectVec(follower.GetTransform().GetPosition(), {3, 6, 1});

  // Turned both ways by 45 degrees about y, the blend faces straight ahead.
  for (bool& axis : c.constrainRotation) axis = true;
  a.GetTransform().SetEulerAngles({0, -45, 0});
  b.GetTransform().SetEulerAngles({0, 45, 0});
  c.SetSource(0, {Ref<Transform>(a.GetTransform()), 1.0f});
  // B drops from weight 3 to 1. With the old weight the blend would lean towards its +45 degrees
  // instead of cancelling out at 0.
  c.SetSource(1, {Ref<Transform>(b.GetTransform()), 1.0f});
  w.Step(kFrame);
  EXPECT_LT(math::Angle(follower.GetTransform().GetRotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
  EXPECT_EQ(c.GetTranslationOffset(0), glm::vec3(0, 0, 4));  // SetSource keeps the offsets
}

// Leader at (2, 3, 4) facing +z; an acting constraint puts the follower at (2, 3, 5).
TEST(FollowConstraintTest, WhatMovesTheFollowerAndWhatLeavesItAlone) {
  struct Case {
    const char* what;
    // Runs after the constraint is linked and before the first step. Null means the setup is left
    // as it is, so the loop tests it before calling.
    std::function<void(World&, GameObject& leader, FollowConstraint&)> change;
    glm::vec3 expected;
  };
  // Differs from the acting target (2, 3, 5) on every axis, so the partly constrained cases show
  // exactly which coordinates were written.
  const glm::vec3 stays{-1, -1, -1};
  const std::vector<Case> cases = {
      {"active", nullptr, {2, 3, 5}},
      {"inactive constraint", [](World&, GameObject&, FollowConstraint& c) { c.SetActive(false); }, stays},
      {"disabled component", [](World&, GameObject&, FollowConstraint& c) { c.SetEnabled(false); }, stays},
      {"inactive object", [](World&, GameObject&, FollowConstraint& c) { c.GetGameObject().SetActive(false); }, stays},
      {"source removed", [](World&, GameObject&, FollowConstraint& c) { c.RemoveSource(0); }, stays},
      {"leader destroyed", [](World& w, GameObject& leader, FollowConstraint&) { w.DestroyImmediate(leader); }, stays},
      {"zero weight",
       [](World&, GameObject& leader, FollowConstraint& c) {
         // The only weight is now 0, so there is no total to divide by; the follower must keep its
         // place rather than jump to the origin or turn into NaN.
         c.SetSource(0, {Ref<Transform>(leader.GetTransform()), 0.0f});
       },
       stays},
      {"x left free", [](World&, GameObject&, FollowConstraint& c) { c.constrainTranslation[0] = false; }, {-1, 3, 5}},
      {"only y constrained",
       [](World&, GameObject&, FollowConstraint& c) { c.constrainTranslation[0] = c.constrainTranslation[2] = false; },
       {-1, 3, -1}},
      {"a destroyed second source is skipped",
       [](World& w, GameObject&, FollowConstraint& c) {
         // Neither the position nor the weight of the dead source may count. If its weight of 5
         // stayed in the total, the result would be a sixth of (2, 3, 5).
         GameObject& other = MakeAt(w, "Other", {100, 100, 100});
         c.AddSource({Ref<Transform>(other.GetTransform()), 5.0f});
         w.DestroyImmediate(other);
       },
       {2, 3, 5}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    World w;
    GameObject& leader = MakeAt(w, "Leader", {2, 3, 4});
    GameObject& follower = MakeAt(w, "Follower", stays);
    FollowConstraint& c = Link(follower, leader);
    if (k.change) k.change(w, leader, c);
    w.Step(kFrame);
    w.Step(kFrame);
    ExpectVec(follower.GetTransform().GetPosition(), k.expected);
    // The World catches and counts exceptions from callbacks, so a constraint that threw would
    // also leave the follower in place. This check tells the two apart.
    EXPECT_EQ(w.FailureCount(), 0u);
  }
}

TEST(FollowConstraintTest, StaysWhereItWasWhenTheLeaderIsDestroyed) {
  World w;
  GameObject& leader = MakeAt(w, "Leader", {0, 0, 0});
  GameObject& follower = MakeAt(w, "Follower", {0, 0, 0});
  Link(follower, leader);
  leader.GetTransform().SetPosition({3, 0, 0});
  w.Step(kFrame);
  w.Destroy(leader);
  w.Step(kFrame);  // the leader goes at the end of this frame
  w.Step(kFrame);
  // The last followed position, (3, 0, 0) plus one along z, is kept: losing the source neither
  // resets the follower nor sends it back to its start.
  ExpectVec(follower.GetTransform().GetPosition(), {3, 0, 1});
  EXPECT_EQ(w.FailureCount(), 0u);
}

TEST(FollowConstraintTest, SourceListRenumbersAndRejectsBadIndices) {
  World w;
  GameObject& a = w.CreateObject("A");
  GameObject& b = w.CreateObject("B");
  FollowConstraint& c = w.CreateObject("Platform").AddComponent<FollowConstraint>();
  c.AddSource({Ref<Transform>(a.GetTransform()), 1.0f});
  c.AddSource({Ref<Transform>(b.GetTransform()), 0.5f});
  c.SetTranslationOffset(1, {0, 2, 0});
  // Source 1 moves down to index 0 and must take its weight and its offset with it; the checks
  // below read all of them at the new index.
  c.RemoveSource(0);
  ASSERT_EQ(c.SourceCount(), 1);
  EXPECT_EQ(c.GetSource(0).sourceTransform, &b.GetTransform());
  EXPECT_EQ(c.GetSource(0).weight, 0.5f);
  EXPECT_EQ(c.GetTranslationOffset(0), glm::vec3(0, 2, 0));

  // One source is left, so 0 is the only valid index. Each call must throw without changing the
  // list, or the later calls would run against a different count.
  const std::vector<std::function<void()>> badCalls = {
      [&] { c.RemoveSource(1); },
      [&] { c.RemoveSource(-1); },
      [&] { c.GetSource(3); },
      [&] { c.SetSource(1, {}); },
      [&] { c.SetTranslationOffset(1, {}); },
      [&] { c.GetTranslationOffset(-2); },
      [&] { c.SetRotationOffset(1, {}); },
      [&] { c.GetRotationOffset(1); },
  };
  for (std::size_t i = 0; i < badCalls.size(); ++i) {
    SCOPED_TRACE(i);
    // Caught by hand because the message is checked too: it has to name the object, in quotes. An
    // exception of another type escapes the handler and fails the test.
    try {
      badCalls[i]();
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find("\"Platform\""), std::string::npos) << e.what();
    }
  }
  c.RemoveSource(0);
  EXPECT_EQ(c.SourceCount(), 0);
  EXPECT_THROW(c.RemoveSource(0), std::out_of_range);
}

TEST(FollowConstraintTest, ChainSettlesInOneFrameWhateverOrderItWasMadeIn) {
  World w;
  // The far end is made first, so it would otherwise be evaluated before the link it follows.
  GameObject& third = MakeAt(w, "Third", {0, 0, 0});
  GameObject& second = MakeAt(w, "Second", {0, 0, 0});
  GameObject& player = MakeAt(w, "Player", {0, 0, 0});
  Link(third, second);
  Link(second, player);
  w.Step(kFrame);
  player.GetTransform().SetPosition({1, 0, 10});
  w.Step(kFrame);
  ExpectVec(second.GetTransform().GetPosition(), {1, 0, 11});
  // If Third had read Second before it moved, it would still be at (0, 0, 2) from the first step.
  ExpectVec(third.GetTransform().GetPosition(), {1, 0, 12});

  // A loop of constraints ends instead of recursing forever.
  Link(player, third);
  // Player now follows Third, which follows Second, which follows Player. Only an orderly end is
  // required here; where the three come to rest is not checked.
  w.Step(kFrame);
  EXPECT_EQ(w.FailureCount(), 0u);
}

TEST(FollowConstraintTest, CloneFollowsTheCopyOfItsLeader) {
  World w;
  GameObject& templ = w.CreateTemplate("Pair");
  GameObject& leader = w.CreateObject("Leader", &templ.GetTransform());
  GameObject& follower = w.CreateObject("Follower", &templ.GetTransform());
  Link(follower, leader).constrainTranslation[1] = false;
  GameObject& copy = w.Instantiate(templ, {10, 0, 0}, glm::quat(1, 0, 0, 0));
  w.Step(kFrame);
  // The copied constraint must point at the copied leader, at (10, 0, 0). A source still naming
  // the template's leader at the origin would give (0, 0, 1).
  ExpectVec(copy.Child("Follower").GetTransform().GetPosition(), {10, 0, 1});
  ExpectVec(follower.GetTransform().GetPosition(), {0, 0, 0});  // the template stays inert

  nlohmann::json dump;
  copy.Child("Follower").GetComponentChecked<FollowConstraint>().Dump(dump);
  EXPECT_EQ(dump["constraintActive"], true);
  EXPECT_EQ(dump["sourceCount"], 1);
}

}  // namespace
