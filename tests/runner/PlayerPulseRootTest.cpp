// Tests of the player's pulse root: it stays on the player, so scaling it never moves the player.
#include "RunnerFixtures.h"
#include "platform/Tweens.h"
#include "runner/PlayerPulseRoot.h"

namespace {

using namespace runnertest;

TEST(PlayerPulseRootTest, FollowsThePlayerSoAScalePulseLeavesItInPlace) {
  ChainScene s;
  PlayerPulseRoot& root = s.root->AddComponent<PlayerPulseRoot>();
  root.player = s.player->GetTransform();
  s.W().Step(kFrame);
  s.player->GetTransform().SetPosition({3, 0, 7});
  s.W().Step(kFrame);
  EXPECT_EQ(s.root->GetTransform().GetPosition(), glm::vec3(3, 0, 7));
  // A zero local offset is what keeps the pulse harmless: with the root left at the origin, scale
  // 1.2 would push the player from (3, 0, 7) to (3.6, 0, 8.4).
  EXPECT_EQ(s.player->GetTransform().GetLocalPosition(), glm::vec3(0.0f));

  engine::Tweens::Scale(s.root->GetTransform(), 1.2f, 0.1f);
  for (int i = 0; i < 10; ++i) {
    s.W().Step(kFrame);
    EXPECT_EQ(s.player->GetTransform().GetPosition(), glm::vec3(3, 0, 7)) << i;
  }
  // Lossy scale includes the parent, so this proves that the pulse did reach the player.
  EXPECT_FLOAT_EQ(s.player->GetTransform().GetLossyScale().x, 1.2f);
}

TEST(PlayerPulseRootTest, APlayerThatIsNotItsChildIsASceneError) {
  ChainScene s;
  // This root is a separate object, so the player's parent is still s.root.
  PlayerPulseRoot& root = s.W().CreateObject("Elsewhere").AddComponent<PlayerPulseRoot>();
  root.player = s.player->GetTransform();
  std::string log;
  s.W().failureLog = [&](const std::string& m) { log += m; };
  s.W().Step(kFrame);
  s.W().Step(kFrame);
  EXPECT_NE(log.find("is not its child"), std::string::npos) << log;
}

}  // namespace
