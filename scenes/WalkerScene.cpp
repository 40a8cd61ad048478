// The walker scene ("walker"): a walled yard in which a joystick-steered walker collects thrown
// money, carries balls from a shelf to a release area and pays into a gate, a park and a speed zone.
// Scene content only: the behaviour is the game's components (walker/ and the shared wallet).
#include <string>

#include <glm/glm.hpp>

#include "delivery/BoxPool.h"
#include "economy/MoneyManager.h"
#include "economy/UpgradeSystemManager.h"
#include "fleet/DepoManager.h"
#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CharacterController.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Joystick.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/SphereCollider.h"
#include "platform/Text.h"
#include "scenes/CourierValues.h"
#include "scenes/DormantCourierPieces.h"
#include "scenes/SceneKit.h"
#include "shell/HapticManager.h"
#include "shell/Tags.h"
#include "shell/UIManager.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTypes.h"
#include "walker/BallDistributorManager.h"
#include "walker/BuyNewArea.h"
#include "walker/BuyNewThing.h"
#include "walker/IdleCharacter.h"
#include "walker/JoystickControl.h"
#include "walker/LookAt.h"
#include "walker/MoneyFlight.h"
#include "walker/MoneyInstantiateSystem.h"
#include "walker/MoneyThrower.h"
#include "walker/ScaleArea.h"
#include "walker/ShelfBallFeeder.h"
#include "walker/UpgradeArea.h"
#include "walker/WalkerStartButton.h"
#include "walker/ZonePurchaseTrigger.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::World;
using namespace scenes::kit;

// ============================================================================================
// Values: everything tunable in this scene. World units; x right, z away from the camera, y up.
// The ground's top is at y = 0; the walker's origin stays at JoystickControl::kWalkHeight.
// ============================================================================================

namespace values {
// The yard: a square floor with walls round it.
constexpr float kYardHalf = 24.0f;
constexpr float kWallHeight = 4.0f;

// The walker.
constexpr glm::vec3 kWalkerStart{0.0f, JoystickControl::kWalkHeight, 0.0f};
constexpr float kWalkSpeed = 8.0f;
constexpr float kTurnSpeed = 720.0f;
constexpr int kCarryCapacity = 6;
// Its collision box reaches from its feet on the ground up to its origin.
constexpr float kMoverRadius = 0.6f;
// What it touches (pickups, areas, zones): wider than the mover, so a pass collects a strip.
constexpr glm::vec3 kReachSize{3.0f, 3.4f, 3.0f};

// Money: the wallet's step is the courier's, since both areas share one wallet.
constexpr float kMoneyValue = courier::values::kBoxValue;
// The thrower stands at the far end; its pickups land 9..12 units nearer, within 5 across.
constexpr glm::vec3 kThrowerAt{0.0f, 1.0f, 18.0f};

// The shelf on the left, its area in front of it; the release area on the right.
constexpr glm::vec3 kShelfAt{-17.0f, 0.0f, 0.0f};
constexpr glm::vec3 kShelfAreaAt{-13.5f, 0.0f, 0.0f};
constexpr int kShelfBalls = 5;
constexpr float kHandOverGap = 0.4f;
constexpr glm::vec3 kReleaseAt{14.0f, 0.0f, 0.0f};
constexpr float kAreaSize = 4.0f;

// The purchase zones along the near edge, left to right.
constexpr glm::vec3 kGateAt{-10.0f, 0.0f, -12.0f};
constexpr float kGateCost = 10.0f;  // below 20: paid off one unit at a time
constexpr glm::vec3 kParkAt{0.0f, 0.0f, -12.0f};
constexpr float kParkPrice = 20.0f;
constexpr glm::vec3 kSpeedAt{10.0f, 0.0f, -12.0f};
constexpr float kSpeedPrice = 15.0f;
constexpr float kZoneSize = 4.0f;

// The camera looks down on the whole yard from behind the near wall.
constexpr glm::vec3 kCameraAt{0.0f, 46.0f, -38.0f};
constexpr float kCameraPitch = 56.0f;

// The overlay: the joystick sits at the bottom centre, this far up and this big (pixels).
constexpr float kJoystickUp = 160.0f;
constexpr float kJoystickSize = 360.0f;
}  // namespace values

namespace v = values;

