// Meshes: the built-in primitive meshes (box, cylinder, sphere, capsule, plane) as vertex and index
// arrays, sized like the usual engine primitives. CPU data only; the Renderer uploads it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Interleaved position (x, y, z) and unit normal (nx, ny, nz); triangles wind so that
// cross(b - a, c - a) points out of the surface: clockwise seen from outside in the engine's
// left-handed world, which is what the renderer's glFrontFace(GL_CW) culls against.
struct MeshData {
  static constexpr int kFloatsPerVertex = 6;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;

  int VertexCount() const { return static_cast<int>(vertices.size()) / kFloatsPerVertex; }
};

class Meshes {
 public:
  static MeshData Box();                                         // 1 x 1 x 1, centred
  static MeshData Sphere(int segments = 24, int rings = 16);     // diameter 1
  static MeshData Cylinder(int segments = 24);                   // radius 0.5, height 2 (y from -1 to 1)
  static MeshData Capsule(int segments = 24, int capRings = 8);  // radius 0.5, height 2 overall
  static MeshData Plane();                                       // 10 x 10 in x and z, facing +y
  // The mesh a MeshRenderer names ("Cube", "Sphere", "Cylinder", "Capsule", "Plane");
  // throws std::invalid_argument for any other name.
  static MeshData ByName(std::string_view name);
};

}  // namespace engine
