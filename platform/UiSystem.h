// UiSystem: lays out the overlay (screen-space canvases scaled by their CanvasScaler and kept
// inside the screen's safe area; world-space canvases in their own rect) and turns pointer presses
// and releases into button clicks, in the Input phase (before Update). It does not consume the
// pointer: game code still sees every press, except a gesture that starts on a button with
// capturesPointer (Input.h). One per world, made by the first Canvas or RectTransform that wakes.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Button.h"
#include "platform/RectTransform.h"
#include "platform/Ref.h"
#include "platform/ScreenFit.h"
#include "platform/World.h"

namespace engine {

class Canvas;
class GameObject;

class UiSystem : public System {
 public:
  static constexpr Phase kPhases[] = {Phase::Input};

  // Each frame: layout if the screen size changed or a new RectTransform appeared since the last
  // layout; then a press picks the topmost clickable button under the pointer, and a release on
  // that same button (still clickable) clicks it.
  void Run(World& world, Phase phase) override;

  // Topmost clickable button whose screen rect contains p (pixels from bottom-left), or nullptr.
  // Clickable: enabled, active in the hierarchy, interactable, under no non-interactable
  // CanvasGroup, on a screen-space canvas that is enabled and active.
  Button* ButtonAt(glm::vec2 p);
  // Objects of the active screen-space canvases in draw order: canvases by sortingOrder (equal
  // orders in creation order), each depth-first with parents before children and later siblings
  // after earlier ones. The last one drawn is on top. Inactive subtrees are left out.
  std::vector<GameObject*> DrawOrder();
  // Canvases (enabled, active, outermost) of the given kind in draw order.
  std::vector<Canvas*> Canvases(bool worldSpace);
  // Lays out every RectTransform of every canvas now, inactive ones included, top-down: screen-space
  // canvases get their CanvasScaler's scale first. Objects that code placed by position go back to
  // their laid-out place.
  void ForceLayout();
  // ForceLayout, but only when the screen size or safe area changed or a new RectTransform appeared
  // since the last layout (what every frame does); safe to call at any time without undoing code
  // placement.
  void LayoutIfNeeded();

  // The screen's edges that overlays keep clear of (a phone's notch and home bar), in pixels of the
  // world's screen; the front end passes them (ScreenFit gives them for the game's column). Changing
  // them lays the overlay out again at the next frame.
  void SetSafeArea(Insets insets);
  Insets SafeArea() const { return safeArea; }
  // The safe part of the world's screen, pixels from the bottom-left corner.
  Rect SafeRect() const;

  static bool IsClickable(const Button& button);
  // The button the current press started on (nullptr when none or destroyed since).
  Button* PressedButton() const { return pressed.Get(); }
  // Layouts run so far (the layout is not run every frame).
  int LayoutCount() const { return layoutCount; }

  // Internal: the world this system serves, and the notice that a RectTransform appeared.
  // Binding also tells the world's input which presses the overlay keeps (Button::capturesPointer).
  void Bind(World& w);
  void NoteNewRectTransform(World& w);

 private:
  World& TheWorld() const { return world ? *world : World::Current(); }
  void LayoutSubtree(Transform& t, Rect area);
  void CollectDrawOrder(GameObject& o, std::vector<GameObject*>& out) const;

  World* world = nullptr;
  Ref<Button> pressed;
  int laidOutWidth = -1, laidOutHeight = -1;
  Insets safeArea, laidOutSafeArea;
  bool newRects = false;
  int layoutCount = 0;
};

}  // namespace engine