constexpr Color kGroundColour{0.62f, 0.78f, 0.52f, 1};
constexpr Color kWallColour{0.93f, 0.89f, 0.82f, 1};
constexpr Color kFieldColour{0.48f, 0.64f, 0.40f, 1};
constexpr Color kDarkColour{0.15f, 0.15f, 0.18f, 1};
constexpr Color kMoneyColour{0.35f, 0.75f, 0.35f, 1};
constexpr Color kZoneColour{1.0f, 1.0f, 1.0f, 0.5f};
constexpr Color kPanelColour{0.10f, 0.12f, 0.20f, 0.75f};

// ============================================================================================
// A world-space sign (the other builders are in scenes/SceneKit.h).
// ============================================================================================

// A label floating in the world that always faces the camera.
GameObject& WorldSign(World& w, const std::string& name, GameObject& parent, glm::vec3 localPosition) {
  GameObject& sign = Node(w, name, &parent, localPosition, {}, glm::vec3(0.02f));
  sign.AddComponent<engine::RectTransform>().sizeDelta = {400, 200};
  sign.AddComponent<engine::Canvas>().worldSpace = true;
  sign.AddComponent<LookAt>();
  // The sign's dark board, so its white words read over grass and walls alike.
  auto& board = sign.AddComponent<engine::Image>();
  board.sprite = "SignPlate";
  board.color = engine::colors::White;
  return sign;
}

// ============================================================================================
// Phase 1: templates. The thrown money pickup and the money burst a payment plays.
// ============================================================================================

struct Templates {
  Ref<GameObject> pickup, burst;
};

Templates BuildTemplates(World& w) {
  Templates t;
  GameObject& pickup = w.CreateTemplate("MoneyPickup");
  pickup.tag = Tags::Money;
  auto& reach = pickup.AddComponent<engine::SphereCollider>();
  reach.isTrigger = true;
  reach.radius = 0.6f;
  Mesh(w, "Bill", pickup, "Cube", kMoneyColour, {0, 0, 0}, {0.9f, 0.15f, 0.5f});
  t.pickup = pickup;

  GameObject& burst = w.CreateTemplate("MoneyBurst");
  burst.AddComponent<MoneyInstantiateSystem>();
  GameObject& bill = Node(w, "PathMoney", &burst);
  Mesh(w, "Bill", bill, "Cube", kMoneyColour, {0, 0, 0}, {0.6f, 0.1f, 0.35f});
  // Each copy flies from the paid zone towards the wallet: the burst is a stream into it.
  bill.AddComponent<MoneyFlight>();
  bill.SetActive(false);
  Node(w, "PathInstantiatePoint", &burst, {0, 1.5f, 0});
  t.burst = burst;
  return t;
}

// ============================================================================================
// Phase 2: the overlay. Wallet and level label at the top, the joystick at the bottom, the hint
// overlays, the level flow's panels, and the start button on top of everything.
// ============================================================================================

