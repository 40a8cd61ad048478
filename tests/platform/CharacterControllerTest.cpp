// Tests for CharacterController: moves stopped by solid colliders (box, sphere, turned box, thin
// wall), sliding, what does not block, landing and the grounded flag, step climbing, velocity.
#include "platform/CharacterController.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/SphereCollider.h"

namespace {

using namespace engine;

constexpr float kContact = 1e-4f;  // how close to touching a stopped character ends up

// An axis-aligned solid box given by its center and full size.
BoxCollider& AddBox(World& w, const char* name, glm::vec3 center, glm::vec3 size, Transform* parent = nullptr) {
  GameObject& o = w.CreateObject(name, parent);
  o.GetTransform().SetPosition(center);
  BoxCollider& b = o.AddComponent<BoxCollider>();
  b.size = size;
  return b;
}

// The character: a 1 × 2 × 1 box whose feet are at the object's position.
struct Scene {
  World world;
  GameObject* player = nullptr;
  CharacterController* mover = nullptr;

  explicit Scene(glm::vec3 start = {0, 0, 0}) {
    player = &world.CreateObject("Player");
    player->GetTransform().SetPosition(start);
    mover = &player->AddComponent<CharacterController>();
    mover->center = {0, 1, 0};
  }
  glm::vec3 Position() const { return player->GetTransform().GetPosition(); }
  // A floor whose top is at y = top.
  void AddFloor(float top = 0) { AddBox(world, "Floor", {0, top - 0.5f, 0}, {40, 1, 40}); }
};

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CharacterControllerTest, MovesFreelyWithNothingInTheWay) {
  Scene s({1, 2, 3});
  s.world.time.deltaTime = 0.5f;
  s.mover->Move({0.5f, -0.25f, 2});
  EXPECT_EQ(s.Position(), glm::vec3(1.5f, 1.75f, 5));
  EXPECT_EQ(s.mover->Velocity(), glm::vec3(1, -0.5f, 4));
  EXPECT_FALSE(s.mover->IsGrounded());
}

