// SceneKit: the shared scene builders.
#include "scenes/SceneKit.h"

#include "platform/Canvas.h"
#include "platform/CanvasScaler.h"
#include "platform/SpriteStyle.h"
#include "shell/SettingsPanel.h"

namespace scenes::kit {

namespace colors = engine::colors;

// The parent is set at creation and the placement follows, so position, angles and scale are all
// relative to that parent. A null parent makes a root object, whose local values are then its
// place in the world.
engine::GameObject& Node(engine::World& w, const std::string& name, engine::GameObject* parent, glm::vec3 localPosition,
                         glm::vec3 localEuler, glm::vec3 localScale) {
  engine::GameObject& o = w.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  engine::Transform& t = o.GetTransform();
  t.SetLocalPosition(localPosition);
  t.SetLocalEulerAngles(localEuler);
  t.SetLocalScale(localScale);
  return o;
}

// The shape goes on a child of its own, so its scale stretches only the mesh and leaves the
// parent's colliders and other children alone. A runner platform, for example, keeps scale 1 while
// its "Slab" child is scaled to 0.9 x 0.3 x 0.9.
engine::MeshRenderer& Mesh(engine::World& w, const std::string& name, engine::GameObject& parent, const char* mesh,
                           engine::Color colour, glm::vec3 localPosition, glm::vec3 localScale, glm::vec3 localEuler) {
  auto& renderer = Node(w, name, &parent, localPosition, localEuler, localScale).AddComponent<engine::MeshRenderer>();
  renderer.mesh = mesh;
  renderer.material = engine::Material{name, colour};
  return renderer;
}

// The centre is lifted by half the height so the box rises from the origin instead of straddling
// it: a height of 0.5 gives a centre at y 0.25 and a span from 0 to 0.5. Pass false for `trigger`
// to get a solid box.
engine::BoxCollider& BoxVolume(engine::GameObject& o, glm::vec3 size, bool trigger) {
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.isTrigger = trigger;
  box.size = size;
  box.center = {0, size.y / 2, 0};
  return box;
}

// What `size` means depends on the anchor. Where min and max coincide it is the rectangle's own
// size; where they differ it is added to the stretched span, so negative values shrink it. The
// runner's money text uses kStretch with -120 in a wallet 380 wide, which leaves 260; its offset
// of 50 then places it from 110 to 370, to the right of the coin.
engine::GameObject& Ui(engine::World& w, const std::string& name, engine::GameObject& parent, Anchor a,
                       glm::vec2 position, glm::vec2 size) {
  engine::GameObject& o = w.CreateObject(name, &parent.GetTransform());
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchorMin = a.min;
  rt.anchorMax = a.max;
  rt.pivot = a.pivot;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return o;
}

void DefineSharedLooks(engine::World& w) {
  using engine::SpriteShape;
  engine::SpriteStyles& sprites = w.renderSettings.sprites;
  sprites.Define("Coin", {SpriteShape::Disc, {1.0f, 0.80f, 0.22f, 1}, 0});
  sprites.Define("ButtonGreen", {SpriteShape::Rounded, {0.06f, 0.30f, 0.12f, 1}, 0.32f});
  sprites.Define("HandTap", {SpriteShape::Hand, {1.0f, 0.93f, 0.84f, 1}, 0});
  sprites.Define("HandSlide", {SpriteShape::Hand, {1.0f, 0.93f, 0.84f, 1}, 0});
  sprites.Define("HintPlate", {SpriteShape::Rounded, {0.06f, 0.07f, 0.12f, 1}, 0.5f});
  sprites.Define("Panel", {SpriteShape::Rounded, colors::White, 0.2f});
  using Motion = engine::ScreenMotion;
  // This assignment replaces the whole list, so a scene with motions of its own must add them
  // after calling DefineSharedLooks.
  w.renderSettings.motions = {
      {"MoneyImage", Motion::Trigger::IntEquals, "Control", 1, Motion::Effect::Pulse},
      {"", Motion::Trigger::IntEquals, "Control", 1, Motion::Effect::Bob},
      {"", Motion::Trigger::BoolTrue, "Walk", 1, Motion::Effect::Bob},
      {"", Motion::Trigger::StatePlayed, "GarrageDoor", 0, Motion::Effect::PulseOnce},
  };
}

// Created without a parent, as the root of the overlay. Its RectTransform is the rectangle that
// the anchors of its direct children refer to.
engine::GameObject& OverlayCanvas(engine::World& w, const std::string& name) {
  engine::GameObject& canvas = w.CreateObject(name);
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::CanvasScaler>();
  return canvas;
}

engine::GameObject& Backdrop(engine::World& w, const std::string& name, engine::GameObject& canvas) {
  engine::GameObject& o = Ui(w, name, canvas, kStretch, {0, 0}, {0, 0});
  // Ui has just added the RectTransform, so this lookup finds one.
  o.GetComponent<engine::RectTransform>()->ignoreSafeArea = true;
  return o;
}

// The colour is left at the component's default; callers that need another set it on the returned
// reference, as the settings texts do.
engine::Text& Label(engine::World& w, const std::string& name, engine::GameObject& parent, Anchor a, glm::vec2 position,
                    glm::vec2 size, const std::string& text, float fontSize, engine::TextAlignment alignment) {
  auto& label = Ui(w, name, parent, a, position, size).AddComponent<engine::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = alignment;
  return label;
}

engine::Image& Picture(engine::World& w, const std::string& name, engine::GameObject& parent, Anchor a,
                       glm::vec2 position, glm::vec2 size, const std::string& sprite, engine::Color colour) {
  auto& image = Ui(w, name, parent, a, position, size).AddComponent<engine::Image>();
  image.sprite = sprite;
  image.color = colour;
  return image;
}

// The plate is added to the label's own object and so shares its rectangle: resizing the label
// resizes the pill. The same label is returned, so the call can wrap Label directly.
engine::Text& Hint(engine::Text& label) {
  auto& plate = label.GetGameObject().AddComponent<engine::Image>();
  plate.sprite = "HintPlate";
  plate.color = {1, 1, 1, 0.8f};
  return label;
}

// Creation order sets the stacking here: the start button is made after both end panels so that it
// lies above them. Anything that must stay tappable before the first tap has to be built after
// this call, as the runner does with SettingsOverlay.
engine::GameObject& LevelFlowOverlay(engine::World& w, engine::GameObject& canvas) {
  const struct {
    const char* panel;
    const char* title;
    const char* button;
    const char* caption;
  } ends[] = {{"FullscreenFail", "TRY AGAIN", "RetryButton", "RETRY"},
              {"FullscreenSuccess", "WELL DONE!", "ContinueButton", "CONTINUE"}};
  for (const auto& e : ends) {
    engine::GameObject& p = Backdrop(w, e.panel, canvas);
    p.AddComponent<engine::Image>().color = {0, 0, 0, 0.6f};
    Label(w, "Title", p, kWideCentre, {0, 220}, {0, 140}, e.title, 90);
    engine::GameObject& b = Ui(w, e.button, p, kCentre, {0, -160}, {520, 170});
    b.AddComponent<engine::Image>().sprite = "ButtonGreen";
    b.AddComponent<engine::Button>();
    Label(w, "Text", b, kStretch, {0, 0}, {0, 0}, e.caption, 66);
    // Hides the title and the button along with the panel, since both are its children.
    p.SetActive(false);
  }
  engine::GameObject& start = Backdrop(w, "FullscreenButton", canvas);
  start.AddComponent<engine::Image>().color = {0, 0, 0, 0.35f};
  start.AddComponent<engine::Button>();
  Hint(Label(w, "TapToStart", start, kWideCentre, {0, 220}, {0, 140}, "TAP TO START", 70));
  return start;
}

namespace {

// Dark fills under white text: every text on the panel reads at well above 4.5:1.
constexpr engine::Color kSettingsCard{0.10f, 0.12f, 0.20f, 0.96f};
constexpr engine::Color kSettingsButton{0.10f, 0.26f, 0.55f, 1};  // dark enough for white words under the gloss
constexpr engine::Color kSettingsText{1, 1, 1, 1};

// Builds the button centred on its parent and, when `label` is given, hands back the caption's
// Text through it so the caller can change the words later. Without it the caption stays as built.
engine::Button& SettingsButton(engine::World& w, const std::string& name, engine::GameObject& parent,
                               glm::vec2 position, glm::vec2 size, const std::string& caption, float fontSize,
                               engine::Text** label = nullptr) {
  engine::GameObject& o = Ui(w, name, parent, kCentre, position, size);
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = "SettingsButton";
  image.color = kSettingsButton;
  auto& button = o.AddComponent<engine::Button>();
  button.capturesPointer = true;
  // The -16 leaves 8 units free on each side: a toggle 260 wide gives its caption 244.
  engine::Text& text = Label(w, "Text", o, kStretch, {0, 0}, {-16, 0}, caption, fontSize);
  text.color = kSettingsText;
  if (label) *label = &text;
  return button;
}

}  // namespace

// Builds the gear and the card as siblings under the canvas, then hands the buttons and value
// labels to the SettingsPanel component. A control added to the card also needs its reference set
// here.
SettingsPanel& SettingsOverlay(engine::World& w, engine::GameObject& canvas) {
  // The gear sits under the top-right corner's readouts, away from the joystick and the upgrade row.
  engine::GameObject& gear = Ui(w, "SettingsButton", canvas, {{1, 1}, {1, 1}, {1, 1}}, {-36, -170}, {110, 110});
  auto& gearImage = gear.AddComponent<engine::Image>();
  gearImage.sprite = "SettingsButton";
  gearImage.color = kSettingsButton;
  auto& gearButton = gear.AddComponent<engine::Button>();
  gearButton.capturesPointer = true;
  Label(w, "Icon", gear, kStretch, {0, 0}, {0, 0}, "\xE2\x9A\x99", 72).color = kSettingsText;  // U+2699 gear

  // The card: above the joystick and clear of the top bar. Its own button keeps the taps and drags
  // that start on it (as the gear and the panel's buttons do), so none reaches the play area: no
  // boost, no swerve, no pan, no joystick.
  engine::GameObject& panel = Ui(w, "SettingsPanel", canvas, kCentre, {0, 200}, {760, 820});
  auto& card = panel.AddComponent<engine::Image>();
  card.sprite = "SettingsCard";
  card.color = kSettingsCard;
  panel.AddComponent<engine::Button>().capturesPointer = true;
  // Stretched across the card's top edge: 760 - 60 gives a width of 700, and it spans 40 to 140
  // below the edge. Measured from the card's centre its bottom is at y 270, clear of the sound
  // row, whose top is at 245.
  Label(w, "Title", panel, {{0, 1}, {1, 1}, {0.5f, 1}}, {0, -40}, {-60, 100}, "SETTINGS", 64).color = kSettingsText;

  // On the gear, which is always active, so it wakes with the scene while the card stays hidden.
  SettingsPanel& settings = gear.AddComponent<SettingsPanel>();
  settings.gearButton = gearButton;
  settings.panel = panel;
  const struct {
    const char* name;
    const char* caption;
    float y;
  } rows[] = {{"SoundRow", "SOUND", 190}, {"VibrationRow", "VIBRATION", 40}, {"VolumeRow", "VOLUME", -110}};
  // The y values repeat in the controls below, so a moved row needs both changed. Rows 150 apart
  // and 110 high leave gaps of 40, and the captions end at x -40, left of every control.
  for (const auto& r : rows)
    Label(w, r.name, panel, kCentre, {-190, r.y}, {300, 110}, r.caption, 50, engine::TextAlignment::MiddleLeft).color =
        kSettingsText;
  // One pointer serves both toggles. Each SettingsButton call overwrites it, so its label has to
  // be stored before the next call.
  engine::Text* label = nullptr;
  settings.soundButton = SettingsButton(w, "SoundToggle", panel, {200, 190}, {260, 110}, "ON", 52, &label);
  settings.soundLabel = *label;
  settings.vibrationButton = SettingsButton(w, "VibrationToggle", panel, {200, 40}, {260, 110}, "ON", 52, &label);
  settings.vibrationLabel = *label;
  // The volume controls sit edge to edge: the minus button spans x -15 to 95, the value 95 to 245
  // and the plus button 245 to 355, inside the card's half width of 380. Widening one means moving
  // its neighbours.
  settings.volumeDownButton = SettingsButton(w, "VolumeDown", panel, {40, -110}, {110, 110}, "-", 64);
  engine::Text& volume = Label(w, "VolumeValue", panel, kCentre, {170, -110}, {150, 110}, "80%", 48);
  volume.color = kSettingsText;
  settings.volumeLabel = volume;
  settings.volumeUpButton = SettingsButton(w, "VolumeUp", panel, {300, -110}, {110, 110}, "+", 64);
  settings.closeButton = SettingsButton(w, "CloseSettings", panel, {0, -300}, {360, 120}, "CLOSE", 56);
  // Only the card and its children go inactive; the gear is not under it, so it stays on screen to
  // open the card.
  panel.SetActive(false);
  return settings;
}

}  // namespace scenes::kit
