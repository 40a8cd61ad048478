// The courier scene ("courier"): four growing delivery loops with their depots, eight delivery
// points with customer queues, the motor, box, money, customer and headlight templates, the camera
// views, lamps and lighting, and the phone overlay (HUD, upgrade panel, tutorial hints, start flow).
// Scene content only: the behaviour is the game's components; every tunable value is in CourierValues.h.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "daynight/GeceGunduz.h"
#include "daynight/LambControl.h"
#include "daynight/LambScale.h"
#include "delivery/BoxPool.h"
#include "delivery/DeliveryCount.h"
#include "delivery/HumanMusteri.h"
#include "delivery/MoneysPool.h"
#include "delivery/MotorControl.h"
#include "delivery/SiraControl.h"
#include "economy/MoneyManager.h"
#include "economy/UpgradeSystemManager.h"
#include "fleet/DepoManager.h"
#include "fleet/GManager.h"
#include "fleet/IncomeControl.h"
#include "fleet/KapiControl.h"
#include "fleet/MoneyCounter.h"
#include "fleet/MotorParent.h"
#include "fleet/PerspectivePan.h"
#include "fleet/SpeedUp.h"
#include "platform/Animator.h"
#include "platform/BezierPath.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"
#include "platform/RectTransform.h"
#include "platform/SkinnedMeshRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "scenes/CourierValues.h"
#include "scenes/DormantCourierPieces.h"
#include "scenes/SceneKit.h"
#include "shell/CurrentGameState.h"
#include "shell/HapticManager.h"
#include "shell/LevelManager.h"
#include "shell/LogManager.h"
#include "shell/Tags.h"
#include "shell/UIManager.h"
#include "tutorial/ItemPointer.h"
#include "tutorial/TutorialControl.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTypes.h"