void BuildOverlay(World& w) {
  DefineSharedLooks(w);
  engine::SpriteStyles& sprites = w.renderSettings.sprites;
  sprites.Define("JoystickBase", {engine::SpriteShape::Disc, engine::colors::White, 0});
  sprites.Define("JoystickHandle", {engine::SpriteShape::Disc, engine::colors::White, 0});
  sprites.Define("FillBar", {engine::SpriteShape::Rounded, engine::colors::White, 0.5f});
  sprites.Define("SignPlate", {engine::SpriteShape::Rounded, {0.06f, 0.07f, 0.12f, 1}, 0.18f});
  GameObject& canvas = OverlayCanvas(w);
  canvas.AddComponent<UIManager>();
  // After the UI manager on the same object, so it starts after it and can take the button over.
  canvas.AddComponent<WalkerStartButton>();

  GameObject& wallet = Ui(w, "Money", canvas, kTopLeft, {36, -36}, {380, 110});
  wallet.AddComponent<engine::Image>().color = kPanelColour;
  GameObject& coin =
      Picture(w, "MoneyImage", wallet, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {14, 0}, {84, 84}, "Coin").GetGameObject();
  coin.AddComponent<engine::Animator>().defaultState = "Idle";
  auto& manager = wallet.AddComponent<MoneyManager>();
  manager.moneyText = Label(w, "MoneyText", wallet, kStretch, {50, 0}, {-120, 0}, "0", 64);
  manager.moneyObjectValue = v::kMoneyValue;

  GameObject& levelBar = Ui(w, "LevelBar", canvas, kTop, {0, -36}, {220, 90});
  levelBar.AddComponent<engine::Image>().color = kPanelColour;
  Label(w, "LevelText", levelBar, kStretch, {0, 0}, {0, 0}, "LVL 1", 48);

  GameObject& stick = Picture(w, "Joystick", canvas, kBottom, {0, v::kJoystickUp}, glm::vec2(v::kJoystickSize),
                              "JoystickBase", {1, 1, 1, 0.5f})
                          .GetGameObject();
  stick.tag = Tags::Joystick;
  auto& joystick = stick.AddComponent<engine::Joystick>();
  joystick.handle = Picture(w, "Handle", stick, kCentre, {0, 0}, glm::vec2(v::kJoystickSize * 0.4f), "JoystickHandle")
                        .GetGameObject()
                        .GetComponent<engine::RectTransform>();

  GameObject& hints = Ui(w, "TutorialManager", canvas, kStretch, {0, 0}, {0, 0});
  // The overlays go by their names; what they say is for the player.
  const struct {
    const char* name;
    const char* words;
  } kHints[] = {{TutorialTypes::TapAndHold, "TAP AND HOLD"}, {TutorialTypes::TapTap, "TAP TAP"},
                {TutorialTypes::Swerve, "SWIPE TO STEER"},   {TutorialTypes::DragAndMove, "DRAG TO MOVE"},
                {TutorialTypes::SlideLeft, "SLIDE LEFT"},    {TutorialTypes::SlideRight, "SLIDE RIGHT"}};
  for (const auto& [name, words] : kHints) {
    // Between the zones' signs and the joystick, so the words hide neither the walker nor the yard.
    GameObject& hint = Ui(w, name, hints, kCentre, {0, -320}, {900, 200});
    Hint(Label(w, "Text", hint, kStretch, {0, 0}, {0, 0}, words, 60));
    hint.SetActive(false);
  }
  hints.AddComponent<TutorialManager>();

  LevelFlowOverlay(w, canvas);
  SettingsOverlay(w, canvas);
}

// ============================================================================================
// Phase 3: the yard. Floor, walls, light and camera.
// ============================================================================================

void BuildYard(World& w) {
  const float size = 2 * v::kYardHalf;
  GameObject& ground = Node(w, "Ground", nullptr, {0, -1, 0});
  BoxVolume(ground, {size, 1, size}, false);
  Mesh(w, "Grass", ground, "Cube", kGroundColour, {0, 0.5f, 0}, {size, 1, size});
  // Fields round the yard, a little below its floor, so the view past the walls is land, not sky.
  Mesh(w, "Fields", ground, "Plane", kFieldColour, {0, 0.95f, 0}, {16, 1, 16});

  GameObject& walls = Node(w, "Walls", nullptr);
  const struct {
    const char* name;
    glm::vec3 at, size;
  } sides[] = {{"WallFar", {0, 0, v::kYardHalf}, {size, v::kWallHeight, 1}},
               {"WallNear", {0, 0, -v::kYardHalf}, {size, v::kWallHeight, 1}},
               {"WallLeft", {-v::kYardHalf, 0, 0}, {1, v::kWallHeight, size}},
               {"WallRight", {v::kYardHalf, 0, 0}, {1, v::kWallHeight, size}}};
  for (const auto& s : sides) {
    GameObject& wall = Node(w, s.name, &walls, s.at);
    BoxVolume(wall, s.size, false);
    Mesh(w, "Brick", wall, "Cube", kWallColour, {0, s.size.y / 2, 0}, s.size);
  }

  GameObject& sun = Node(w, "Directional Light", nullptr, {0, 30, 0}, {50, -30, 0});
  sun.AddComponent<engine::Light>().type = engine::LightType::Directional;

  GameObject& camera = Node(w, "Main Camera", nullptr, v::kCameraAt, {v::kCameraPitch, 0, 0});
  camera.tag = "MainCamera";
  camera.AddComponent<engine::Camera>().minAspect = kDesignAspect;
}

// ============================================================================================
// Phase 4: the walker. JoystickControl stays off until the start event switches it on.
// ============================================================================================

