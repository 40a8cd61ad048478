// RectTransform: the rectangle of an overlay (UI) object: anchors in its parent's rect, a pivot and
// a size. On a screen-space canvas the object's world position IS its pivot in screen pixels
// (bottom-left origin, y up). Layout is run by UiSystem, not every frame; see Layout().
#pragma once

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {

// An axis-aligned rectangle: (x, y) is the lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Size() const { return {width, height}; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Left and bottom edges are inside, right and top edges are not, so two buttons sharing an edge
  // never both contain a point on it.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform final : public Component {
 public:
  RectTransform() = default;
  // A copy is a new rectangle: it counts as not yet laid out, so its appearance triggers a layout.
  RectTransform(const RectTransform& other);

  // Normalised within the parent's rect. anchorMin == anchorMax on an axis anchors to a point;
  // different values stretch the rect with the parent on that axis.
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};  // normalised within the object's own rect
  // Offset of the pivot from the anchor reference point, in the parent's units (pixels at scale 1).
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  // The size on point-anchored axes; on stretched axes what is added to the stretched size.
  glm::vec2 sizeDelta{100.0f, 100.0f};
  // When false, layout leaves this object's position alone (code places it); its children are
  // still laid out within its rect.
  bool driven = true;
  // Children of a screen-space canvas are laid out inside the screen's safe area (clear of
  // notches, see UiSystem::SetSafeArea); a backdrop that must cover the whole screen (a dimming
  // layer, a tap area) sets this. Only read on direct children of a screen-space canvas.
  bool ignoreSafeArea = false;

  // Unscaled size: parent size × (anchorMax − anchorMin) + sizeDelta on each axis.
  glm::vec2 GetSize() const;
  // The rect in this object's own local units, relative to its pivot (what its children's local
  // positions are measured in).
  Rect GetLocalRect() const;
  // The rect in screen pixels: around the transform's world position, sized GetSize() × the lossy
  // scale. The root RectTransform of a screen-space canvas is the whole screen.
  Rect GetScreenRect() const;

  // Places the pivot at the anchor reference point + anchoredPosition. parentRect is the parent's
  // rect in the parent's local units (for children of a screen-space canvas: the screen as seen
  // from the canvas object). Sets the local x and y; the local z is kept.
  void Layout(Rect parentRect);
  // Size this rect gets inside a parent rect of the given size.
  glm::vec2 SizeWithin(glm::vec2 parentSize) const;
  // Whether this is the root rect of a screen-space canvas (it covers the screen, whatever its fields say).
  bool IsCanvasRoot() const;

  // The rect that children of `t` are laid out in, in t's local units.
  static Rect ChildAreaOf(const Transform& t);
  // The rect this object is laid out in, in its parent's local units: the parent's child area, or
  // for a direct child of a screen-space canvas the safe part of the screen (unless ignoreSafeArea).
  Rect ParentArea() const;

  void Awake() override;
  void Dump(nlohmann::json& out) const override;

 private:
  friend class UiSystem;
  bool laidOut = false;
};

}  // namespace engine
