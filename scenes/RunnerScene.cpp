// The runner scene ("runner"): a swerve-steered runner on a straight track collecting platforms into a
// swaying chain, doors of the three types, a throw obstacle, a shredder, a finish line and the overlay.
// Scene content only: the behaviour is the game's components; every tunable value is in `values` below.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "delivery/BoxPool.h"
#include "economy/MoneyManager.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/CharacterController.h"
#include "platform/Engine.h"
#include "platform/FollowConstraint.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "runner/DoorPassSound.h"
#include "runner/MainPlatformManager.h"
#include "runner/PlatformManager.h"
#include "runner/PlatformShredder.h"
#include "runner/PlatformThrowObstacle.h"
#include "runner/PlayerPulseRoot.h"
#include "runner/RunnerCameraFollow.h"
#include "runner/RunnerFinishLine.h"
#include "runner/RunnerUIManager.h"
#include "runner/SwerveInput.h"
#include "runner/TransformDoorManager.h"
#include "scenes/DormantCourierPieces.h"
#include "scenes/SceneKit.h"
#include "shell/CurrentGameState.h"
#include "shell/HapticManager.h"
#include "shell/LevelManager.h"
#include "shell/LogManager.h"
#include "shell/Tags.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTypes.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::World;
using namespace scenes::kit;

// ============================================================================================
// Values: every tunable number of the scene. The track runs along +z from the start line at
// z = 0; x = 0 is its centre line and +x is right.
// ============================================================================================
namespace values {

// The track: a solid floor whose top is at y = 0.
constexpr float kTrackWidth = 12.0f;
constexpr float kTrackStartZ = -10.0f;
constexpr float kTrackEndZ = 190.0f;
constexpr float kFinishZ = 150.0f;

// The runner. A drag of 100 px in one frame moves it 100 × kSwerveSpeed × 0.02 = 1 unit sideways.
constexpr float kRunSpeed = 6.0f;         // forward, units per second
constexpr float kSwerveSpeed = 0.5f;      // SwerveInput::speedInXAxis
constexpr float kGroundedSpeed = 0.0f;    // SwerveInput::speedInYAxis: it stays on the floor
constexpr float kLateralBoundary = 4.5f;  // |x| the runner keeps within
constexpr bool kTurnWithSwerve = true;
constexpr float kPlayerRadius = 0.4f;
constexpr float kPlayerHeight = 2.0f;

// Platforms: flat slabs lying on the floor, collected by touch.
constexpr glm::vec3 kPlatformSize{0.9f, 0.3f, 0.9f};
constexpr float kPlatformTriggerHeight = 0.5f;

// Where the loose platforms lie: a centre column, a right-lane run that takes a swerve, and a last
// centre column between the shredder and the finish.
struct Spot {
  float x, z;
};
const std::vector<Spot> kPlatforms = {
    {0, 6},   {0, 9},   {0, 12},  {0, 15}, {0, 18},  // centre
    {3, 30},  {3, 33},  {3, 36},                     // right lane
    {0, 120}, {0, 123}, {0, 126},                    // centre, after the shredder
};

// Track triggers: the throw obstacle in the right lane, the shredder on the centre line. Only the
// part of the swaying chain that passes through their lane meets them, so swerving out of a lane
// just before one costs the platforms that lag furthest behind the swerve.
constexpr glm::vec3 kThrowObstacleAt{3.0f, 0.0f, 62.0f};
constexpr glm::vec3 kThrowObstacleSize{2.0f, 1.2f, 0.4f};
constexpr glm::vec3 kShredderAt{0.0f, 0.0f, 100.0f};
constexpr glm::vec3 kShredderSize{2.0f, 1.2f, 0.4f};

// Transform doors: arches over the track, one per type, showing their type's model on top.
struct Door {
  TransformType type;
  float z;
};
const std::vector<Door> kDoors = {{TransformType::Clover, 24}, {TransformType::Heart, 48}, {TransformType::Hat, 80}};

// The view: behind and above the runner.
constexpr glm::vec3 kCameraOffset{0.0f, 7.0f, -9.0f};
constexpr float kCameraPitch = 28.0f;
constexpr float kCameraLateralFollow = 0.5f;

// The wallet's money step for one pickup.
constexpr float kPlatformValue = 5.0f;

// Every level of the runner is a run of this scene.
constexpr const char* kLevelScene = "runner";

// The swerve hint is opened by the steering; the overlay only needs to hold it.
constexpr const char* kHintText = "SWIPE TO STEER";

}  // namespace values

