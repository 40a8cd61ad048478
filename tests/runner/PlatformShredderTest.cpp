// Tests of the shredder: a chained platform touching it is deleted, the chain closing up behind it
// or (closeGap off) just losing it; the player and loose platforms pass.
#include "RunnerFixtures.h"
#include "runner/PlatformShredder.h"

namespace {

using namespace runnertest;

PlatformShredder& Shredder(ChainScene& s, glm::vec3 at, bool closeGap) {
  GameObject& o = s.W().CreateObject("Shredder");
  o.GetTransform().SetPosition(at);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.size = {0.4f, 1.0f, 0.4f};
  box.center = {0, 0.5f, 0};
  PlatformShredder& shredder = o.AddComponent<PlatformShredder>();
  shredder.closeGap = closeGap;
  return shredder;
}

TEST(PlatformShredderTest, DeletesTheTouchingPlatformClosingTheGapOrNot) {
  for (bool closeGap : {true, false}) {
    ChainScene s;
    std::vector<GameObject*> chain = s.Chain(3);
    RunFor(s.W(), 0.5f);
    s.haptics.Clear();
    PlatformShredder& shredder = Shredder(s, {0.6f, 0, 2}, closeGap);
    s.W().Step(kFrame);
    s.W().Step(kFrame);
    EXPECT_EQ(shredder.deleted, 1) << closeGap;
    EXPECT_EQ(s.ChainNames(), (std::vector<std::string>{"Player", "Chained1", "Chained3"})) << closeGap;
    EXPECT_EQ(s.W().Find("Chained2"), nullptr) << closeGap;
    const engine::FollowConstraint& follow = chain[2]->GetComponentChecked<engine::FollowConstraint>();
    ASSERT_EQ(follow.SourceCount(), 1);
    // Closing the gap points the former third at the first; otherwise it follows nothing.
    EXPECT_EQ(follow.GetSource(0).sourceTransform.Get(), closeGap ? &chain[0]->GetTransform() : nullptr) << closeGap;
    EXPECT_EQ(Count(s.haptics.Played(), engine::HapticPreset::Warning), closeGap ? 0 : 1) << closeGap;
  }
}

TEST(PlatformShredderTest, ThePlayerAndLoosePlatformsPass) {
  ChainScene s;
  GameObject& loose = s.Loose("Loose", {10, 0, 10});
  PlatformShredder& atPlayer = Shredder(s, {0, 0, 0}, true);
  PlatformShredder& atLoose = Shredder(s, {10, 0, 10}, true);
  RunFor(s.W(), 0.3f);
  EXPECT_EQ(atPlayer.deleted + atLoose.deleted, 0);
  EXPECT_NE(s.W().Find("Player"), nullptr);
  EXPECT_NE(s.W().Find("Loose"), nullptr);
  EXPECT_EQ(loose.tag, Tags::Platform);
}

}  // namespace