namespace {

namespace v = courier::values;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::World;
using namespace scenes::kit;

// ============================================================================================
// Colours, and the path geometry (the builders are in scenes/SceneKit.h).
// ============================================================================================

constexpr Color kRoadColour{0.27f, 0.29f, 0.33f, 1};
// The sides of the renderer's built-in cylinder.
constexpr float kDiscSides = 16;
// How far the road's straights run on into their bends.
constexpr float kOverlap = 0.2f;
constexpr Color kGrassColour{0.55f, 0.80f, 0.45f, 1};
constexpr Color kWallColour{0.93f, 0.89f, 0.82f, 1};
constexpr Color kRoofColour{0.85f, 0.35f, 0.25f, 1};
constexpr Color kDarkColour{0.15f, 0.15f, 0.18f, 1};
constexpr Color kPanelColour{0.10f, 0.12f, 0.20f, 0.75f};
constexpr Color kCardColour{0.98f, 0.98f, 1.0f, 1};
constexpr Color kInkColour{0.10f, 0.12f, 0.20f, 1};  // dark words on the lit cards and bubbles

// What the scene's sprite names are drawn as.
void DefineSprites(World& w) {
  using engine::SpriteShape;
  DefineSharedLooks(w);
  engine::SpriteStyles& sprites = w.renderSettings.sprites;
  sprites.Define("UpgradeCard", {SpriteShape::Rounded, engine::colors::White, 0.14f});
  // The price tag is dark green (white figures on it); the plate under it keeps it dark while the
  // panel shows it half transparent for a price the player cannot pay yet.
  sprites.Define("PriceTag", {SpriteShape::Rounded, {0.05f, 0.32f, 0.12f, 1}, 0.3f});
  sprites.Define("PricePlate", {SpriteShape::Rounded, {0.02f, 0.04f, 0.03f, 1}, 0.3f});
  sprites.Define("ScooterImage", {SpriteShape::Rounded, {0.98f, 0.55f, 0.15f, 1}, 0.3f});
  sprites.Define("CustomerImage", {SpriteShape::Rounded, {0.36f, 0.70f, 0.95f, 1}, 0.3f});
  sprites.Define("RoadImage", {SpriteShape::Rounded, {0.45f, 0.47f, 0.52f, 1}, 0.3f});
  sprites.Define("BoxIcon", {SpriteShape::Rounded, {0.80f, 0.56f, 0.32f, 1}, 0.18f});
  sprites.Define("HintBubble", {SpriteShape::Rounded, {1.0f, 0.84f, 0.22f, 1}, 0.5f});
  sprites.Define("PointerArrow", {SpriteShape::Disc, {1.0f, 0.35f, 0.30f, 1}, 0});
  sprites.Define("PointerSign", {SpriteShape::Disc, {1.0f, 0.84f, 0.25f, 1}, 0});
  sprites.Define("ShadeTop", {SpriteShape::ShadeDown, engine::colors::White, 0});
  sprites.Define("ShadeBottom", {SpriteShape::ShadeUp, engine::colors::White, 0});
  sprites.Define("FogGround", {SpriteShape::FadeUp, engine::colors::White, 0});
  sprites.Define("SoftShadow", {SpriteShape::Soft, engine::colors::White, 0});
}

// A soft dark patch on the ground under an object (its last child), just above the road.
void SoftShadow(World& w, GameObject& parent, glm::vec2 size) {
  auto& patch =
      Node(w, "Shadow", &parent, {0, 0.06f, 0}, {90, 0, 0}, {size.x, size.y, 1}).AddComponent<engine::SpriteRenderer>();
  patch.sprite = "SoftShadow";
  patch.color = {0, 0, 0, 0.5f};
}

// Right edge of path k.
float LoopRight(int k) { return v::kLoopStep * static_cast<float>(k + 1); }

// A rounded rectangle driven anticlockwise seen from above (+x on the near edge), starting on the
// near edge kStartBeforeCorner before its right-hand corner. Straight runs have their controls on
// the line; each quarter turn is the usual four-point circle approximation.
engine::BezierPath RoundedLoop(float right, float depth, float radius) {
  const float kArc = 0.5522847f;
  const std::vector<glm::vec3> corners = {{right, 0, 0}, {right, 0, depth}, {0, 0, depth}, {0, 0, 0}};
  const glm::vec3 start{right - v::kStartBeforeCorner, 0, 0};
  const int n = static_cast<int>(corners.size());
  std::vector<engine::BezierSegment> segments;
  auto straight = [&](glm::vec3 from, glm::vec3 to) {
    segments.push_back({from, from + (to - from) / 3.0f, from + (to - from) * (2.0f / 3.0f)});
  };
  auto entry = [&](int i) {
    const glm::vec3 c = corners[static_cast<std::size_t>(i)];
    const glm::vec3 before = corners[static_cast<std::size_t>((i + n - 1) % n)];
    return c - glm::normalize(c - before) * radius;
  };
  auto exit = [&](int i) {
    const glm::vec3 c = corners[static_cast<std::size_t>(i)];
    const glm::vec3 after = corners[static_cast<std::size_t>((i + 1) % n)];
    return c + glm::normalize(after - c) * radius;
  };
  straight(start, entry(0));
  for (int i = 0; i < n; ++i) {
    const glm::vec3 c = corners[static_cast<std::size_t>(i)];
    const glm::vec3 a = entry(i), b = exit(i);
    segments.push_back({a, a + (c - a) * kArc, b + (c - b) * kArc});
    straight(b, i + 1 < n ? entry(i + 1) : start);
  }
  return engine::BezierPath(segments);
}

// Where delivery point k stands: on the path's centre line, its local +z pointing away from the
// loop, so motors always pass along its local -x.
struct Placement {
  glm::vec3 position;
  float yaw;
};

Placement DeliveryPlacement(int point) {
  if (point == 0) return {{0, 0, v::kPoint0Z}, -90.0f};
  if (point == 1) return {{v::kPoint1X, 0, v::kLoopDepth}, 0.0f};
  const int path = point / 2;
  const float x = LoopRight(path) - v::kNewPointsBeforeRight;
  return point % 2 == 0 ? Placement{{x, 0, 0}, 180.0f} : Placement{{x, 0, v::kLoopDepth}, 0.0f};
}

// The ground pile and the landing spots share one grid: three across, two deep, in layers.
glm::vec3 PileSpot(int i) {
  const int layer = i / 6, inLayer = i % 6;
  return {static_cast<float>(inLayer % 3 - 1) * 0.75f, 0.3f + static_cast<float>(layer) * 0.62f,
          static_cast<float>(inLayer / 3) * 0.75f - 0.375f};
}

// ============================================================================================
// Phase 1: templates. Boxes, the money stack, the plus label, the customer, the headlight and the
// motor with its four level models.
// ============================================================================================

struct Templates {
  engine::List<Ref<GameObject>> boxes;
  Ref<GameObject> moneyStack, plusLabel, customer, headlight, motor;
};

Templates BuildTemplates(World& w) {
  Templates t;
  const struct {
    const char* name;
    Color colour;
  } boxColours[] = {{"BoxRed", {0.91f, 0.30f, 0.24f, 1}},
                    {"BoxBlue", {0.20f, 0.50f, 0.90f, 1}},
                    {"BoxGreen", {0.30f, 0.78f, 0.40f, 1}},
                    {"BoxYellow", {0.98f, 0.80f, 0.20f, 1}},
                    {"BoxPurple", {0.62f, 0.36f, 0.85f, 1}}};
  for (const auto& c : boxColours) {
    GameObject& box = w.CreateTemplate(c.name);
    Mesh(w, "Box", box, "Cube", c.colour, {0, 0, 0}, glm::vec3(0.7f)).material.name = c.name;
    t.boxes.push_back(box);
  }

  // A money stack: three bills that the reveal shows, and its sparkle last.
  GameObject& money = w.CreateTemplate("MoneyStack");
  money.tag = Tags::Money;
  for (int b = 0; b < 3; ++b)
    Mesh(w, "Bill" + std::to_string(b), money, "Cube", {0.35f, 0.75f, 0.35f, 1}, {0, 0.13f * static_cast<float>(b), 0},
         {0.8f, 0.12f, 0.45f})
        .SetEnabled(false);
  GameObject& sparkle = Node(w, "NewMoneyVfx", &money, {0, 0.5f, 0});
  Mesh(w, "Glow", sparkle, "Sphere", {1.0f, 0.95f, 0.5f, 0.6f}, {0, 0, 0}, glm::vec3(0.9f));
  sparkle.SetActive(false);
  t.moneyStack = money;

  // The plus label floats in the world: a world-space canvas with the text on child 0.
  GameObject& plus = w.CreateTemplate("PlusMoney");
  plus.GetTransform().SetLocalScale(glm::vec3(0.02f));
  plus.AddComponent<engine::RectTransform>().sizeDelta = {300, 100};
  plus.AddComponent<engine::Canvas>().worldSpace = true;
  Label(w, "Text", plus, kStretch, {0, 0}, {0, 0}, "+5$", 80).color = {1.0f, 0.92f, 0.3f, 1};
  t.plusLabel = plus;

  GameObject& customer = w.CreateTemplate("Customer");
  auto& walk = customer.AddComponent<engine::Animator>();
  walk.defaultState = "Idle";
  walk.SetInteger("Control", 0);  // 1 walking to a slot, 0 standing, 2 leaving with a package
  customer.AddComponent<HumanMusteri>();
  auto& body =
      Node(w, "StickMan2", &customer, {0, 0.9f, 0}, {}, {0.6f, 0.9f, 0.6f}).AddComponent<engine::SkinnedMeshRenderer>();
  body.mesh = "Capsule";
  body.material = engine::Material{"StickMan", {0.8f, 0.8f, 0.82f, 1}};
  Mesh(w, "Head", customer, "Sphere", {0.98f, 0.85f, 0.72f, 1}, {0, 2.0f, 0}, glm::vec3(0.5f));
  SoftShadow(w, customer, {1.9f, 1.9f});
  GameObject& carried = Node(w, "box", &customer, {0, 1.1f, 0.45f});
  Mesh(w, "Box", carried, "Cube", kWallColour, {0, 0, 0}, glm::vec3(0.5f));
  carried.SetActive(false);
  t.customer = customer;

  GameObject& headlight = w.CreateTemplate("Headlight");
  auto& beam = headlight.AddComponent<engine::Light>();
  beam.type = engine::LightType::Spot;
  beam.intensity = GeceGunduz::kHeadlightIntensity;
  beam.range = 18;
  beam.color = {1.0f, 0.95f, 0.8f, 1};
  t.headlight = headlight;

  // The motor: the root rides the path (its follower starts disabled), carries the record and the
  // box the depot door sees; four level models, one shown at a time; the speed effect last.
  GameObject& motor = w.CreateTemplate("Motor");
  motor.tag = Tags::Motor;
  auto& follower = motor.AddComponent<engine::PathFollower>();
  follower.speed = v::kMotorSpeed;
  follower.endOfPathInstruction = engine::EndOfPathInstruction::Loop;
  follower.SetEnabled(false);
  motor.AddComponent<MotorParent>();
  auto& doorBox = motor.AddComponent<engine::BoxCollider>();
  doorBox.size = {1.4f, 1.8f, 2.4f};
  doorBox.center = {0, 0.9f, 0};
  const Color levelColours[v::kMotorLevels] = {
      {0.98f, 0.55f, 0.15f, 1}, {0.15f, 0.70f, 0.70f, 1}, {0.55f, 0.35f, 0.85f, 1}, {0.95f, 0.78f, 0.15f, 1}};
  for (int level = 1; level <= v::kMotorLevels; ++level) {
    const int capacity = v::kCapacity[static_cast<std::size_t>(level - 1)];
    const float s = 1.0f + 0.12f * static_cast<float>(level - 1);
    GameObject& model = Node(w, "Level" + std::to_string(level), &motor);
    auto& cargo = model.AddComponent<MotorControl>();
    cargo.motorLevel = level;
    cargo.maxBallCount = capacity;
    auto& hit = model.AddComponent<engine::BoxCollider>();
    hit.size = {1.2f * s, 1.6f, 2.2f * s};
    hit.center = {0, 0.8f, 0};
    const Color colour = levelColours[level - 1];
    Mesh(w, "Body", model, "Cube", colour, {0, 0.6f, 0}, {0.8f * s, 0.45f, 1.7f * s});
    Mesh(w, "WheelFront", model, "Cylinder", kDarkColour, {0, 0.35f, 0.7f * s}, {0.7f, 0.12f, 0.7f}, {0, 0, 90});
    Mesh(w, "WheelBack", model, "Cylinder", kDarkColour, {0, 0.35f, -0.7f * s}, {0.7f, 0.12f, 0.7f}, {0, 0, 90});
    Mesh(w, "Rider", model, "Capsule", {0.25f, 0.35f, 0.6f, 1}, {0, 1.3f, 0.1f}, {0.5f, 0.6f, 0.5f});
    Mesh(w, "Rack", model, "Cube", kDarkColour, {0, 0.95f, -0.65f * s}, {0.7f * s, 0.08f, 0.6f});
    // Boxes stack 7.6 units apart in this point's space: a tenth of that in the world.
    GameObject& stack = Node(w, "MoneyStackPoint", &model, {0, 1.05f, -0.65f * s}, {}, glm::vec3(0.1f));
    for (int k = 0; k < capacity; ++k)
      Node(w, "Slot" + std::to_string(k), &stack, {0, 7.6f * static_cast<float>(k + 1), 0});
    Node(w, "LightRef", &model, {0, 0.9f, 0.95f * s});
    SoftShadow(w, model, {2.0f * s, 3.2f * s});
    model.SetActive(false);
  }
  GameObject& vfx = Node(w, "speedVFX", &motor, {0, 0.6f, -1.6f});
  Mesh(w, "TrailLeft", vfx, "Cylinder", {1, 1, 1, 0.5f}, {-0.35f, 0, 0}, {0.08f, 1.0f, 0.08f}, {90, 0, 0});
  Mesh(w, "TrailRight", vfx, "Cylinder", {1, 1, 1, 0.5f}, {0.35f, 0, 0}, {0.08f, 1.0f, 0.08f}, {90, 0, 0});
  vfx.SetActive(false);
  t.motor = motor;
  return t;
}

// ============================================================================================
// Phase 2: the overlay. The tap area sits at the bottom of the draw order, so the upgrade buttons
// above it and the start button on top get their taps first.
// ============================================================================================

struct Overlay {
  Ref<GameObject> canvas, wallet, tapArea;
  Ref<engine::Button> tapButton;
  Ref<UpgradeSystemManager> panel;
};

const char* const kUpgradeTitles[4] = {"ADD MOTOR", "MERGE", "INCOME", "NEW ROAD"};
const char* const kUpgradePictures[4] = {"ScooterImage", "ScooterImage", "CustomerImage", "RoadImage"};
const char* const kUpgradeHints[4] = {"TapTapAdd", "TapTapMerge", "TapTapIncomeAddPath", "TapTapAddPath"};

void BuildUpgradeButton(World& w, GameObject& panel, int n, int column, int beginPrice) {
  const Anchor cell{{static_cast<float>(column) / 3.0f, 0}, {static_cast<float>(column + 1) / 3.0f, 1}, {0.5f, 0.5f}};
  GameObject& button = Ui(w, "Upgrade" + std::to_string(n), panel, cell, {0, 0}, {-24, -16});
  auto& card = button.AddComponent<engine::Image>();
  card.sprite = "UpgradeCard";
  card.color = kCardColour;
  button.AddComponent<engine::Button>();
  // Everything but the picture stretches with the card, which is a third of the screen wide. Rows from
  // the top: level and motor count side by side, title, picture, price; each text keeps its own row so
  // none wraps into its neighbour on a 720-wide screen, and the top corners' texts keep clear of the
  // card's rounded corners.
  const Anchor levelCorner{{0, 1}, {0.6f, 1}, {0, 1}}, countCorner{{0.6f, 1}, {1, 1}, {1, 1}};
  const Anchor titleRow{{0, 1}, {1, 1}, {0.5f, 1}}, priceRow{{0, 0}, {1, 0}, {0.5f, 0}};
  Label(w, "Level", button, levelCorner, {34, -32}, {-36, 40}, "LVL 1", 34, engine::TextAlignment::MiddleLeft).color =
      kInkColour;
  Label(w, "Title", button, titleRow, {0, -72}, {-16, 48}, kUpgradeTitles[n - 1], 36).color = kInkColour;
  Picture(w, kUpgradePictures[n - 1], button, kCentre, {0, -12}, {120, 80}, kUpgradePictures[n - 1]);
  Picture(w, "PricePlate", button, priceRow, {0, 18}, {-40, 76}, "PricePlate");
  Picture(w, "MoneyBg", button, priceRow, {0, 18}, {-40, 76}, "PriceTag");
  Label(w, "MoneyAmount", button, priceRow, {0, 18}, {-40, 76}, std::to_string(beginPrice), 46).color = {1, 1, 1, 1};
  // Before the fleet manager's first refresh the card shows the starting motor against the first road's limit.
  if (n == 1)
    Label(w, "MaxMotor", button, countCorner, {-34, -32}, {-36, 40}, "1/" + std::to_string(v::kMotorLimits[0]), 34,
          engine::TextAlignment::MiddleRight)
        .color = kInkColour;
  // The hint hovers over the card while the tutorial asks for this purchase: a pointing hand
  // under a yellow "TAP!" bubble.
  GameObject& hint = Ui(w, kUpgradeHints[n - 1], button, kTop, {0, 10}, {220, 210});
  hint.GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
  Picture(w, "Hand", hint, kBottom, {0, 0}, {120, 120}, "HandTap");
  auto& tap = Label(w, "Text", hint, kTop, {0, 0}, {180, 80}, "TAP!", 48);
  tap.color = kInkColour;
  auto& bubble = tap.GetGameObject().AddComponent<engine::Image>();
  bubble.sprite = "HintBubble";
  hint.SetActive(false);
}

Overlay BuildOverlay(World& w) {
  Overlay o;
  DefineSprites(w);
  GameObject& canvas = OverlayCanvas(w);
  canvas.AddComponent<UIManager>().isCpiVideo = false;
  o.canvas = canvas;

  // The play area: a tap anywhere not covered by a button boosts the fleet.
  GameObject& tap = Backdrop(w, "TapArea", canvas);
  tap.AddComponent<engine::Image>().color = engine::colors::Clear;
  o.tapButton = tap.AddComponent<engine::Button>();
  o.tapArea = tap;

  // Day shading over the world; night hides it.
  // Day shading along the screen's top and bottom edges; night hides it. Two bands rather than a
  // full-screen vignette: a software GL pays for every pixel an image covers, clear or not.
  GameObject& shade = Backdrop(w, "ShadowUI", canvas);
  Picture(w, "Top", shade, {{0, 1}, {1, 1}, {0.5f, 1}}, {0, 0}, {0, 300}, "ShadeTop", {0, 0, 0, 0.22f});
  Picture(w, "Bottom", shade, {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0}, {0, 300}, "ShadeBottom", {0, 0, 0, 0.22f});

  // The wallet, top left: coin (its arrival animation) and amount.
  GameObject& wallet = Ui(w, "Money", canvas, {{0, 1}, {0.38f, 1}, {0, 1}}, {36, -36}, {-36, 110});
  wallet.AddComponent<engine::Image>().color = kPanelColour;
  wallet.AddComponent<engine::CanvasGroup>();
  GameObject& coin =
      Picture(w, "MoneyImage", wallet, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {14, 0}, {84, 84}, "Coin").GetGameObject();
  auto& arrival = coin.AddComponent<engine::Animator>();
  arrival.defaultState = "Idle";
  arrival.SetInteger("Control", 0);  // 1 while money is arriving
  auto& moneyText =
      Label(w, "MoneyText", wallet, kStretch, {50, 0}, {-120, 0}, "0", 64, engine::TextAlignment::MiddleLeft);
  auto& manager = wallet.AddComponent<MoneyManager>();
  manager.moneyText = moneyText;
  manager.moneyObjectValue = v::kBoxValue;
  o.wallet = wallet;

  // Money per second, under the wallet; the label is child 0.
  GameObject& perSecond = Ui(w, "MoneyPerSecond", canvas, {{0, 1}, {0.32f, 1}, {0, 1}}, {36, -160}, {-36, 80});
  perSecond.AddComponent<engine::Image>().color = kPanelColour;
  Label(w, "Label", perSecond, kStretch, {16, 0}, {-32, 0}, "$0/s", 46, engine::TextAlignment::MiddleLeft);
  perSecond.AddComponent<engine::CanvasGroup>();
  perSecond.AddComponent<MoneyCounter>();

  GameObject& levelBar = Ui(w, "LevelBar", canvas, {{0.4f, 1}, {0.6f, 1}, {0.5f, 1}}, {0, -36}, {0, 90});
  levelBar.AddComponent<engine::Image>().color = kPanelColour;
  Label(w, "LevelText", levelBar, kStretch, {0, 0}, {0, 0}, "LVL 1", 48);

  // Delivered boxes, top right; the label is child 0, the icon after it.
  GameObject& delivered = Ui(w, "DeliveredBoxes", canvas, {{0.62f, 1}, {1, 1}, {1, 1}}, {-36, -36}, {-36, 110});
  delivered.AddComponent<engine::Image>().color = kPanelColour;
  Label(w, "Label", delivered, kStretch, {-40, 0}, {-120, 0}, "0", 60, engine::TextAlignment::MiddleRight);
  Picture(w, "BoxIcon", delivered, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-14, 0}, {84, 84}, "BoxIcon");
  delivered.AddComponent<engine::CanvasGroup>();
  delivered.AddComponent<DeliveryCount>();