namespace v = values;

constexpr Color kTrackColour{0.36f, 0.38f, 0.45f, 1};
constexpr Color kEdgeColour{0.95f, 0.95f, 0.98f, 1};
constexpr Color kPlatformColour{0.98f, 0.72f, 0.20f, 1};
constexpr Color kPlayerColour{0.25f, 0.55f, 0.95f, 1};
constexpr Color kObstacleColour{0.90f, 0.25f, 0.25f, 1};
constexpr Color kShredderColour{0.45f, 0.20f, 0.60f, 1};
constexpr Color kFinishColour{0.20f, 0.80f, 0.40f, 1};
constexpr Color kPanelColour{0.10f, 0.12f, 0.20f, 0.75f};

// ============================================================================================
// Phase 1: the world. Light, the track with its edges, and the finish line.
// ============================================================================================

void BuildTrack(World& w) {
  GameObject& sun = Node(w, "Directional Light", nullptr, {0, 30, 0}, {50, -30, 0});
  auto& light = sun.AddComponent<engine::Light>();
  light.type = engine::LightType::Directional;
  light.intensity = 1;

  const float length = v::kTrackEndZ - v::kTrackStartZ;
  GameObject& track = Node(w, "Track", nullptr, {0, -0.5f, (v::kTrackStartZ + v::kTrackEndZ) / 2}, glm::vec3(0.0f),
                           {v::kTrackWidth, 1, length});
  track.AddComponent<engine::MeshRenderer>().material = engine::Material{"Track", kTrackColour};
  // Solid: the runner's mover stands on it.
  track.AddComponent<engine::BoxCollider>();
  for (float side : {-1.0f, 1.0f}) {
    GameObject& edge = Node(w, side < 0 ? "EdgeLeft" : "EdgeRight", nullptr,
                            {side * (v::kTrackWidth / 2 - 0.1f), 0.01f, (v::kTrackStartZ + v::kTrackEndZ) / 2});
    Mesh(w, "Stripe", edge, "Cube", kEdgeColour, {0, 0, 0}, {0.2f, 0.02f, length});
  }

  GameObject& finish = Node(w, "FinishLine", nullptr, {0, 0, v::kFinishZ});
  Mesh(w, "Stripe", finish, "Cube", kFinishColour, {0, 0.01f, 0}, {v::kTrackWidth, 0.02f, 1.0f});
  BoxVolume(finish, {v::kTrackWidth, 3.0f, 0.5f}, true);
  finish.AddComponent<RunnerFinishLine>();
}

// ============================================================================================
// Phase 2: the runner. PlayerRoot is the parent the pickup pulse scales; Player carries the mover,
// the steering (off until the start tap) and the chain. PlayerPulseRoot is added last so that it
// re-centres the root after the frame's move.
// ============================================================================================

Ref<engine::Transform> BuildPlayer(World& w) {
  GameObject& root = Node(w, "PlayerRoot", nullptr);
  GameObject& player = Node(w, "Player", &root);
  player.tag = Tags::Player;

  auto& mover = player.AddComponent<engine::CharacterController>();
  mover.radius = v::kPlayerRadius;
  mover.height = v::kPlayerHeight;
  mover.center = {0, v::kPlayerHeight / 2, 0};
  BoxVolume(player, {2 * v::kPlayerRadius, v::kPlayerHeight, 2 * v::kPlayerRadius}, true);

  auto& swerve = player.AddComponent<SwerveInput>();
  swerve.isRotate = v::kTurnWithSwerve;
  swerve.isClampX = true;
  swerve.clampingBoundaryInX = v::kLateralBoundary;
  swerve.speedInXAxis = v::kSwerveSpeed;
  swerve.speedInYAxis = v::kGroundedSpeed;
  swerve.speedInZAxis = v::kRunSpeed;
  swerve.applyGravity = true;
  swerve.isPathFollower = false;
  swerve.SetEnabled(false);

  player.AddComponent<MainPlatformManager>();
  player.AddComponent<PlatformManager>();

  Mesh(w, "Body", player, "Capsule", kPlayerColour, {0, 1.0f, 0}, {0.7f, 1.0f, 0.7f});
  Mesh(w, "Head", player, "Sphere", {0.98f, 0.85f, 0.72f, 1}, {0, 2.0f, 0}, glm::vec3(0.45f));

  root.AddComponent<PlayerPulseRoot>().player = player.GetTransform();
  return player.GetTransform();
}

