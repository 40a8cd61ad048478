// SceneKit: the small builders the scene files share: scene objects with a place, meshes, box
// volumes and overlay rectangles (labels, pictures) with their anchors. Builders only; no state.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"

class SettingsPanel;

namespace scenes::kit {

engine::GameObject& Node(engine::World& w, const std::string& name, engine::GameObject* parent,
                         glm::vec3 localPosition = glm::vec3(0.0f), glm::vec3 localEuler = glm::vec3(0.0f),
                         glm::vec3 localScale = glm::vec3(1.0f));

// A child with a primitive mesh whose material is named after the object.
engine::MeshRenderer& Mesh(engine::World& w, const std::string& name, engine::GameObject& parent, const char* mesh,
                           engine::Color colour, glm::vec3 localPosition, glm::vec3 localScale,
                           glm::vec3 localEuler = glm::vec3(0.0f));

// A box volume standing on the object's origin: `size` wide, high and deep.
engine::BoxCollider& BoxVolume(engine::GameObject& o, glm::vec3 size, bool trigger);

struct Anchor {
  glm::vec2 min, max, pivot;
};
inline constexpr Anchor kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};
inline constexpr Anchor kCentre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
// Across the middle of the screen with a margin, so wide labels shrink with narrower screens.
inline constexpr Anchor kWideCentre{{0.08f, 0.5f}, {0.92f, 0.5f}, {0.5f, 0.5f}};

// The screen shape the scenes are set up for (a 9:16 phone): their cameras keep this width on
// taller phones (Camera::minAspect).
inline constexpr float kDesignAspect = 1080.0f / 1920.0f;

// The looks every game scene shares. Sprites: "Coin", "ButtonGreen" (the level flow's buttons),
// "HandTap" and "HandSlide" (the tutorial's pointing hands), "HintPlate" (the dark pill behind a
// hint's words) and "Panel" (the HUD's dark boxes). Screen motions of the Animators: the wallet's
// coin ("MoneyImage") throbs while money arrives (Control 1), customers and walkers bob while they
// walk (Control 1, Walk), and each play of "GarrageDoor" pulses the depot door once.
void DefineSharedLooks(engine::World& w);

// The screen-space canvas of a scene's overlay, designed for a 1080x1920 phone screen and scaled
// to every other (CanvasScaler); its direct children keep inside the safe area unless they are
// backdrops (Backdrop below).
engine::GameObject& OverlayCanvas(engine::World& w, const std::string& name = "Canvas");
// A full-screen layer under the canvas (a tap area, a dimming layer): it covers the notch too.
engine::GameObject& Backdrop(engine::World& w, const std::string& name, engine::GameObject& canvas);

// An overlay rectangle under `parent`.
engine::GameObject& Ui(engine::World& w, const std::string& name, engine::GameObject& parent, Anchor a,
                       glm::vec2 position, glm::vec2 size);
engine::Text& Label(engine::World& w, const std::string& name, engine::GameObject& parent, Anchor a, glm::vec2 position,
                    glm::vec2 size, const std::string& text, float fontSize,
                    engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);
engine::Image& Picture(engine::World& w, const std::string& name, engine::GameObject& parent, Anchor a,
                       glm::vec2 position, glm::vec2 size, const std::string& sprite,
                       engine::Color colour = engine::colors::White);

// Puts a hint's words on a dark pill of their own rect ("HintPlate"), so they read over any scene.
engine::Text& Hint(engine::Text& label);

// The shell's overlay pieces: the level flow's hidden fail and success panels, each holding its one
// button, then the full-screen start button on top of everything. Returns the start button.
engine::GameObject& LevelFlowOverlay(engine::World& w, engine::GameObject& canvas);

// The settings: a gear button in the top-right corner and the panel it opens (sound, vibration,
// volume), built last so that both sit above everything else on the canvas. Returns the panel's
// component.
::SettingsPanel& SettingsOverlay(engine::World& w, engine::GameObject& canvas);

}  // namespace scenes::kit
