// SceneKit: the shared scene builders.
#include "scenes/SceneKit.h"

#include "platform/Canvas.h"
#include "platform/CanvasScaler.h"

namespace scenes::kit {

engine::GameObject& Node(engine::World& w, const std::string& name, engine::GameObject* parent, glm::vec3 localPosition,
                         glm::vec3 localEuler, glm::vec3 localScale) {
  engine::GameObject& o = w.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  engine::Transform& t = o.GetTransform();
  t.SetLocalPosition(localPosition);
  t.SetLocalEulerAngles(localEuler);
  t.SetLocalScale(localScale);
  return o;
}

engine::MeshRenderer& Mesh(engine::World& w, const std::string& name, engine::GameObject& parent, const char* mesh,
                           engine::Color colour, glm::vec3 localPosition, glm::vec3 localScale, glm::vec3 localEuler) {
  auto& renderer = Node(w, name, &parent, localPosition, localEuler, localScale).AddComponent<engine::MeshRenderer>();
  renderer.mesh = mesh;
  renderer.material = engine::Material{name, colour};
  return renderer;
}

engine::BoxCollider& BoxVolume(engine::GameObject& o, glm::vec3 size, bool trigger) {
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.isTrigger = trigger;
  box.size = size;
  box.center = {0, size.y / 2, 0};
  return box;
}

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

engine::GameObject& OverlayCanvas(engine::World& w, const std::string& name) {
  engine::GameObject& canvas = w.CreateObject(name);
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::CanvasScaler>();
  return canvas;
}

engine::GameObject& Backdrop(engine::World& w, const std::string& name, engine::GameObject& canvas) {
  engine::GameObject& o = Ui(w, name, canvas, kStretch, {0, 0}, {0, 0});
  o.GetComponent<engine::RectTransform>()->ignoreSafeArea = true;
  return o;
}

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
    p.SetActive(false);
  }
  engine::GameObject& start = Backdrop(w, "FullscreenButton", canvas);
  start.AddComponent<engine::Image>().color = {0, 0, 0, 0.35f};
  start.AddComponent<engine::Button>();
  Label(w, "TapToStart", start, kWideCentre, {0, 220}, {0, 140}, "TAP TO START", 70);
  return start;
}

}  // namespace scenes::kit
