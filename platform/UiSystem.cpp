// UiSystem: overlay layout, draw order and the press/release logic of buttons.
#include "platform/UiSystem.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/CanvasScaler.h"
#include "platform/GameObject.h"

namespace engine {

namespace {

bool HasCanvasAncestor(const Transform& t) {
  for (const Transform* p = t.GetParent(); p; p = p->GetParent())
    if (p->GetGameObject().GetComponent<Canvas>()) return true;
  return false;
}

bool CanvasesEnabled(const GameObject& o) {
  for (const Canvas* c : o.GetComponents<Canvas>())
    if (!c->IsEnabled()) return false;
  return true;
}

}  // namespace

void UiSystem::NoteNewRectTransform(World& w) {
  Bind(w);
  newRects = true;
}

void UiSystem::Bind(World& w) {
  if (world == &w) return;
  world = &w;
  // A press on a button that keeps its gestures is the overlay's alone.
  // No layout here: whoever reads the pointer first in a frame has laid out already (this system
  // and the joysticks do at the start of the input phase), and a layout at any other moment would
  // move what code has placed.
  w.input.SetKeepTest([this](glm::vec2 p) {
    const Button* b = ButtonAt(p);
    return b && b->capturesPointer;
  });
}

void UiSystem::Run(World& w, Phase /*phase*/) {
  Bind(w);
  LayoutIfNeeded();
  const glm::vec2 p = w.input.PointerPosition();
  if (w.input.RawPointerDown()) pressed = Ref<Button>(ButtonAt(p));
  if (w.input.RawPointerUp()) {
    Button* target = pressed.Get();
    pressed.Reset();
    if (target && ButtonAt(p) == target) target->Click();
  }
}

std::vector<Canvas*> UiSystem::Canvases(bool worldSpace) {
  std::vector<Canvas*> out;
  for (Canvas* c : TheWorld().FindObjectsOfType<Canvas>())
    if (c->worldSpace == worldSpace && !HasCanvasAncestor(c->GetTransform())) out.push_back(c);
  // Creation order is the order FindObjectsOfType reports; a stable sort keeps it for ties.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSystem::CollectDrawOrder(GameObject& o, std::vector<GameObject*>& out) const {
  if (o.IsTemplate() || !o.IsActiveInHierarchy() || o.IsBeingDestroyed() || !CanvasesEnabled(o)) return;
  out.push_back(&o);
  for (Transform* child : o.GetTransform().Children()) CollectDrawOrder(child->GetGameObject(), out);
}

std::vector<GameObject*> UiSystem::DrawOrder() {
  std::vector<GameObject*> out;
  for (Canvas* c : Canvases(false)) CollectDrawOrder(c->GetGameObject(), out);
  return out;
}

bool UiSystem::IsClickable(const Button& button) {
  if (!button.IsActiveAndEnabled() || !button.interactable || button.IsBeingDestroyed()) return false;
  const GameObject& o = button.GetGameObject();
  if (o.IsTemplate() || !GroupsAllowInteraction(o)) return false;
  const Canvas* outermost = nullptr;
  for (const Transform* t = &o.GetTransform(); t; t = t->GetParent()) {
    const GameObject& g = t->GetGameObject();
    if (!CanvasesEnabled(g)) return false;
    if (const Canvas* c = g.GetComponent<Canvas>()) outermost = c;
  }
  return outermost && !outermost->worldSpace;
}

Button* UiSystem::ButtonAt(glm::vec2 p) {
  const std::vector<GameObject*> order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Button* b = (*it)->GetComponent<Button>();
    if (!b || !IsClickable(*b)) continue;
    const RectTransform* rt = (*it)->GetComponent<RectTransform>();
    if (rt && rt->GetScreenRect().Contains(p)) return b;
  }
  return nullptr;
}

void UiSystem::SetSafeArea(Insets insets) {
  insets.left = std::max(insets.left, 0.0f);
  insets.right = std::max(insets.right, 0.0f);
  insets.top = std::max(insets.top, 0.0f);
  insets.bottom = std::max(insets.bottom, 0.0f);
  safeArea = insets;
}

Rect UiSystem::SafeRect() const {
  const World& w = TheWorld();
  const float width = static_cast<float>(w.screen.width), height = static_cast<float>(w.screen.height);
  // Insets wider than the screen leave an empty rect in the middle rather than a negative one.
  const float left = std::min(safeArea.left, width), bottom = std::min(safeArea.bottom, height);
  return {left, bottom, std::max(0.0f, width - left - safeArea.right), std::max(0.0f, height - bottom - safeArea.top)};
}

void UiSystem::LayoutIfNeeded() {
  const World& w = TheWorld();
  if (newRects || w.screen.width != laidOutWidth || w.screen.height != laidOutHeight || !(safeArea == laidOutSafeArea))
    ForceLayout();
}

void UiSystem::ForceLayout() {
  World& w = TheWorld();
  laidOutWidth = w.screen.width;
  laidOutHeight = w.screen.height;
  laidOutSafeArea = safeArea;
  newRects = false;
  ++layoutCount;
  // Inactive and disabled canvases too: a panel shown later must already stand in its place.
  for (Canvas* c : w.FindObjectsOfType<Canvas>(true)) {
    Transform& t = c->GetTransform();
    if (HasCanvasAncestor(t)) continue;
    if (RectTransform* rt = c->GetGameObject().GetComponent<RectTransform>()) rt->laidOut = true;
    if (!c->worldSpace) {
      // The scale goes on the canvas object itself, so its children's rects, positions and font
      // sizes are all in reference units and come out in screen pixels.
      if (const CanvasScaler* scaler = c->GetGameObject().GetComponent<CanvasScaler>()) {
        const float k = scaler->ScaleFor(static_cast<float>(w.screen.width), static_cast<float>(w.screen.height));
        t.SetLocalScale({k, k, 1.0f});
      }
    }
    // A world-space canvas lays its children out in its own rect, as a screen-space one does in
    // the screen; a sign's title, bar and price then stand in their places around its pivot.
    const Rect area = RectTransform::ChildAreaOf(t);
    for (Transform* child : t.Children()) {
      const RectTransform* rt = child->GetGameObject().GetComponent<RectTransform>();
      LayoutSubtree(*child, rt && !c->worldSpace ? rt->ParentArea() : area);
    }
  }
}

void UiSystem::LayoutSubtree(Transform& t, Rect area) {
  GameObject& o = t.GetGameObject();
  if (o.IsTemplate() || o.IsBeingDestroyed()) return;
  for (RectTransform* rt : o.GetComponents<RectTransform>()) {
    if (rt->driven)
      rt->Layout(area);
    else
      rt->laidOut = true;
  }
  const Rect inner = RectTransform::ChildAreaOf(t);
  for (Transform* child : t.Children()) LayoutSubtree(*child, inner);
}

}  // namespace engine