Ref<GameObject> BuildWalker(World& w, const Templates& templates) {
  GameObject& player = Node(w, IdleCharacter::kPlayerName, nullptr, v::kWalkerStart);
  player.tag = Tags::Player;
  auto& mover = player.AddComponent<engine::CharacterController>();
  mover.radius = v::kMoverRadius;
  mover.height = JoystickControl::kWalkHeight;
  mover.center = {0, -JoystickControl::kWalkHeight / 2, 0};
  auto& reach = player.AddComponent<engine::BoxCollider>();
  reach.isTrigger = true;
  reach.size = v::kReachSize;
  reach.center = {0, -v::kReachSize.y / 2, 0};
  player.AddComponent<engine::Animator>().defaultState = "Idle";

  auto& control = player.AddComponent<JoystickControl>();
  control.movSpeed = v::kWalkSpeed;
  control.rotSpeed = v::kTurnSpeed;
  control.SetEnabled(false);
  auto& carrier = player.AddComponent<IdleCharacter>();
  carrier.moneyInstantiateSystem = templates.burst;
  carrier.maxBallCount = v::kCarryCapacity;

  Mesh(w, "Body", player, "Capsule", {0.25f, 0.45f, 0.85f, 1}, {0, -1.5f, 0}, {1.0f, 1.2f, 1.0f});
  Mesh(w, "Head", player, "Sphere", {0.98f, 0.85f, 0.72f, 1}, {0, -0.2f, 0}, glm::vec3(0.7f));
  // Balls stack 7.6 units apart in this point's space: a tenth of that in the world.
  Node(w, "MoneyStackPoint", &player, {0, -1.0f, -0.8f}, {}, glm::vec3(0.1f));
  GameObject& full = WorldSign(w, "FullText", player, {0, 1.2f, 0});
  Label(w, "Text", full, kStretch, {0, 0}, {0, 0}, "MAX", 120).color = {1.0f, 0.3f, 0.25f, 1};
  full.SetActive(false);
  carrier.fullText = full;
  return player;
}

// ============================================================================================
// Phase 5: money and balls. The thrower, the shelf with its area, the release area and the box
// pool that takes released balls back.
// ============================================================================================

void BuildMoneyAndBalls(World& w, const Templates& templates) {
  GameObject& thrower = Node(w, "MoneyThrower", nullptr, v::kThrowerAt);
  thrower.AddComponent<MoneyThrower>().money = templates.pickup;
  Mesh(w, "Chest", thrower, "Cube", {0.55f, 0.35f, 0.2f, 1}, {0, 0, 0}, {2.0f, 1.4f, 1.4f});

  GameObject& shelfObject = Node(w, "Shelf", nullptr, v::kShelfAt);
  BoxVolume(shelfObject, {2, 3, 6}, false);
  Mesh(w, "Rack", shelfObject, "Cube", {0.6f, 0.45f, 0.3f, 1}, {0, 1.5f, 0}, {2, 3, 6});
  auto& shelf = shelfObject.AddComponent<BallDistributorManager>();
  const Color ballColours[v::kShelfBalls] = {{0.91f, 0.30f, 0.24f, 1},
                                             {0.20f, 0.50f, 0.90f, 1},
                                             {0.30f, 0.78f, 0.40f, 1},
                                             {0.98f, 0.80f, 0.20f, 1},
                                             {0.62f, 0.36f, 0.85f, 1}};
  for (int i = 0; i < v::kShelfBalls; ++i) {
    GameObject& ball = Node(w, "Ball" + std::to_string(i), &shelfObject, {0, 3.4f, -2.0f + static_cast<float>(i)}, {},
                            glm::vec3(0.8f));
    auto& look = ball.AddComponent<engine::MeshRenderer>();
    look.mesh = "Sphere";
    look.material = engine::Material{"Ball", ballColours[i]};
    shelf.rafBalls.push_back(ball);
  }

  GameObject& shelfArea = Node(w, "ShelfArea", nullptr, v::kShelfAreaAt);
  shelfArea.tag = Tags::RafBallArea;
  BoxVolume(shelfArea, {v::kAreaSize, 2, v::kAreaSize + 1}, true);
  Mesh(w, "Mat", shelfArea, "Cube", kZoneColour, {0, 0.02f, 0}, {v::kAreaSize, 0.04f, v::kAreaSize + 1});
  auto& feeder = shelfArea.AddComponent<ShelfBallFeeder>();
  feeder.shelf = shelf;
  feeder.handOverGap = v::kHandOverGap;

  GameObject& release = Node(w, "ReleaseArea", nullptr, v::kReleaseAt);
  release.tag = Tags::ReleaseArea;
  BoxVolume(release, {v::kAreaSize, 2, v::kAreaSize}, true);
  Mesh(w, "Mat", release, "Cube", kZoneColour, {0, 0.02f, 0}, {v::kAreaSize, 0.04f, v::kAreaSize});
  Mesh(w, "Bin", release, "Cylinder", kDarkColour, {0, 0.4f, 0}, {1.6f, 0.4f, 1.6f});

  // Released balls go back into this pool; it lends nothing out here, so it makes no boxes.
  Node(w, "BoxPool", nullptr).AddComponent<BoxPool>().needleObjectPoolCount = 0;
}