  // The upgrade panel along the bottom: add motor, merge, and one slot shared by income and new
  // road (the fleet manager never shows both).
  GameObject& panel = Ui(w, "UpgradePanel", canvas, {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 30}, {-40, 340});
  panel.AddComponent<engine::CanvasGroup>();
  BuildUpgradeButton(w, panel, 1, 0, v::kMotorPrice);
  BuildUpgradeButton(w, panel, 2, 1, v::kMergePrice);
  BuildUpgradeButton(w, panel, 3, 2, v::kIncomePrice);
  BuildUpgradeButton(w, panel, 4, 2, static_cast<int>(v::kPathPrices[0]));
  UpgradeSystemManager& upgrades = scenes::AddCourierUpgradePanel(panel, v::kUpgradeButtonCount);
  upgrades.upgrade1Button = panel.Child("Upgrade1").GetComponentChecked<engine::Button>();
  panel.AddComponent<IncomeControl>();
  o.panel = upgrades;

  // The courier tutorial's own hints.
  GameObject& tutorial = Ui(w, "Tutorial", canvas, kStretch, {0, 0}, {0, 0});
  GameObject& speedHint = Ui(w, "TapTapSpeed", tutorial, kWideCentre, {0, 120}, {0, 260});
  Hint(Label(w, "Text", speedHint, {{0, 1}, {1, 1}, {0.5f, 1}}, {0, 0}, {0, 110}, "TAP TO SPEED UP!", 54));
  Picture(w, "Hand", speedHint, kBottom, {0, 0}, {140, 140}, "HandTap");
  speedHint.SetActive(false);
  GameObject& slideHint = Ui(w, "TutSlideCamera", tutorial, kWideCentre, {0, 120}, {0, 260});
  Hint(Label(w, "Text", slideHint, {{0, 1}, {1, 1}, {0.5f, 1}}, {0, 0}, {0, 110}, "SLIDE TO LOOK AROUND", 50));
  Picture(w, "Hand", slideHint, kBottom, {0, 0}, {140, 140}, "HandSlide");
  slideHint.SetActive(false);
  tutorial.AddComponent<TutorialControl>();

