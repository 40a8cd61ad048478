// RectTransform: sizes from anchors, screen rects and the layout placement of one rect.
// Rotation of overlay objects is ignored here: overlay rects are axis-aligned.
#include "platform/RectTransform.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/UiSystem.h"
#include "platform/World.h"

namespace engine {

namespace {

float SafeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// A mirrored (negatively scaled) rect comes out with a negative size; turn it the right way round.
Rect Normalised(Rect r) {
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

bool IsScreenCanvasRoot(const GameObject& o) {
  const Canvas* c = o.GetComponent<Canvas>();
  if (!c || c->worldSpace) return false;
  for (const Transform* p = o.GetTransform().GetParent(); p; p = p->GetParent())
    if (p->GetGameObject().GetComponent<Canvas>()) return false;
  return true;
}

// A rect of screen pixels expressed in t's local units.
Rect PixelsIn(const Transform& t, Rect pixels) {
  const glm::vec3 a = t.InverseTransformPoint({pixels.x, pixels.y, 0.0f});
  const glm::vec3 b = t.InverseTransformPoint({pixels.XMax(), pixels.YMax(), 0.0f});
  return Normalised({a.x, a.y, b.x - a.x, b.y - a.y});
}

// The whole screen expressed in t's local units.
Rect ScreenIn(const Transform& t) {
  const ScreenState& s = t.GetWorld().screen;
  return PixelsIn(t, {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)});
}

// The safe part of the screen expressed in t's local units.
Rect SafeIn(const Transform& t) {
  const UiSystem* ui = t.GetWorld().FindSystem<UiSystem>();
  return ui ? PixelsIn(t, ui->SafeRect()) : ScreenIn(t);
}

// A rect in the parent's local units, seen from the child's local units (rotation ignored).
Rect IntoChild(Rect r, const Transform& child) {
  const glm::vec3 lp = child.GetLocalPosition();
  const glm::vec3 ls = child.GetLocalScale();
  return Normalised(
      {SafeDiv(r.x - lp.x, ls.x), SafeDiv(r.y - lp.y, ls.y), SafeDiv(r.width, ls.x), SafeDiv(r.height, ls.y)});
}

nlohmann::json Vec2Json(glm::vec2 v) { return nlohmann::json::array({v.x, v.y}); }

}  // namespace

RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin(other.anchorMin),
      anchorMax(other.anchorMax),
      pivot(other.pivot),
      anchoredPosition(other.anchoredPosition),
      sizeDelta(other.sizeDelta),
      driven(other.driven),
      laidOut(false) {}

bool RectTransform::IsCanvasRoot() const { return IsScreenCanvasRoot(GetGameObject()); }

Rect RectTransform::ChildAreaOf(const Transform& t) {
  const GameObject& o = t.GetGameObject();
  if (IsScreenCanvasRoot(o)) return ScreenIn(t);
  if (const RectTransform* rt = o.GetComponent<RectTransform>()) return rt->GetLocalRect();
  // A plain object between rects passes its parent's area through, offset and scaled by itself.
  if (const Transform* p = t.GetParent()) return IntoChild(ChildAreaOf(*p), t);
  return ScreenIn(t);
}

Rect RectTransform::ParentArea() const {
  const Transform* p = GetTransform().GetParent();
  if (!p) return ScreenIn(GetTransform());
  if (!ignoreSafeArea && IsScreenCanvasRoot(p->GetGameObject())) return SafeIn(*p);
  return ChildAreaOf(*p);
}

glm::vec2 RectTransform::SizeWithin(glm::vec2 parentSize) const {
  return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

glm::vec2 RectTransform::GetSize() const {
  const Transform& t = GetTransform();
  if (IsCanvasRoot()) return ScreenIn(t).Size();
  // Point anchors do not depend on the parent; skip the walk up the hierarchy for them.
  if (anchorMin == anchorMax) return sizeDelta;
  if (!t.GetParent())
    return SizeWithin({static_cast<float>(GetWorld().screen.width), static_cast<float>(GetWorld().screen.height)});
  return SizeWithin(ParentArea().Size());
}

Rect RectTransform::GetLocalRect() const {
  if (IsCanvasRoot()) return ScreenIn(GetTransform());
  const glm::vec2 s = GetSize();
  return Normalised({-pivot.x * s.x, -pivot.y * s.y, s.x, s.y});
}

Rect RectTransform::GetScreenRect() const {
  if (IsCanvasRoot()) {
    const ScreenState& s = GetWorld().screen;
    return {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
  }
  const Transform& t = GetTransform();
  const glm::vec3 pos = t.GetPosition();
  const glm::vec3 scale = t.GetLossyScale();
  const glm::vec2 s = GetSize() * glm::vec2(scale.x, scale.y);
  return Normalised({pos.x - pivot.x * s.x, pos.y - pivot.y * s.y, s.x, s.y});
}

void RectTransform::Layout(Rect parentRect) {
  laidOut = true;
  // The canvas root covers the screen by definition; moving it would shift everything under it.
  if (IsCanvasRoot()) return;
  const glm::vec2 reference = parentRect.Min() + parentRect.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
  const glm::vec2 p = reference + anchoredPosition;
  Transform& t = GetTransform();
  t.SetLocalPosition({p.x, p.y, t.GetLocalPosition().z});
}

void RectTransform::Awake() {
  if (!laidOut) GetWorld().GetSystem<UiSystem>().NoteNewRectTransform(GetWorld());
}

void RectTransform::Dump(nlohmann::json& out) const {
  const Rect r = GetScreenRect();
  out["anchoredPosition"] = Vec2Json(anchoredPosition);
  out["sizeDelta"] = Vec2Json(sizeDelta);
  out["rect"] = nlohmann::json::array({r.x, r.y, r.width, r.height});
}

}  // namespace engine
