// Tests of the money burst: eight copies 0.05 s apart at the spawn point, each gone 0.65 s later.
#include <gtest/gtest.h>

#include <vector>

#include "WalkerFixture.h"
#include "walker/MoneyInstantiateSystem.h"

namespace {

using namespace walkertest;

// Follows the burst by polling the spawner's child count once per frame. Net changes in that count
// are enough because the two phases never overlap: the eighth copy appears at 7 × 0.05 = 0.35 s,
// well before the first one goes at 0.65 s.
TEST(MoneyInstantiateSystemTest, EightCopiesFiftyMillisecondsApartAllGoneAfterOneSecond) {
  WalkerWorld s;
  Ref<GameObject> spawner;
  s.extra = [&spawner](World& w) {
    GameObject& o = w.CreateObject("Burst");
    o.GetTransform().SetPosition({2, 0, 0});
    GameObject& bill = w.CreateObject("PathMoney", &o.GetTransform());
    bill.SetActive(false);
    GameObject& point = w.CreateObject("PathInstantiatePoint", &o.GetTransform());
    point.GetTransform().SetLocalPosition({0, 1.5f, 0});
    point.GetTransform().SetLocalEulerAngles({0, 45, 0});
    o.AddComponent<MoneyInstantiateSystem>();
    spawner = o;
  };
  s.Build();
  const double started = s.world->time.time;  // the burst starts in the first frame
  const engine::Transform& t = spawner->GetTransform();
  // The hidden original and the spawn point are permanent children, so whatever exceeds two is a
  // copy.
  auto copies = [&] { return t.ChildCount() - 2; };

  std::vector<double> appeared;
  int seen = copies();
  // Build has already run one frame, so a copy made in it is entered at time 0, the moment the
  // clock reading was taken.
  if (seen > 0) appeared.push_back(0);
  double lastGone = -1;
  // 90 frames are 1.5 s, half a second more than the burst needs.
  for (int f = 0; f < 90; ++f) {
    s.Frames(1);
    const int now = copies();
    // Adds one entry per new copy, so two copies arriving in the same frame would both be counted.
    for (int k = seen; k < now; ++k) appeared.push_back(s.world->time.time - started);
    if (now == 0 && seen > 0) lastGone = s.world->time.time - started;
    seen = now;
  }
  ASSERT_EQ(appeared.size(), 8u);
  // Copies can only appear on frame boundaries, so a gap may be off by up to one frame.
  for (std::size_t i = 1; i < appeared.size(); ++i) EXPECT_NEAR(appeared[i] - appeared[i - 1], 0.05, kFrame + 1e-6);
  // The last copy starts at 0.35 s and lives 0.65 s, which makes 1.0 s.
  EXPECT_NEAR(lastGone, 1.0, kFrame + 1e-6) << "the last copy goes 1 s after the burst began";
  EXPECT_EQ(s.failures, "");
}

TEST(MoneyInstantiateSystemTest, CopiesStartAtTheSpawnPointActive) {
  WalkerWorld s;
  Ref<GameObject> spawner, point;
  s.extra = [&](World& w) {
    GameObject& o = w.CreateObject("Burst");
    w.CreateObject("PathMoney", &o.GetTransform()).SetActive(false);
    GameObject& p = w.CreateObject("PathInstantiatePoint", &o.GetTransform());
    p.GetTransform().SetLocalPosition({1, 2, 3});
    p.GetTransform().SetLocalEulerAngles({0, 90, 0});
    o.AddComponent<MoneyInstantiateSystem>();
    spawner = o;
    point = p;
  };
  s.Build();
  // Children 0 and 1 are the original and the point, in order of creation, so the first copy is
  // child 2. It must exist after the single frame that Build runs.
  const engine::Transform& copy = spawner->GetTransform().GetChild(2);
  EXPECT_EQ(copy.GetGameObject().name, "PathMoney(Clone)");
  EXPECT_TRUE(copy.GetGameObject().IsActiveSelf());
  EXPECT_EQ(copy.GetPosition(), point->GetTransform().GetPosition());
  EXPECT_LT(engine::math::Angle(copy.GetRotation(), point->GetTransform().GetRotation()), 1e-3f);
  EXPECT_FALSE(spawner->Child("PathMoney").IsActiveSelf()) << "the original stays hidden";
}

}  // namespace