  // The named overlays other game modes open; closed here.
  GameObject& overlays = Ui(w, "TutorialManager", canvas, kStretch, {0, 0}, {0, 0});
  for (const char* name : {TutorialTypes::TapAndHold, TutorialTypes::TapTap, TutorialTypes::Swerve,
                           TutorialTypes::DragAndMove, TutorialTypes::SlideLeft, TutorialTypes::SlideRight}) {
    GameObject& hint = Ui(w, name, overlays, kWideCentre, {0, 300}, {0, 200});
    Hint(Label(w, "Text", hint, kStretch, {0, 0}, {0, 0}, name, 60));
    hint.SetActive(false);
  }
  overlays.AddComponent<TutorialManager>();

  GameObject& pointerLayer = Ui(w, "ItemPointer", canvas, kStretch, {0, 0}, {0, 0});
  GameObject& pointer =
      Picture(w, "Pointer", pointerLayer, kCentre, {0, 0}, {120, 120}, "PointerArrow").GetGameObject();
  pointer.GetComponent<engine::RectTransform>()->driven = false;
  pointer.SetActive(false);
  auto& itemPointer = pointerLayer.AddComponent<ItemPointer>();
  itemPointer.arrow = "PointerArrow";
  itemPointer.sign = "PointerSign";

  // The level flow's panels, hidden, and the start button, which covers everything until the first tap.
  GameObject& start = LevelFlowOverlay(w, canvas);
  Picture(w, "Hand", start, kCentre, {0, 40}, {160, 160}, "HandTap");
  SettingsOverlay(w, canvas);
  return o;
}

