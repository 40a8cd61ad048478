// Material and Color: what a renderer needs to tint a mesh or sprite. Materials are values:
// giving a renderer another renderer's material copies it.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {

using Color = glm::vec4;  // RGBA, 0..1
namespace colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
}  // namespace colors

struct Material {
  std::string name = "Default";
  Color color = colors::White;
  friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace engine