// ============================================================================================
// Phase 6: the purchase zones. Each has the same children: "Canvas" with "Image" (fill bar),
// "TextMP" (price), "NotEnough" (hidden), and "NewArea" (what buying reveals). Names are unique:
// each zone keeps its progress in the store under its own name.
// ============================================================================================

GameObject& BuildZone(World& w, const std::string& name, glm::vec3 at, const std::string& title) {
  GameObject& zone = Node(w, name, nullptr, at);
  BoxVolume(zone, {v::kZoneSize, 2, v::kZoneSize}, true);
  GameObject& area = Node(w, "Area", &zone);
  Mesh(w, "Mat", area, "Cube", kZoneColour, {0, 0.02f, 0}, {v::kZoneSize, 0.04f, v::kZoneSize});
  area.AddComponent<ScaleArea>();

  GameObject& canvas = WorldSign(w, "Canvas", zone, {0, 3, 0});
  Label(w, "Title", canvas, kTop, {0, 0}, {400, 70}, title, 60);
  // The bar's empty track, so the sign shows a bar to fill before the first payment.
  Picture(w, "BarTrack", canvas, kCentre, {0, 0}, {360, 40}, "FillBar", {0.24f, 0.26f, 0.32f, 1});
  auto& bar = Picture(w, "Image", canvas, kCentre, {0, 0}, {360, 40}, "FillBar", {0.3f, 0.85f, 0.4f, 1});
  bar.fillAmount = 0;
  Label(w, "TextMP", canvas, kBottom, {0, 0}, {400, 70}, "", 72);
  GameObject& notEnough =
      Label(w, "NotEnough", canvas, kBottom, {0, -70}, {400, 60}, "NOT ENOUGH MONEY", 40).GetGameObject();
  notEnough.GetComponent<engine::Text>()->color = {1.0f, 0.3f, 0.25f, 1};
  // On a board of its own: it hangs below the sign, over the ground.
  notEnough.AddComponent<engine::Image>().sprite = "SignPlate";
  notEnough.SetActive(false);

  Node(w, Tags::NewArea, &zone).SetActive(false);
  return zone;
}

void BuildZones(World& w) {
  GameObject& gate = BuildZone(w, "GateZone", v::kGateAt, "GATE");
  Mesh(w, "Gate", gate.Child(Tags::NewArea), "Cube", kWallColour, {0, 1.5f, 0}, {3.5f, 3.0f, 0.4f});
  gate.AddComponent<BuyNewThing>().cost = v::kGateCost;

  GameObject& park = BuildZone(w, "ParkZone", v::kParkAt, "PARK");
  for (int i = 0; i < 3; ++i)
    Mesh(w, "Tree" + std::to_string(i), park.Child(Tags::NewArea), "Sphere", {0.2f, 0.6f, 0.25f, 1},
         {-1.2f + 1.2f * static_cast<float>(i), 1.2f, 0}, glm::vec3(1.1f));
  park.AddComponent<BuyNewArea>().needMoneyCount = v::kParkPrice;
  park.AddComponent<ZonePurchaseTrigger>();

  GameObject& speed = BuildZone(w, "SpeedZone", v::kSpeedAt, "SPEED");
  speed.tag = Tags::UpgradeSpeed;
  speed.AddComponent<UpgradeArea>().needMoneyCount = v::kSpeedPrice;
  speed.AddComponent<ZonePurchaseTrigger>();
}

// ============================================================================================
// The builder: templates, the overlay (first, so the UI manager starts before anything that
// reads the wallet), the yard, the walker, money and balls, the zones, then the managers.
// ============================================================================================

void BuildWalkerScene(World& w) {
  const Templates templates = BuildTemplates(w);
  BuildOverlay(w);
  BuildYard(w);
  BuildWalker(w, templates);
  BuildMoneyAndBalls(w, templates);
  BuildZones(w);
  scenes::BuildDormantCourierPieces(w);
  Node(w, "HapticManager", nullptr).AddComponent<HapticManager>();
}

[[maybe_unused]] const bool registered =
    (World::RegisterScene("walker", BuildWalkerScene,
                          "the walker area: steer with the joystick, collect money, carry balls, buy zones"),
     true);

}  // namespace