// ============================================================================================
// Phase 3: the world. Ground, sky backdrops, fog, the sun and the camera views.
// ============================================================================================

struct Scenery {
  Ref<GameObject> sun, pathCams, dayBackground, nightBackground, fogGround;
};

Scenery BuildScenery(World& w) {
  Scenery s;
  w.renderSettings.fog = true;
  w.renderSettings.fogColor = engine::colors::White;
  w.renderSettings.skybox = engine::Material{"SkyDay", {0.55f, 0.78f, 0.98f, 1}};

  const float wide = LoopRight(v::kPathCount - 1);
  // A 10 x 10 plane scaled to the town and 30 units of grass around it.
  GameObject& ground =
      Node(w, "Ground", nullptr, {wide / 2, 0, v::kLoopDepth / 2}, {}, {wide / 10 + 6, 1, v::kLoopDepth / 10 + 6});
  auto& grass = ground.AddComponent<engine::MeshRenderer>();
  grass.mesh = "Plane";
  grass.material = engine::Material{"Grass", kGrassColour};

  GameObject& day = Node(w, "DayBackground", nullptr, {wide / 2, 30, 150}, {-90, 0, 0}, {40, 1, 8});
  day.AddComponent<engine::MeshRenderer>().material = engine::Material{"BackdropDay", {0.60f, 0.82f, 1.0f, 1}};
  GameObject& night = Node(w, "NightBackground", nullptr, {wide / 2, 30, 150}, {-90, 0, 0}, {40, 1, 8});
  night.AddComponent<engine::MeshRenderer>().material = engine::Material{"BackdropNight", {0.12f, 0.08f, 0.30f, 1}};
  night.SetActive(false);
  s.dayBackground = day;
  s.nightBackground = night;

  GameObject& fog = Node(w, "FogGround", nullptr, {wide / 2, 0.05f, v::kLoopDepth + 30}, {90, 0, 0}, {90, 30, 1});
  fog.AddComponent<engine::SpriteRenderer>().sprite = "FogGround";
  s.fogGround = fog;

  GameObject& sun = Node(w, "Directional Light", nullptr, {0, 30, 0}, {50, -30, 0});
  auto& light = sun.AddComponent<engine::Light>();
  light.type = engine::LightType::Directional;
  light.intensity = 1;
  sun.AddComponent<GeceGunduz>();
  s.sun = sun;

  // One view per path, each a camera of its own; the fleet manager keeps only the current one
  // active, and Camera::Main() is the active one. Each pans over its own loop.
  GameObject& cams = Node(w, "PathCams", nullptr);
  cams.tag = Tags::PathCams;
  for (int k = 0; k < v::kPathCount; ++k) {
    const float centre = LoopRight(k) / 2;
    const float start = std::max(centre, LoopRight(k) - v::kCameraFromRightEdge);
    GameObject& view = Node(w, "PathCam" + std::to_string(k), &cams, {start, v::kCameraHeight, v::kCameraBack},
                            {v::kCameraPitch, 0, 0});
    view.tag = "MainCamera";
    auto& camera = view.AddComponent<engine::Camera>();
    camera.fieldOfView = v::kCameraFov;
    camera.minAspect = kDesignAspect;
    auto& pan = view.AddComponent<PerspectivePan>();
    pan.cam = camera;
    pan.groundZ = v::kPanGroundZ;
    const float reach = v::kPanReachBase + v::kPanReachPerPath * static_cast<float>(k);
    pan.minX = centre - reach;
    pan.maxX = centre + reach;
    view.SetActive(k == 0);
  }
  s.pathCams = cams;
  return s;
}

