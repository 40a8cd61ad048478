// Meshes: generation of the primitive meshes. Rings run from the top pole down and segments go
// around y, so every quad can be split the same way with the outward winding.
#include "platform/window/Meshes.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  std::uint32_t Vertex(glm::vec3 p, glm::vec3 n) {
    const glm::vec3 u = glm::normalize(n);
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, u.x, u.y, u.z});
    return static_cast<std::uint32_t>(mesh.VertexCount() - 1);
  }
  // Adds triangle (a, b, c), flipped if needed so that it faces along `outward`.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 outward) {
    const glm::vec3 pa = Position(a), pb = Position(b), pc = Position(c);
    const glm::vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::dot(n, n) < 1e-14f) return;  // degenerate (at a pole)
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  // Quad a-b-c-d in order around its edge.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, glm::vec3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
  glm::vec3 Position(std::uint32_t i) const {
    const float* v = &mesh.vertices.at(i * MeshData::kFloatsPerVertex);
    return {v[0], v[1], v[2]};
  }
  glm::vec3 Normal(std::uint32_t i) const {
    const float* v = &mesh.vertices.at(i * MeshData::kFloatsPerVertex + 3);
    return {v[0], v[1], v[2]};
  }

  MeshData mesh;
};

// A surface of revolution around y: profile points (radius, y) with their normals in the
// (radial, y) plane, from top to bottom; each ring gets segments + 1 vertices (the seam repeats).
MeshData Revolve(const std::vector<glm::vec4>& profile, int segments) {
  Builder b;
  const int columns = segments + 1;
  for (const glm::vec4& p : profile)
    for (int s = 0; s < columns; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 radial{std::cos(a), 0, std::sin(a)};
      b.Vertex(radial * p.x + glm::vec3(0, p.y, 0), radial * p.z + glm::vec3(0, p.w, 0));
    }
  for (std::size_t r = 0; r + 1 < profile.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      const auto i = static_cast<std::uint32_t>(r * columns + s);
      const auto below = static_cast<std::uint32_t>(i + columns);
      const glm::vec3 outward = b.Normal(i) + b.Normal(i + 1) + b.Normal(below) + b.Normal(below + 1);
      b.Quad(i, i + 1, below + 1, below, outward);
    }
  return b.mesh;
}

void Disc(Builder& b, float y, float radius, int segments, float facing) {
  const glm::vec3 n{0, facing, 0};
  const std::uint32_t centre = b.Vertex({0, y, 0}, n);
  const std::uint32_t first = b.Vertex({radius, y, 0}, n);
  for (int s = 1; s <= segments; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n);
    b.Triangle(centre, first + s - 1, first + s, n);
  }
}

}  // namespace

MeshData Meshes::Box() {
  Builder b;
  const glm::vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes across the face, so that u, v, -u, -v walk around its edge.
    const glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 v = glm::cross(n, u);
    const glm::vec3 c = n * 0.5f;
    const std::uint32_t a = b.Vertex(c + (u + v) * 0.5f, n);
    const std::uint32_t bb = b.Vertex(c + (u - v) * 0.5f, n);
    const std::uint32_t cc = b.Vertex(c + (-u - v) * 0.5f, n);
    const std::uint32_t d = b.Vertex(c + (-u + v) * 0.5f, n);
    b.Quad(a, bb, cc, d, n);
  }
  return b.mesh;
}

MeshData Meshes::Sphere(int segments, int rings) {
  if (segments < 3 || rings < 2) throw std::invalid_argument("Meshes::Sphere: needs at least 3 segments and 2 rings");
  std::vector<glm::vec4> profile;
  for (int r = 0; r <= rings; ++r) {
    const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
    const float radial = std::sin(polar), y = std::cos(polar);
    profile.push_back({0.5f * radial, 0.5f * y, radial, y});
  }
  return Revolve(profile, segments);
}

MeshData Meshes::Cylinder(int segments) {
  if (segments < 3) throw std::invalid_argument("Meshes::Cylinder: needs at least 3 segments");
  MeshData side = Revolve({{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}}, segments);
  Builder b;
  b.mesh = std::move(side);
  Disc(b, 1, 0.5f, segments, 1);
  Disc(b, -1, 0.5f, segments, -1);
  return b.mesh;
}

MeshData Meshes::Capsule(int segments, int capRings) {
  if (segments < 3 || capRings < 1)
    throw std::invalid_argument("Meshes::Capsule: needs at least 3 segments and 1 cap ring");
  std::vector<glm::vec4> profile;
  // Top hemisphere around y = 0.5, then the bottom one around y = -0.5; the straight part is the
  // quad band between the two equators.
  for (int r = 0; r <= capRings; ++r) {
    const float polar = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
    profile.push_back({0.5f * std::sin(polar), 0.5f + 0.5f * std::cos(polar), std::sin(polar), std::cos(polar)});
  }
  for (int r = 0; r <= capRings; ++r) {
    const float polar = 0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
    profile.push_back({0.5f * std::sin(polar), -0.5f + 0.5f * std::cos(polar), std::sin(polar), std::cos(polar)});
  }
  return Revolve(profile, segments);
}

MeshData Meshes::Plane() {
  Builder b;
  const glm::vec3 n{0, 1, 0};
  const std::uint32_t a = b.Vertex({-5, 0, -5}, n), c = b.Vertex({5, 0, -5}, n);
  const std::uint32_t d = b.Vertex({5, 0, 5}, n), e = b.Vertex({-5, 0, 5}, n);
  b.Quad(a, c, d, e, n);
  return b.mesh;
}

MeshData Meshes::ByName(std::string_view name) {
  if (name == "Cube") return Box();
  // The renderer's primitives are drawn by the hundred on phone-sized screens, often by a software
  // rasterizer: a coarser tessellation than the defaults looks the same at those sizes and halves
  // the triangles of a crowded frame.
  if (name == "Sphere") return Sphere(16, 10);
  if (name == "Cylinder") return Cylinder(16);
  if (name == "Capsule") return Capsule(16, 4);
  if (name == "Plane") return Plane();
  throw std::invalid_argument("no built-in mesh \"" + std::string(name) +
                              "\"; use Cube, Sphere, Cylinder, Capsule or Plane");
}

}  // namespace engine
