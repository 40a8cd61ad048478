// Tests of a delivery point's customer queue: filling and lining up, the open flag, serving the
// top ground package every 0.8 s, the leaving customer and the ground-stack lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DeliveryFixtures.h"
#include "platform/MathUtil.h"
#include "platform/Prefs.h"

namespace {

using namespace deliverytest;

// Show puts this material on a package, and the serving test later expects it on the customer's
// box and body, so equality there proves that the colour was handed on.
const engine::Material kGreen = Colour("Green", {0, 1, 0, 1});

// One delivery point with its counter, left one frame after start-up. Tests put packages on the
// ground with Show, advance the world, and measure times from startedAt.
struct QueueScene {
  FailureLog failures;
  World world;
  Ref<DeliveryCount> counter;
  Ref<GManager> gman;
  DeliveryParts point;
  double startedAt = 0;

  // The package count sets how many ground children exist, so Show and Package may only be given
  // an index below it.
  explicit QueueScene(int id = 0, int packages = 4) {
    // Attached before any content is built, so failures raised during start-up are collected too.
    failures.Attach(world);
    world.BuildContent([&](World& w) {
      counter = AddCounter(w);
      gman = AddFleetManager(w);
      point = AddDeliveryPoint(w, "Delivery", id, glm::vec3(100.0f, 0.0f, 0.0f), packages, 4, true);
    });
    world.Step(kFrame);  // start-up of everything
    // Read after the first step, so that delays such as 0.7 s and the 0.8 s ticks are counted from
    // the frame in which start-up ran.
    startedAt = world.time.time;
    // The fleet manager was only needed to be found; without its scene it would fail every frame.
    gman->SetEnabled(false);
  }
  SiraControl& Sira() const { return *point.sira; }
  GameObject& Package(int k) const { return point.ground->Child(k); }
  // Puts a package on the ground by hand. Both marks are needed: the active flag makes the ground
  // lookup find it, and the groundBoxes entry marks the child as reserved.
  void Show(int k, const engine::Material& colour) {
    Package(k).GetComponentChecked<engine::MeshRenderer>().material = colour;
    Package(k).SetActive(true);
    Sira().groundBoxes.push_back(Ref<GameObject>(Package(k)));
  }
  // Reads the animator value the tests use as customer state: 1 while walking to a slot, 0 when
  // standing there, 2 once served and leaving.
  static int Control(const GameObject& customer) {
    return customer.GetComponentChecked<engine::Animator>().GetInteger("Control");
  }
};

TEST(SiraControlTest, StartUpClonesEightCustomersOverSevenTenthsAndLinesThemUp) {
  QueueScene s;
  // Asserted rather than expected, because the next line indexes the list and an empty queue has
  // no element 0.
  ASSERT_EQ(s.Sira()._Human.Count(), 1) << "the first customer comes at start-up";
  const GameObject& first = *s.Sira()._Human[0];
  const glm::vec3 start = s.point.point->Child("StartPoint").GetTransform().GetPosition();
  EXPECT_EQ(first.GetTransform().GetPosition(), start);
  // Only the yaw of refRot is applied. The angle between the rotations is compared, which leaves
  // room for rounding.
  EXPECT_LT(engine::math::Angle(first.GetTransform().GetRotation(),
                                engine::math::Euler(glm::vec3(0.0f, s.Sira().refRot.y, 0.0f))),
            1e-3f);

  // One customer exists at start-up and seven more follow 0.1 s apart, which puts the eighth at 7
  // x 0.1 = 0.7 s.
  const double eighth = StepUntil(s.world, [&] { return s.Sira()._Human.Count() == 8; });
  EXPECT_NEAR(eighth - s.startedAt, 0.7, kFrame);

  // From 0.8 s on each customer walks to its slot (Control 1) and stands there (Control 0).
  RunFor(s.world, 0.12f);
  EXPECT_EQ(QueueScene::Control(*s.Sira()._Human[0]), 1);
  // This ends about 1.8 s after start-up, past the tick at 1.6 s. With nothing on the ground that
  // tick must not shorten the queue.
  RunFor(s.world, 1.0f);
  EXPECT_EQ(s.Sira()._Human.Count(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const GameObject& customer = *s.Sira()._Human[i];
    EXPECT_NEAR(glm::distance(customer.GetTransform().GetPosition(), s.Sira().refPos[i]->GetPosition()), 0.0f, 1e-3f);
    EXPECT_EQ(QueueScene::Control(customer), 0);
  }
  EXPECT_EQ(s.failures.Ours(), "");
}

TEST(SiraControlTest, TheFirstPointIsAlwaysOpenAndTheOthersAreCreatedClosed) {
  struct Case {
    int id;
    int stored;  // -1: key absent
    int expected;
  };
  // Point 0 ends up as 1 even over a stored 0. Another point gets 0 only when its key is absent; a
  // stored 0 or 1 is kept.
  const Case cases[] = {{0, -1, 1}, {0, 0, 1}, {3, -1, 0}, {3, 1, 1}, {3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("isDeliveryOpen" + std::to_string(c.id) + " stored " + std::to_string(c.stored));
    World world;
    const std::string key = "isDeliveryOpen" + std::to_string(c.id);
    if (c.stored >= 0) world.prefs().SetInt(key, c.stored);
    world.BuildContent([&](World& w) {
      AddCounter(w);
      AddFleetManager(w);
      AddDeliveryPoint(w, "Delivery", c.id, glm::vec3(0.0f), 2, 2, true);
    });
    world.Step(kFrame);
    // The default of -1 matches no expected value, so a key that was never written fails here and
    // can't pass for a closed point.
    EXPECT_EQ(world.prefs().GetInt(key, -1), c.expected);
  }
}

TEST(SiraControlTest, TheHeadCustomerTakesTheGroundPackageAtTheNextTickAndLeaves) {
  QueueScene s;
  RunFor(s.world, 1.7f);  // full queue, lined up, one empty tick behind us
  ASSERT_EQ(s.Sira()._Human.Count(), 8);
  // These references are taken now because serving removes the head from _Human. Holding one also
  // lets the test see later, through Valid, when the customer is destroyed.
  Ref<GameObject> head = s.Sira()._Human[0];
  Ref<GameObject> second = s.Sira()._Human[1];
  s.Show(2, kGreen);

  const double served = StepUntil(s.world, [&] { return !s.Package(2).IsActiveSelf(); });
  // With a package shown at 1.7 s the next tick is due at 2.4 s, and 2.4 / 0.8 = 3. The distance
  // from a whole number may be one frame, expressed in ticks.
  const double ticks = (served - s.startedAt) / 0.8;
  EXPECT_NEAR(ticks, std::round(ticks), kFrame / 0.8) << "serving happens on the 0.8 s ticks";
  EXPECT_TRUE(s.Sira().groundBoxes.empty());
  EXPECT_EQ(QueueScene::Control(*head), 2);
  EXPECT_TRUE(head->Child("box").IsActiveSelf());
  EXPECT_EQ(head->Child("box").Child("Box").GetComponentChecked<engine::MeshRenderer>().material, kGreen);
  EXPECT_EQ(head->Child("StickMan2").GetComponentChecked<engine::SkinnedMeshRenderer>().material, kGreen);
  EXPECT_FALSE(s.Sira()._Human.Contains(head));
  // The list has already moved up when the package disappears; only the walk to the new slot takes
  // more time.
  EXPECT_EQ(s.Sira()._Human[0], second);

  // The queue refills with one new clone and everybody steps up a slot.
  RunFor(s.world, 0.5f);
  EXPECT_EQ(s.Sira()._Human.Count(), 8);
  EXPECT_NEAR(glm::distance(second->GetTransform().GetPosition(), s.Sira().refPos[0]->GetPosition()), 0.0f, 1e-3f);

  const double counted = StepUntil(s.world, [&] { return s.counter->boxCount == 1.0f; });
  // The package is counted 1.7 s after serving, not at the tick itself. Two frames are allowed
  // because both moments are only noticed at frame granularity.
  EXPECT_NEAR(counted - served, 1.7, 2 * kFrame);
  EXPECT_EQ(s.world.prefs().GetFloat("deliveredBoxes"), 1.0f);
  const double gone = StepUntil(s.world, [&] { return !head.Valid(); });
  // The customer outlives its count by 2 s: 3.7 - 1.7.
  EXPECT_NEAR(gone - served, 3.7, 2 * kFrame);
  EXPECT_EQ(s.failures.Ours(), "");
}

TEST(SiraControlTest, ShownPackagesAreTakenOnePerTickHighestChildFirst) {
  QueueScene s;
  RunFor(s.world, 1.7f);
  s.Show(0, Colour("A", {1, 0, 0, 1}));
  s.Show(1, Colour("B", {0, 1, 0, 1}));
  s.Show(3, Colour("C", {0, 0, 1, 1}));

  std::vector<int> order;
  std::vector<double> when;
  for (int taken = 0; taken < 3; ++taken) {
    // Children already in order stay hidden, so they are skipped; otherwise the second wait would
    // report the first package again.
    when.push_back(StepUntil(s.world, [&] {
      for (int k : {0, 1, 3})
        if (!s.Package(k).IsActiveSelf() && std::find(order.begin(), order.end(), k) == order.end()) {
          order.push_back(k);
          return true;
        }
      return false;
    }));
  }
  EXPECT_EQ(order, (std::vector<int>{3, 1, 0}));
  EXPECT_NEAR(when[1] - when[0], 0.8, kFrame);
  EXPECT_NEAR(when[2] - when[1], 0.8, kFrame);
  // Long enough for the last package, whose count comes 1.7 s after it is taken, and for the queue
  // to fill up again.
  RunFor(s.world, 4.0f);
  EXPECT_FLOAT_EQ(s.counter->boxCount, 3.0f);
  EXPECT_EQ(s.Sira()._Human.Count(), 8);
}

// No time passes after the scene is built, so the queue takes nothing and the lookups see just
// what the test sets up.
TEST(SiraControlTest, GroundLookupsReserveFromTheFirstChildAndShowReservedOnes) {
  QueueScene s(0, 3);
  SiraControl& sira = s.Sira();
  EXPECT_FALSE(sira.GetPackageFromGround().Valid());
  EXPECT_EQ(sira.GetAvailablePacket().Get(), &s.Package(0));

  // Reserving children 0 and 2 leaves a gap, which shows that the search returns the first
  // unreserved child and not the one after the last reservation.
  sira.groundBoxes.push_back(Ref<GameObject>(s.Package(0)));
  sira.groundBoxes.push_back(Ref<GameObject>(s.Package(2)));
  EXPECT_EQ(sira.GetAvailablePacket().Get(), &s.Package(1));
  // One call shows a single reserved package, here child 0, while child 2 stays reserved but
  // hidden.
  sira.ReleasePackageToGround();
  EXPECT_TRUE(s.Package(0).IsActiveSelf());
  EXPECT_FALSE(s.Package(2).IsActiveSelf());
  EXPECT_EQ(sira.GetPackageFromGround().Get(), &s.Package(0));

  sira.groundBoxes.push_back(Ref<GameObject>(s.Package(1)));
  // Reservation alone decides this: children 1 and 2 are still hidden, yet with all three reserved
  // the result is an invalid reference.
  EXPECT_FALSE(sira.GetAvailablePacket().Valid());

  nlohmann::json out;
  sira.Dump(out);
  EXPECT_EQ(out["deliveryID"], 0);
  EXPECT_EQ(out["groundBoxes"], 3);
  EXPECT_EQ(out["activePackages"], 1);
}

}  // namespace