// ============================================================================================
// Phase 4: the paths. Path object k holds its route on child 0 and its road surface; only the
// current one is active.
// ============================================================================================

engine::List<Ref<GameObject>> BuildPaths(World& w, Ref<engine::Transform>& firstRoute) {
  engine::List<Ref<GameObject>> paths;
  GameObject& holder = Node(w, "Paths", nullptr);
  const float d = v::kLoopDepth, r = v::kCornerRadius, road = 2.6f;
  for (int k = 0; k < v::kPathCount; ++k) {
    const float x = LoopRight(k);
    GameObject& path = Node(w, "Path" + std::to_string(k), &holder);
    GameObject& route = Node(w, "Route" + std::to_string(k), &path);
    route.AddComponent<engine::PathCreator>().SetPath(RoundedLoop(x, d, r), v::kPathSpacing);
    if (k == 0) firstRoute = route.GetTransform();
    GameObject& surface = Node(w, "Road", &path);
    // Flat planes (as the grass over the bends below): a box's end, lit unlike its top, drew a line
    // across the road where each straight meets its bend. Each reaches a little into its bends'
    // rings, so no seam of the grass under it shows where they meet.
    const float across = x - 2 * r + kOverlap, along = d - 2 * r + kOverlap;
    Mesh(w, "Near", surface, "Plane", kRoadColour, {x / 2, 0.03f, 0}, {across / 10, 1, road / 10});
    Mesh(w, "Far", surface, "Plane", kRoadColour, {x / 2, 0.03f, d}, {across / 10, 1, road / 10});
    Mesh(w, "Left", surface, "Plane", kRoadColour, {0, 0.03f, d / 2}, {road / 10, 1, along / 10});
    Mesh(w, "Right", surface, "Plane", kRoadColour, {x, 0.03f, d / 2}, {road / 10, 1, along / 10});
    // Each bend is a quarter ring: a disc of road out to the outer edge, grass over its middle and
    // over the three quarters that face into the loop, and the straights on top of both.
    const glm::vec3 bends[4] = {{r, 0, r}, {x - r, 0, r}, {x - r, 0, d - r}, {r, 0, d - r}};
    const glm::vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const float outer = r + road / 2;
    for (int c = 0; c < 4; ++c) {
      const std::string n = std::to_string(c);
      const glm::vec3 at = bends[c];
      // Each disc twice, the copy turned by half a side: the two 16-sided discs make one edge that
      // reads round at a few hundred pixels across, for a handful of triangles.
      for (const float turn : {0.0f, 180.0f / kDiscSides}) {
        const std::string twin = turn == 0 ? "" : "Twin";
        Mesh(w, "Bend" + twin + n, surface, "Cylinder", kRoadColour, at + glm::vec3(0, 0.004f, 0),
             {2 * outer, 0.004f, 2 * outer}, {0, turn, 0});
        Mesh(w, "BendInside" + twin + n, surface, "Cylinder", kGrassColour, at + glm::vec3(0, 0.008f, 0),
             {2 * (r - road / 2), 0.008f, 2 * (r - road / 2)}, {0, turn, 0});
      }
      // Flat planes, not boxes: a box's sides, lit unlike the ground, drew thin lines across the grass.
      // Below the straights (0.03), above the bend's discs.
      Mesh(w, "BendVergeX" + n, surface, "Plane", kGrassColour, at + glm::vec3(inward[c].x * outer / 2, 0.02f, 0),
           {outer / 10, 1, 2 * outer / 10});
      Mesh(w, "BendVergeZ" + n, surface, "Plane", kGrassColour, at + glm::vec3(0, 0.02f, inward[c].y * outer / 2),
           {2 * outer / 10, 1, outer / 10});
    }
    path.SetActive(k == 0);
    paths.push_back(path);
  }
  return paths;
}