// The character starts at the origin and moves (3, 0, 1): along x it meets whatever each case puts
// there, and z always slides on.
TEST(CharacterControllerTest, SolidsStopTheMoveAlongXWhileZSlides) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> build;
    float expectedX;
  };
  const std::vector<Case> cases = {
      {"wall face at x = 2",
       [](Scene& s) {
         AddBox(s.world, "Wall", {2.5f, 1, 0}, {1, 4, 10});
       },
       1.5f},
      {"ball touching x = 2",
       [](Scene& s) {
         s.world.CreateObject("Ball").AddComponent<SphereCollider>().radius = 1;
         s.world.Find("Ball")->GetTransform().SetPosition({3, 1, 0});
       },
       1.5f},
      {"box turned 45 degrees: its edge at x = 3 - sqrt(0.5)",
       [](Scene& s) {
         BoxCollider& b = AddBox(s.world, "Post", {3, 1, 0}, {1, 4, 1});
         b.GetTransform().SetEulerAngles({0, 45, 0});
       },
       2.5f - std::sqrt(0.5f)},
      {"wall thinner than the move's step is not tunnelled through",
       [](Scene& s) {
         AddBox(s.world, "Foil", {2.01f, 1, 0}, {0.02f, 4, 10});
       },
       1.5f},
      {"trigger does not block",
       [](Scene& s) {
         AddBox(s.world, "Zone", {2.5f, 1, 0}, {1, 4, 10}).isTrigger = true;
       },
       3},
      {"own child does not block",
       [](Scene& s) {
         AddBox(s.world, "Shield", {2.5f, 1, 0}, {1, 4, 10}, &s.player->GetTransform());
       },
       3},
      {"collider on the character itself does not block",
       [](Scene& s) {
         s.player->AddComponent<BoxCollider>().size = {10, 10, 10};
       },
       3},
      {"disabled collider does not block",
       [](Scene& s) {
         AddBox(s.world, "Wall", {2.5f, 1, 0}, {1, 4, 10}).SetEnabled(false);
       },
       3},
      {"collider on an inactive object does not block",
       [](Scene& s) {
         AddBox(s.world, "Wall", {2.5f, 1, 0}, {1, 4, 10}).GetGameObject().SetActive(false);
       },
       3},
      {"wall above the character's head does not block",
       [](Scene& s) {
         AddBox(s.world, "Beam", {2.5f, 3, 0}, {1, 1, 10});
       },
       3},
      {"solid the character starts deep inside lets it out",
       [](Scene& s) {
         AddBox(s.world, "Rock", {0, 1, 0}, {3, 3, 3});
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    c.build(s);
    s.mover->Move({3, 0, 1});
    ExpectVec(s.Position(), {c.expectedX, 0, 1}, kContact);
  }
}

TEST(CharacterControllerTest, SlidesAlongAWallItLeansOn) {
  Scene s;
  AddBox(s.world, "Wall", {2.5f, 1, 0}, {1, 4, 10});
  s.mover->Move({5, 0, 0});
  const float x = s.Position().x;
  EXPECT_NEAR(x, 1.5f, kContact);
  for (int i = 0; i < 10; ++i) s.mover->Move({0.2f, 0, 0.3f});
  EXPECT_NEAR(s.Position().x, x, kContact);
  EXPECT_NEAR(s.Position().z, 3, kContact);
}

TEST(CharacterControllerTest, FallingOntoAFloorStopsOnItsTopAndSetsGrounded) {
  Scene s({0, 3, 0});
  s.AddFloor(0.25f);
  s.world.time.deltaTime = 0.5f;
  s.mover->Move({0, -5, 0});
  EXPECT_NEAR(s.Position().y, 0.25f, kContact);
  EXPECT_TRUE(s.mover->IsGrounded());
  EXPECT_NEAR(s.mover->Velocity().y, -5.5f, 1e-3f);  // what it moved, not what was asked

  nlohmann::json dump;
  s.mover->Dump(dump);
  EXPECT_EQ(dump["isGrounded"], true);

  // Walking with gravity pulling for many frames neither sinks nor sticks, and stays grounded.
  for (int i = 0; i < 200; ++i) {
    s.mover->Move({0.05f, -0.2f, 0.02f});
    ASSERT_TRUE(s.mover->IsGrounded()) << "frame " << i;
  }
  ExpectVec(s.Position(), {10, 0.25f, 4}, 1e-3f);

  // A level move still finds the floor just below; going up leaves it.
  s.mover->Move({0.1f, 0, 0});
  EXPECT_TRUE(s.mover->IsGrounded());
  s.mover->Move({0, 1, 0});
  EXPECT_FALSE(s.mover->IsGrounded());
  EXPECT_NEAR(s.Position().y, 1.25f, kContact);
  // Hitting a ceiling is not being grounded.
  AddBox(s.world, "Ceiling", {10, 4.25f + 0.5f, 4}, {4, 1, 4});
  s.mover->Move({0, 5, 0});
  EXPECT_NEAR(s.Position().y, 2.25f, kContact);
  EXPECT_FALSE(s.mover->IsGrounded());
}

TEST(CharacterControllerTest, GroundedCharacterClimbsLowStepsOnly) {
  struct Case {
    float stepHeight;
    float stepOffset;
    float expectedX, expectedY;
  };
  const std::vector<Case> cases = {
      {0.2f, 0.3f, 3, 0.2f},  // low enough: climbs on and goes the whole way
      {0.5f, 0.3f, 1.5f, 0},  // too high: stopped at its face
      {0.2f, 0.0f, 1.5f, 0},  // climbing turned off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.stepHeight << ", stepOffset " << c.stepOffset);
    Scene s({0, 1, 0});
    s.AddFloor();
    AddBox(s.world, "Step", {5, c.stepHeight * 0.5f, 0}, {6, c.stepHeight, 4});
    s.mover->stepOffset = c.stepOffset;
    s.mover->Move({0, -2, 0});
    ASSERT_TRUE(s.mover->IsGrounded());
    s.mover->Move({3, -0.1f, 0});
    ExpectVec(s.Position(), {c.expectedX, c.expectedY, 0}, kContact);
  }
}

TEST(CharacterControllerTest, NonFiniteDisplacementThrowsAndLeavesTheObject) {
  Scene s({1, 1, 1});
  EXPECT_THROW(s.mover->Move({std::numeric_limits<float>::quiet_NaN(), 0, 0}), std::invalid_argument);
  EXPECT_THROW(s.mover->Move({0, std::numeric_limits<float>::infinity(), 0}), std::invalid_argument);
  EXPECT_EQ(s.Position(), glm::vec3(1, 1, 1));
}

}  // namespace