// ============================================================================================
// Phase 3: loose platforms. Tagged "Platform", manager off, a trigger to be collected by, and a
// follow constraint without a source that holds y and z once chained (x is the manager's sway).
// ============================================================================================

void BuildPlatforms(World& w) {
  GameObject& holder = Node(w, "Platforms", nullptr);
  int n = 0;
  for (const v::Spot& spot : v::kPlatforms) {
    ++n;
    GameObject& platform =
        Node(w, "Platform" + std::string(n < 10 ? "0" : "") + std::to_string(n), &holder, {spot.x, 0, spot.z});
    platform.tag = Tags::Platform;
    platform.AddComponent<PlatformManager>().SetEnabled(false);
    BoxVolume(platform, {v::kPlatformSize.x, v::kPlatformTriggerHeight, v::kPlatformSize.z}, true);
    auto& follow = platform.AddComponent<engine::FollowConstraint>();
    follow.constrainTranslation[0] = false;
    follow.constrainTranslation[1] = true;
    follow.constrainTranslation[2] = true;
    follow.constraintActive = false;
    follow.SetEnabled(false);
    Mesh(w, "Slab", platform, "Cube", kPlatformColour, {0, v::kPlatformSize.y / 2, 0}, v::kPlatformSize);
  }
}

// ============================================================================================
// Phase 4: the track's set pieces: transform doors, the throw obstacle and the shredder.
// ============================================================================================

void BuildDoors(World& w) {
  GameObject& holder = Node(w, "Doors", nullptr);
  const float postX = v::kTrackWidth / 2 - 0.3f;
  for (const v::Door& d : v::kDoors) {
    const std::string typeName = TransformTypeName(d.type);
    GameObject& door = Node(w, typeName + "Door", &holder, {0, 0, d.z});
    Mesh(w, "PostLeft", door, "Cube", kEdgeColour, {-postX, 2.0f, 0}, {0.4f, 4.0f, 0.4f});
    Mesh(w, "PostRight", door, "Cube", kEdgeColour, {postX, 2.0f, 0}, {0.4f, 4.0f, 0.4f});
    Mesh(w, "Beam", door, "Cube", kEdgeColour, {0, 4.2f, 0}, {2 * postX + 0.4f, 0.4f, 0.4f});
    // Every door carries all three candidate models; the manager shows the one of its type.
    auto& manager = door.AddComponent<TransformDoorManager>();
    const struct {
      const char* name;
      const char* mesh;
      Color colour;
    } models[] = {{"CloverModel", "Sphere", {0.25f, 0.75f, 0.30f, 1}},
                  {"HeartModel", "Sphere", {0.95f, 0.25f, 0.40f, 1}},
                  {"HatModel", "Cylinder", {0.15f, 0.15f, 0.18f, 1}}};
    for (const auto& m : models) {
      GameObject& model = Node(w, m.name, &door, {0, 5.2f, 0});
      Mesh(w, "Shape", model, m.mesh, m.colour, {0, 0, 0}, glm::vec3(1.2f));
      manager.models.push_back(model);
    }
    manager.type = d.type;
    // A volume across the track under the beam, so passing the door is heard.
    BoxVolume(door, {2 * postX, 4.0f, 0.5f}, true);
    door.AddComponent<DoorPassSound>();
  }
}

void BuildTrackTriggers(World& w) {
  GameObject& obstacle = Node(w, "ThrowObstacle", nullptr, v::kThrowObstacleAt);
  Mesh(w, "Bar", obstacle, "Cube", kObstacleColour, {0, v::kThrowObstacleSize.y / 2, 0}, v::kThrowObstacleSize);
  BoxVolume(obstacle, v::kThrowObstacleSize, true);
  obstacle.AddComponent<PlatformThrowObstacle>();

  GameObject& shredder = Node(w, "Shredder", nullptr, v::kShredderAt);
  Mesh(w, "Blade", shredder, "Cube", kShredderColour, {0, v::kShredderSize.y / 2, 0}, v::kShredderSize);
  BoxVolume(shredder, v::kShredderSize, true);
  shredder.AddComponent<PlatformShredder>().closeGap = true;
}

// ============================================================================================
// Phase 5: the camera behind the runner.
// ============================================================================================