// ============================================================================================
// Phase 5: the depots, one on each path's right edge. The motors drive through a gate house whose
// roll-up door (DepoKapi, its local z pointing down) opens for the convoy.
// ============================================================================================

Ref<GameObject> BuildDepots(World& w, engine::List<Ref<GameObject>>& depotPoints) {
  GameObject& holder = Node(w, "Depots", nullptr);
  for (int k = 0; k < v::kPathCount; ++k) {
    GameObject& depot = Node(w, "Depo" + std::to_string(k), &holder, {LoopRight(k), 0, v::kDepotZ});
    Mesh(w, "Warehouse", depot, "Cube", kWallColour, {4.8f, 2.0f, 0}, {4.0f, 4.0f, 7.0f});
    Mesh(w, "WarehouseRoof", depot, "Cube", kRoofColour, {4.8f, 4.2f, 0}, {4.4f, 0.4f, 7.4f});
    Node(w, "MoneyPoint", &depot, {0, 6.5f, 0});

    GameObject& trigger = Node(w, "DepoTrigger", &depot, {0, 1, 0});
    trigger.tag = Tags::RafBallArea;
    auto& volume = trigger.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {3, 3, 5};
    trigger.AddComponent<KapiControl>();

    GameObject& door = Node(w, "DepoKapi", &trigger, {0, 2.6f, -2.6f}, {90, 0, 0}, {1, 1, KapiControl::kClosedZ});
    Mesh(w, "Shutter", door, "Cube", {0.75f, 0.78f, 0.82f, 1}, {0, 0, 0.0175f}, {3.4f, 0.15f, 0.035f});

    GameObject& gate = Node(w, "NewDepo", &trigger, {0, -1, 0});
    gate.AddComponent<engine::Animator>().defaultState = "Idle";
    Mesh(w, "WallLeft", gate, "Cube", kWallColour, {-2.1f, 2.0f, 0}, {0.5f, 4.0f, 5.6f});
    Mesh(w, "WallRight", gate, "Cube", kWallColour, {2.1f, 2.0f, 0}, {0.5f, 4.0f, 5.6f});
    Mesh(w, "Roof", gate, "Cube", kRoofColour, {0, 4.2f, 0}, {4.9f, 0.4f, 6.0f});
    Mesh(w, "Sign", gate, "Cube", {0.2f, 0.45f, 0.85f, 1}, {0, 4.9f, -2.7f}, {3.0f, 1.0f, 0.2f});

    depot.SetActive(k == 0);
    depotPoints.push_back(depot);
  }
  return holder;
}

// ============================================================================================
// Phase 6: the delivery points. Each has its queue of eight slots beside the road, a ground pile,
// the route a served customer walks, and the delivery trigger across the road. Only point 0 is
// open at load; the income upgrade opens the others in list order.
// ============================================================================================

Ref<GameObject> BuildDeliveryPoints(World& w, engine::List<Ref<GameObject>>& points) {
  GameObject& holder = Node(w, "DeliveryPoints", nullptr);
  constexpr int kSpots =
      v::kCapacity[v::kMotorLevels - 1] > v::kGroundPackages ? v::kCapacity[v::kMotorLevels - 1] : v::kGroundPackages;
  const Color packageColour{0.80f, 0.62f, 0.40f, 1};
  for (int id = 0; id < 2 * v::kPathCount; ++id) {
    const Placement at = DeliveryPlacement(id);
    GameObject& point = Node(w, "DeliveryPoint" + std::to_string(id), &holder, at.position, {0, at.yaw, 0});

    // Where customers face when they turn to leave, and their way out.
    Node(w, "refRot", &point);
    Node(w, "StartPoint", &point, {-12.5f, 0, 4.0f});
    Node(w, "RefGo", &point, {-1.6f, 0, 9.0f});
    Node(w, "goPos", &point, {6.0f, 0, 13.0f}, {0, 62, 0});
    engine::List<Ref<engine::Transform>> slots;
    for (int i = 0; i < v::kQueueSlots; ++i)
      slots.push_back(
          Node(w, "Slot" + std::to_string(i), &point, {-1.6f - 1.4f * static_cast<float>(i), 0, 4.0f}, {0, 90, 0})
              .GetTransform());

    GameObject& pile = Node(w, "StackBoxesParent", &point, {0, 0, 2.4f});
    for (int i = 0; i < v::kGroundPackages; ++i) {
      auto& package = Node(w, "Package" + std::to_string(i), &pile, PileSpot(i), {}, glm::vec3(0.6f))
                          .AddComponent<engine::MeshRenderer>();
      package.material = engine::Material{"Package", packageColour};
      package.GetGameObject().SetActive(false);
    }

    GameObject& trigger = Node(w, "DeliveryTrigger", &point, {0, 1, 0});
    trigger.tag = Tags::ReleaseArea;
    auto& volume = trigger.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {4, 3, 3};
    GameObject& stackArea = Node(w, "StackArea", &trigger, {0, -1, 2.4f});
    GameObject& spots = Node(w, "Boxes", &stackArea);
    for (int i = 0; i < kSpots; ++i) Node(w, "Spot" + std::to_string(i), &spots, PileSpot(i));

    GameObject& confetti = Node(w, "ConfettiBlastRainbow", &point, {0, 3, 2.4f});
    const Color bits[3] = {{1, 0.3f, 0.4f, 1}, {0.3f, 0.8f, 1, 1}, {1, 0.9f, 0.2f, 1}};
    for (int c = 0; c < 3; ++c)
      Mesh(w, "Burst" + std::to_string(c), confetti, "Sphere", bits[c], {static_cast<float>(c - 1) * 0.8f, 0.3f * c, 0},
           glm::vec3(0.35f));
    confetti.SetActive(false);

    Mesh(w, "Shop", point, "Cube", kWallColour, {2.8f, 1.2f, 2.6f}, {2.0f, 2.4f, 2.0f});
    Mesh(w, "Awning", point, "Cube", kRoofColour, {2.8f, 2.5f, 2.2f}, {2.4f, 0.2f, 2.6f});

    auto& queue = point.AddComponent<SiraControl>();
    queue.deliveryID = id;
    queue.refPos = slots;
    queue.StackBoxesParent = pile;
    point.SetActive(id == 0);
    points.push_back(point);
  }
  return holder;
}

