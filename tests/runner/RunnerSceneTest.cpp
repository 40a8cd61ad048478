// Tests of the runner scene's content as built: the player and its parts, loose platforms in their
// loose state, doors showing their types, the overlay the UI manager needs, and that nothing moves
// before the start tap.
#include "RunnerFixtures.h"
#include "platform/Camera.h"
#include "runner/PlayerPulseRoot.h"
#include "runner/RunnerUIManager.h"
#include "runner/SwerveInput.h"
#include "runner/TransformDoorManager.h"

namespace {

using namespace runnertest;

// The flag stays false both when no scene is called "runner" and when its purpose text is empty.
TEST(RunnerSceneTest, IsRegisteredWithAPurpose) {
  bool found = false;
  for (const auto& [name, purpose] : World::RegisteredScenes())
    if (name == "runner") found = !purpose.empty();
  EXPECT_TRUE(found);
}

TEST(RunnerSceneTest, ThePlayerCarriesTheSteeringTheMoverAndTheChainUnderItsPulseRoot) {
  InProcessRun run;
  World& w = run.W();
  w.Step(kFrame);
  ASSERT_EQ(w.FindGameObjectsWithTag(Tags::Player).Count(), 1);
  GameObject& player = *w.FindWithTag(Tags::Player);
  EXPECT_NE(player.GetComponent<engine::CharacterController>(), nullptr);
  EXPECT_FALSE(player.GetComponentChecked<SwerveInput>().IsEnabled());
  EXPECT_TRUE(player.GetComponentChecked<PlatformManager>().IsEnabled());
  // The player is the first element of its own chain, so a count of 1 means that no platform has
  // joined yet.
  EXPECT_EQ(player.GetComponentChecked<MainPlatformManager>().platformList.Count(), 1);
  engine::Transform* root = player.GetTransform().GetParent();
  ASSERT_NE(root, nullptr);
  // The parent must be the pulse root, and its reference must point back to this same player.
  EXPECT_EQ(root->GetGameObject().GetComponentChecked<PlayerPulseRoot>().player.Get(), &player.GetTransform());
  EXPECT_EQ(engine::Camera::Main()->GetGameObject().name, "Main Camera");
  EXPECT_EQ(w.FailureCount(), 0u);
}

TEST(RunnerSceneTest, LoosePlatformsWaitInTheirLooseState) {
  InProcessRun run;
  World& w = run.W();
  w.Step(kFrame);
  const engine::List<GameObject*> platforms = w.FindGameObjectsWithTag(Tags::Platform);
  // The playthrough test names these platforms Platform01 to Platform11, so a change in their
  // number affects both tests.
  ASSERT_EQ(platforms.Count(), 11);
  for (GameObject* p : platforms) {
    EXPECT_FALSE(p->GetComponentChecked<PlatformManager>().IsEnabled()) << p->name;
    const auto& box = p->GetComponentChecked<engine::BoxCollider>();
    EXPECT_TRUE(box.isTrigger && box.IsEnabled()) << p->name;
    const auto& follow = p->GetComponentChecked<engine::FollowConstraint>();
    EXPECT_FALSE(follow.IsEnabled()) << p->name;
    // A source appears only when a platform joins a chain; one present here would tie a loose
    // platform to something.
    EXPECT_EQ(follow.SourceCount(), 0) << p->name;
    // Once chained, x is the manager's sway; the constraint holds y and z.
    EXPECT_FALSE(follow.constrainTranslation[0]) << p->name;
    EXPECT_TRUE(follow.constrainTranslation[1] && follow.constrainTranslation[2]) << p->name;
  }
}

TEST(RunnerSceneTest, EachDoorShowsOnlyItsTypesModel) {
  InProcessRun run;
  // No frame is stepped first: the doors must show the right model as soon as the scene is built.
  const engine::List<TransformDoorManager*> doors = run.W().FindObjectsOfType<TransformDoorManager>();
  ASSERT_EQ(doors.Count(), 3);
  for (TransformDoorManager* door : doors) {
    const std::string type = TransformTypeName(door->type);
    EXPECT_EQ(door->GetGameObject().name, type + "Door");
    ASSERT_EQ(door->models.Count(), 3);
    // Checks both directions: on the "Heart" door HeartModel must be active and the other two
    // models inactive.
    for (const auto& model : door->models)
      EXPECT_EQ(model->IsActiveSelf(), model->name == type + "Model") << model->name;
  }
}

TEST(RunnerSceneTest, TheOverlayHasWhatTheUiManagerWalletAndHintLookUp) {
  InProcessRun run;
  World& w = run.W();
  w.Step(kFrame);
  auto* ui = w.FindObjectOfType<RunnerUIManager>();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->tapToStartBtn->GetGameObject().IsActiveSelf());
  // Exactly one listener, so a tap is handled once; a second registration would run the start
  // handler twice.
  EXPECT_EQ(ui->tapToStartBtn->ListenerCount(), 1);
  // InProcessRun begins with a new in-memory store, hence the first level here and the zero
  // balance below.
  EXPECT_EQ(ui->levelText->text, "LVL 1");
  EXPECT_FALSE(ui->successPanel->IsActiveSelf());
  EXPECT_FALSE(ui->failPanel->IsActiveSelf());
  EXPECT_NE(w.Find("Canvas/Money/MoneyImage"), nullptr);
  EXPECT_EQ(MoneyManager::Instance()->moneyText->text, "0");
  GameObject* hint = w.Find("Canvas/TutorialManager")->FindChild("Swerve");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->IsActiveSelf());
}

TEST(RunnerSceneTest, NothingRunsBeforeTheStartTapAndTheCameraStaysBehindTheRunnerAfter) {
  InProcessRun run;
  World& w = run.W();
  GameObject& player = *w.FindWithTag(Tags::Player);
  // 120 frames without a tap; the exact comparison that follows allows no drift at all.
  RunFor(w, 2.0f);
  EXPECT_EQ(player.GetTransform().GetPosition(), glm::vec3(0.0f));
  // The click takes two frames, press and release, and the wait adds 60 more.
  run.Play("click Canvas/FullscreenButton\nwait 1\n", "start");
  const glm::vec3 p = player.GetTransform().GetPosition();
  // At 6 units per second a frame moves the runner 0.1, so the tolerance of 0.15 absorbs one extra
  // frame from the click but not two.
  EXPECT_NEAR(p.z, 6.0f * 1.0f, 0.15f);
  const glm::vec3 camera = engine::Camera::Main()->GetTransform().GetPosition();
  // The tolerance is far below the 0.1 covered in a frame, so a camera trailing the runner by even
  // one frame would fail.
  EXPECT_NEAR(camera.z, p.z - 9.0f, 1e-4f);
  EXPECT_NEAR(camera.y, p.y + 7.0f, 1e-4f);
}

}  // namespace