void BuildCamera(World& w, Ref<engine::Transform> player) {
  GameObject& view = Node(w, "Main Camera", nullptr, v::kCameraOffset, {v::kCameraPitch, 0, 0});
  view.tag = "MainCamera";
  auto& camera = view.AddComponent<engine::Camera>();
  camera.fieldOfView = 60;
  camera.minAspect = kDesignAspect;
  auto& follow = view.AddComponent<RunnerCameraFollow>();
  follow.target = player;
  follow.offset = v::kCameraOffset;
  follow.lateralFollow = v::kCameraLateralFollow;
}

// ============================================================================================
// Phase 6: the overlay. Wallet and level label on top of the play area, the swerve hint, the
// level-flow panels (hidden) and the start button covering everything until the first tap.
// ============================================================================================

void BuildOverlay(World& w) {
  DefineSharedLooks(w);
  GameObject& canvas = OverlayCanvas(w);
  canvas.AddComponent<RunnerUIManager>().isCpiVideo = false;

  // The wallet, top left: coin (its arrival animation) and amount.
  GameObject& wallet = Ui(w, "Money", canvas, kTopLeft, {36, -36}, {380, 110});
  wallet.AddComponent<engine::Image>().color = kPanelColour;
  wallet.AddComponent<engine::CanvasGroup>();
  GameObject& coin = Ui(w, "MoneyImage", wallet, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {14, 0}, {84, 84});
  coin.AddComponent<engine::Image>().sprite = "Coin";
  coin.AddComponent<engine::Animator>().defaultState = "Idle";
  auto& moneyText =
      Label(w, "MoneyText", wallet, kStretch, {50, 0}, {-120, 0}, "0", 64, engine::TextAlignment::MiddleLeft);
  auto& manager = wallet.AddComponent<MoneyManager>();
  manager.moneyText = moneyText;
  manager.moneyObjectValue = v::kPlatformValue;

  GameObject& levelBar = Ui(w, "LevelBar", canvas, kTop, {0, -36}, {220, 90});
  levelBar.AddComponent<engine::Image>().color = kPanelColour;
  Label(w, "LevelText", levelBar, kStretch, {0, 0}, {0, 0}, "LVL 1", 48);

  // The named hint overlays; the steering opens "Swerve" when play starts.
  GameObject& hints = Ui(w, "TutorialManager", canvas, kStretch, {0, 0}, {0, 0});
  // Low on the screen, below the runner, so the words never hide it.
  GameObject& swerveHint = Ui(w, TutorialTypes::Swerve, hints, kCentre, {0, -560}, {900, 200});
  Hint(Label(w, "Text", swerveHint, kStretch, {0, 0}, {0, 0}, v::kHintText, 64));
  swerveHint.SetActive(false);
  hints.AddComponent<TutorialManager>();

  // The level flow's panels, hidden, and the start button on top; the finish line shows success.
  LevelFlowOverlay(w, canvas);
  SettingsOverlay(w, canvas);
}

// ============================================================================================
// The builder: the world first, then the runner (its steering updates before the platforms
// follow it), the set pieces, the camera, the overlay and the shell's managers.
// ============================================================================================

void BuildRunnerScene(World& w) {
  BuildTrack(w);
  const Ref<engine::Transform> player = BuildPlayer(w);
  BuildPlatforms(w);
  BuildDoors(w);
  BuildTrackTriggers(w);
  BuildCamera(w, player);
  BuildOverlay(w);
  // The wallet re-tests the courier's upgrade panel after every change of money.
  scenes::BuildDormantCourierPieces(w);
  // The fleet manager's start-up reads the box pool's delivery points; the runner has no boxes.
  Node(w, "BoxPool", nullptr).AddComponent<BoxPool>().needleObjectPoolCount = 0;

  Node(w, "HapticManager", nullptr).AddComponent<HapticManager>();
  Node(w, "LogManager", nullptr).AddComponent<LogManager>();
  Node(w, "CurrentGameState", nullptr).AddComponent<CurrentGameState>();
  // The level flow: CONTINUE and RETRY start the next run, which is this scene again. The loader
  // outlives the scene it loads from, so a reloaded scene finds it and makes no second one.
  if (w.FindObjectOfType<LevelManager>() == nullptr)
    Node(w, "LevelManager", nullptr).AddComponent<LevelManager>().levelScenes.push_back(v::kLevelScene);
}

[[maybe_unused]] const bool registered =
    (World::RegisterScene("runner", BuildRunnerScene,
                          "runner mechanics: swerve steering, a swaying chain of collected platforms, doors, throws"),
     true);

}  // namespace
