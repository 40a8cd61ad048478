// Meshes: the primitive meshes are closed where they should be, sized like the usual engine
// primitives, and wind every triangle outwards (the renderer culls against that winding).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "platform/window/Meshes.h"

namespace {

using engine::MeshData;
using engine::Meshes;

// Vertices lie in one flat float array, kFloatsPerVertex floats each, with the position in the
// first three. at() throws if the index starts past the end of the array.
glm::vec3 Position(const MeshData& m, std::uint32_t i) {
  const float* v = &m.vertices.at(i * MeshData::kFloatsPerVertex);
  return {v[0], v[1], v[2]};
}

// The normal follows the position, so it takes floats 3 to 5 of the vertex.
glm::vec3 Normal(const MeshData& m, std::uint32_t i) {
  const float* v = &m.vertices.at(i * MeshData::kFloatsPerVertex + 3);
  return {v[0], v[1], v[2]};
}

TEST(MeshesTest, EveryPrimitiveHasItsSizeAndOutwardFacingTriangles) {
  struct Case {
    const char* name;
    glm::vec3 min, max;
    // True when the surface has no border; the edge checks below run only then, as the plane's
    // outer edges belong to one triangle each.
    bool closed;
  };
  const Case cases[] = {
      {"Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"Plane", {-5, 0, -5}, {5, 0, 5}, false},
  };
  for (const Case& c : cases) {
    const MeshData m = Meshes::ByName(c.name);
    ASSERT_FALSE(m.indices.empty()) << c.name;
    // Fatal, because the triangle loop reads t + 1 and t + 2 without a bounds check.
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
    // The bounds start inside out, so the first vertex replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < m.VertexCount(); ++i) {
      lo = glm::min(lo, Position(m, static_cast<std::uint32_t>(i)));
      hi = glm::max(hi, Position(m, static_cast<std::uint32_t>(i)));
      EXPECT_NEAR(glm::length(Normal(m, static_cast<std::uint32_t>(i))), 1.0f, 1e-4f) << c.name;
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.min[k], 1e-4f) << c.name << " axis " << k;
      EXPECT_NEAR(hi[k], c.max[k], 1e-4f) << c.name << " axis " << k;
    }
    // cross(b - a, c - a) agrees with the vertex normals: the triangle faces out of the surface.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const std::uint32_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
      const glm::vec3 face = glm::cross(Position(m, b) - Position(m, a), Position(m, d) - Position(m, a));
      ASSERT_GT(glm::length(face), 0.0f) << c.name << ": degenerate triangle " << t / 3;
      // Summing the three corner normals gives a mean direction, which suits curved surfaces where
      // no single corner normal matches the flat face.
      EXPECT_GT(glm::dot(face, Normal(m, a) + Normal(m, b) + Normal(m, d)), 0.0f) << c.name << " triangle " << t / 3;
      // Edges are taken in winding order, so a neighbour wound the same way runs along the shared
      // edge from q to p.
      for (auto [p, q] : {std::pair{a, b}, std::pair{b, d}, std::pair{d, a}}) ++edges[{p, q}];
    }
    // A closed, consistently wound surface uses each directed edge once; shared positions at
    // seams and poles are separate vertices, so count edges by position.
    if (!c.closed) continue;
    std::map<std::pair<std::string, std::string>, int> byPosition;
    // Rounds to steps of 0.0001, so corners that differ by float noise get one key: 0.5 and
    // 0.500001 both give 5000. The cast to long also turns -0 into 0, which would otherwise print
    // differently.
    auto key = [&](std::uint32_t i) {
      const glm::vec3 p = glm::round(Position(m, i) * 1e4f);
      return std::to_string(static_cast<long>(p.x)) + "," + std::to_string(static_cast<long>(p.y)) + "," +
             std::to_string(static_cast<long>(p.z));
    };
    // Adds up, since several index pairs can land on the same two positions; a doubled triangle
    // then shows as a count of 2.
    for (const auto& [edge, count] : edges) byPosition[{key(edge.first), key(edge.second)}] += count;
    for (const auto& [edge, count] : byPosition) {
      EXPECT_EQ(count, 1) << c.name << ": edge " << edge.first << " -> " << edge.second << " is used " << count
                          << " times";
      EXPECT_EQ(byPosition.count({edge.second, edge.first}), 1u)
          << c.name << ": edge " << edge.first << " -> " << edge.second << " has no twin, so the surface has a hole";
    }
  }
}

TEST(MeshesTest, UnknownNamesAndTooFewSegmentsAreRefused) {
  EXPECT_THROW(Meshes::ByName("Teapot"), std::invalid_argument);
  EXPECT_THROW(Meshes::ByName("cube"), std::invalid_argument);  // names are case-sensitive
  // Too few segments must throw instead of returning a mesh that encloses no volume.
  EXPECT_THROW(Meshes::Sphere(2, 8), std::invalid_argument);
  EXPECT_THROW(Meshes::Cylinder(2), std::invalid_argument);
  EXPECT_THROW(Meshes::Capsule(8, 0), std::invalid_argument);
}

}  // namespace