// ============================================================================================
// Phase 7: the lamps, one per path beside its depot, switched on as paths are reached.
// ============================================================================================

GameObject& BuildLamps(World& w) {
  GameObject& lamps = Node(w, "Lamps", nullptr);
  for (int k = 0; k < v::kPathCount; ++k) {
    GameObject& lamp =
        Node(w, "Lamp" + std::to_string(k), &lamps, {LoopRight(k) + 3.5f, 0, v::kDepotZ + 7}, {}, glm::vec3(0.2f));
    Mesh(w, "Pole", lamp, "Cylinder", kDarkColour, {0, 2.5f, 0}, {0.2f, 2.5f, 0.2f});
    Mesh(w, "Head", lamp, "Sphere", {1.0f, 0.95f, 0.7f, 1}, {0, 5.2f, 0}, glm::vec3(0.8f));
    GameObject& bulb = Node(w, "Point Light", &lamp, {0, 5.2f, 0});
    auto& light = bulb.AddComponent<engine::Light>();
    light.type = engine::LightType::Point;
    light.intensity = LambControl::kDayLampIntensity;
    light.range = 14;
    light.color = {1.0f, 0.9f, 0.6f, 1};
    lamp.AddComponent<LambScale>();
    lamp.SetActive(false);
  }
  return lamps;
}

// ============================================================================================
// The builder: templates, the overlay (first, so its panel starts before the fleet manager), the
// world, then the managers that tie it together.
// ============================================================================================

void BuildCourierScene(World& w) {
  const Templates templates = BuildTemplates(w);
  const Overlay overlay = BuildOverlay(w);
  const Scenery scenery = BuildScenery(w);

  Ref<engine::Transform> firstRoute;
  engine::List<Ref<GameObject>> paths = BuildPaths(w, firstRoute);
  engine::List<Ref<GameObject>> depotPoints;
  Ref<GameObject> depots = BuildDepots(w, depotPoints);
  engine::List<Ref<GameObject>> deliveryPoints;
  Ref<GameObject> points = BuildDeliveryPoints(w, deliveryPoints);
  GameObject& lamps = BuildLamps(w);

  auto& lampControl = lamps.AddComponent<LambControl>();
  lampControl._Backgrounds = {scenery.dayBackground, scenery.nightBackground};
  lampControl._Day = engine::Material{"SkyDay", {0.55f, 0.78f, 0.98f, 1}};
  lampControl._Night = engine::Material{"SkyNight", {0.10f, 0.07f, 0.25f, 1}};
  lampControl.shadowUI = overlay.canvas->Child("ShadowUI");
  lampControl.fogGround = scenery.fogGround;

  depots->AddComponent<DepoManager>().DepoPoints = depotPoints;

  GameObject& boxPoolObject = Node(w, "BoxPool", nullptr);
  auto& boxPool = boxPoolObject.AddComponent<BoxPool>();
  boxPool.needleObjectPoolCount = v::kBoxPoolSize;
  boxPool._Box = templates.boxes.front();
  boxPool._Boxes = templates.boxes;
  boxPool.DeliveryPoints = deliveryPoints;

  GameObject& moneyPoolObject = Node(w, "MoneysPool", nullptr);
  auto& moneyPool = moneyPoolObject.AddComponent<MoneysPool>();
  moneyPool.objectsCount = v::kMoneyPoolSize;
  moneyPool.stackMoney = templates.moneyStack;
  moneyPool.plusMoney = templates.plusLabel;

  // The fleet manager sits below the ground in the middle of the first loop: new motors appear
  // there for a frame before their follower puts them on the road, and it touches no trigger.
  GameObject& fleet = Node(w, "GameManager", nullptr, {LoopRight(0) / 2, -20, v::kLoopDepth / 2});
  auto& speed = fleet.AddComponent<SpeedUp>();
  auto& gman = fleet.AddComponent<GManager>();
  gman._MotorsPre = templates.motor;
  for (int limit : v::kMotorLimits) gman.MotorLimits.push_back(limit);
  gman._Paths = paths;
  gman.activePath = paths.front();
  gman.pathCams = scenery.pathCams;
  gman._Depos = depots;
  gman._Humans = points;
  gman._Money = overlay.wallet;
  gman.motorLight = templates.headlight;
  gman.moneyCanvas = overlay.canvas;
  gman._Human = {templates.customer};
  gman.path = firstRoute;

  // The play area's tap is the speed boost.
  Ref<SpeedUp> boost(speed);
  overlay.tapButton->AddListener([boost] { boost->Speeding(); });

  Node(w, "HapticManager", nullptr).AddComponent<HapticManager>();
  Node(w, "LevelManager", nullptr).AddComponent<LevelManager>();
  Node(w, "LogManager", nullptr).AddComponent<LogManager>();
  Node(w, "CurrentGameState", nullptr).AddComponent<CurrentGameState>();
}

[[maybe_unused]] const bool registered =
    (World::RegisterScene(
         "courier", BuildCourierScene,
         "the courier game: motors deliver boxes on four growing loops; upgrades, tutorial, day and night"),
     true);

}  // namespace
