// ViewCull against the plain test it stands for, projecting every vertex: a mesh it leaves out
// has no vertex inside the view, and (the other way) a mesh with a vertex inside is always kept.
// Many placements: turned, stretched, sheared by a parent, near the view's edges and behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Random.h"
#include "platform/window/Meshes.h"
#include "platform/window/ViewCull.h"

namespace {

using engine::MeshData;
using engine::Meshes;
using engine::ViewCull;

bool AnyVertexInView(const MeshData& mesh, const glm::mat4& viewProjection, const glm::mat4& model) {
  for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += MeshData::kFloatsPerVertex) {
    const glm::vec4 p =
        viewProjection * model * glm::vec4(mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2], 1.0f);
    if (p.w > 0 && std::fabs(p.x) <= p.w && std::fabs(p.y) <= p.w && std::fabs(p.z) <= p.w) return true;
  }
  return false;
}

TEST(ViewCullTest, AMeshLeftOutHasNoVertexInTheViewAndOneInsideIsKept) {
  const glm::mat4 projection = glm::perspectiveRH_NO(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 200.0f);
  const glm::mat4 view = glm::lookAtRH(glm::vec3(0, 40, -12), glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
  const glm::mat4 viewProjection = projection * view;
  const ViewCull cull(viewProjection);
  engine::Random random(7);
  auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * random.Value(); };
  int left = 0, kept = 0;
  for (const char* name : {"Cube", "Sphere", "Cylinder", "Capsule", "Plane"}) {
    const MeshData mesh = Meshes::ByName(name);
    const float radius = ViewCull::BoundRadius(mesh);
    for (int i = 0; i < 600; ++i) {
      // A parent with a stretch of its own, turned: the child's axes need not stay square.
      glm::mat4 parent =
          glm::translate(glm::mat4(1.0f), glm::vec3(uniform(-80, 80), uniform(-10, 30), uniform(-60, 90)));
      parent = glm::rotate(parent, uniform(0, 6.3f), glm::normalize(glm::vec3(uniform(-1, 1), 1, uniform(-1, 1))));
      parent = glm::scale(parent, glm::vec3(uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3)));
      glm::mat4 model = glm::rotate(parent, uniform(0, 6.3f), glm::normalize(glm::vec3(1, uniform(-1, 1), 0.5f)));
      model = glm::scale(model, glm::vec3(uniform(0.1f, 4), uniform(0.1f, 4), uniform(0.1f, 4)));
      const bool shows = AnyVertexInView(mesh, viewProjection, model);
      const bool mayShow = cull.MayShow(model, radius);
      if (shows) {
        EXPECT_TRUE(mayShow) << name << " #" << i << " has a vertex in view but was left out";
      }
      left += mayShow ? 0 : 1;
      kept += mayShow ? 1 : 0;
    }
  }
  // Both answers come up: the placements reach inside and far outside the view.
  EXPECT_GT(left, 300);
  EXPECT_GT(kept, 300);
}

TEST(ViewCullTest, BallsAgainstEachPlane) {
  const glm::mat4 viewProjection = glm::orthoRH_NO(-10.0f, 10.0f, -5.0f, 5.0f, 1.0f, 50.0f);  // looks down -z
  const ViewCull cull(viewProjection);
  const struct {
    glm::vec3 centre;
    float radius;
    bool mayShow;
  } cases[] = {
      {{0, 0, -20}, 1, true},       // inside
      {{11.5f, 0, -20}, 1, false},  // beyond the right edge
      {{10.5f, 0, -20}, 1, true},   // across it
      {{-11.5f, 0, -20}, 1, false}, {{0, 6.5f, -20}, 1, false}, {{0, -5.5f, -20}, 1, true},
      {{0, 0, -0.5f}, 0.4f, false},  // in front of the near plane
      {{0, 0, -0.5f}, 0.6f, true},  {{0, 0, -51.5f}, 1, false}, {{0, 0, -50.5f}, 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cull.MayShow(c.centre, c.radius), c.mayShow)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
}

TEST(ViewCullTest, TheBoundRadiusReachesTheFarthestVertex) {
  EXPECT_NEAR(ViewCull::BoundRadius(Meshes::Box()), std::sqrt(3.0f) * 0.5f, 1e-5f);
  EXPECT_NEAR(ViewCull::BoundRadius(Meshes::Sphere()), 0.5f, 1e-5f);
  EXPECT_NEAR(ViewCull::BoundRadius(Meshes::Cylinder()), std::sqrt(1.25f), 1e-5f);
  EXPECT_NEAR(ViewCull::BoundRadius(Meshes::Plane()), std::sqrt(50.0f), 1e-4f);
}

}  // namespace
