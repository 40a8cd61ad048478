// Camera: the view into the world. Left-handed like the rest of the engine: it looks along its
// transform's +z with +y up and +x to the right. Projection maths for game code (world <-> screen)
// and the matrices a renderer needs; it draws nothing itself.
#pragma once

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Shapes.h"

namespace engine {

class Camera final : public Component {
 public:
  Camera() = default;
  Camera(const Camera&) = default;

  float fieldOfView = 60;  // vertical, degrees (perspective)
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units (orthographic)
  // The narrowest shape (width / height) at which fieldOfView and orthographicSize hold; 0 for
  // any. On a narrower screen the view grows upwards and downwards instead of losing its sides,
  // so a portrait game frames the same width on a tall phone as on the shape it was set up for.
  float minAspect = 0;

  // The camera tagged "MainCamera" (active and enabled) in the running world, else the first
  // active, enabled camera; nullptr when there is none (or no world runs).
  static Camera* Main();
  // Like Main(), but throws MissingObjectError when there is no camera to use.
  static Camera& MainChecked();

  // World point -> (x pixels from the left, y pixels from the bottom, z = depth along the view
  // axis in world units), for the world's screen size. Points behind the camera (z < 0) go
  // through the same formula and come out mirrored; a point exactly in the camera plane is
  // treated as a hair in front of it, so the result stays finite.
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  // Ray from the camera through a screen pixel, direction of unit length. Perspective: the origin
  // is the camera position. Orthographic: the origin is the pixel's point on the camera plane.
  Ray ScreenPointToRay(glm::vec2 pixel) const;
  // Width / height of the world's screen (1 for a degenerate screen).
  float Aspect() const;

  // Renderer matrices, OpenGL conventions. ViewMatrix maps world points into GL's right-handed
  // eye space looking down -z (the camera's +z is mirrored to -z); ProjectionMatrix maps eye
  // space to GL clip space with depth in -1..1 (glm's RH_NO). Together they put every point where
  // WorldToScreenPoint puts it, so a face keeps the winding it has in the left-handed world:
  // meshes whose front faces are clockwise seen from the front want glFrontFace(GL_CW).
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;

  // Listed in the world's RenderLists while enabled and active.
  void OnEnable() override;
  void OnDisable() override;

  void Dump(nlohmann::json& out) const override;

 private:
  // Half the view's height: at depth 1 (perspective) or in world units (orthographic).
  float HalfHeight(float aspect) const;
};

}  // namespace engine
