// MeshBatch against drawing one by one: every visible object is in exactly one run with its own
// matrix and colour, opaque runs share a mesh and handedness, blended ones keep far-to-near order,
// and objects scaled to nothing are left out. No GL needed.
#include <gtest/gtest.h>

#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/window/MeshBatch.h"

namespace {

using engine::MeshBatch;

glm::mat4 At(float x, glm::vec3 scale = glm::vec3(1)) {
  return glm::scale(glm::translate(glm::mat4(1), {x, 0, 0}), scale);
}

// The instance's x position and red channel identify the object it came from.
struct Seen {
  float x, red;
  bool operator<(const Seen& o) const { return x < o.x; }
};

TEST(MeshBatchTest, RunsHoldEveryVisibleObjectOnceGroupedByMeshAndHandedness) {
  MeshBatch batch;
  // Objects as a scene lists them: meshes 0, 1, 0, 2, 0 (mirrored), 1, and one squashed flat.
  const struct {
    int mesh;
    glm::vec3 scale;
  } objects[] = {{0, {1, 1, 1}},  {1, {1, 1, 1}}, {0, {2, 1, 1}}, {2, {1, 1, 1}},
                 {0, {-1, 1, 1}}, {1, {1, 3, 1}}, {1, {1, 0, 1}}};
  for (int i = 0; i < 7; ++i)
    batch.Add(objects[i].mesh, At(static_cast<float>(i), objects[i].scale), {i / 10.0f, 0, 0, 1}, 0);
  batch.SortByMesh();
  ASSERT_EQ(batch.Instances().size(), 6u) << "the flat object is left out";
  const struct {
    int mesh;
    bool mirrored;
    std::size_t count;
  } expected[] = {{0, false, 2}, {0, true, 1}, {1, false, 2}, {2, false, 1}};
  ASSERT_EQ(batch.Runs().size(), std::size(expected));
  std::set<Seen> seen;
  std::size_t next = 0;
  for (std::size_t r = 0; r < batch.Runs().size(); ++r) {
    const MeshBatch::Run& run = batch.Runs()[r];
    EXPECT_EQ(run.mesh, expected[r].mesh);
    EXPECT_EQ(run.mirrored, expected[r].mirrored);
    EXPECT_EQ(run.count, expected[r].count);
    EXPECT_EQ(run.first, next) << "runs tile the instances";
    next += run.count;
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
      const engine::MeshInstance& in = batch.Instances()[i];
      const int object = static_cast<int>(in.model[12] + 0.5f);
      EXPECT_EQ(objects[object].mesh, run.mesh) << "object " << object;
      EXPECT_FLOAT_EQ(in.color[0], object / 10.0f) << "its own colour";
      // The normal matrix is the inverse transpose: a stretch along y shrinks normals along y.
      EXPECT_FLOAT_EQ(in.normal[4], 1.0f / objects[object].scale.y) << "object " << object;
      seen.insert({in.model[12], in.color[0]});
    }
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(MeshBatchTest, BlendedInstancesKeepFarToNearOrderAndRunOnlyWhereNeighboursShareAMesh) {
  MeshBatch batch;
  const struct {
    int mesh;
    float distance;
  } objects[] = {{0, 5}, {1, 30}, {0, 20}, {0, 10}, {1, 1}};
  for (int i = 0; i < 5; ++i)
    batch.Add(objects[i].mesh, At(static_cast<float>(i)), {1, 1, 1, 0.5f}, objects[i].distance);
  batch.SortFarToNear();
  // Far to near: 30 (mesh 1), 20, 10, 5 (mesh 0), 1 (mesh 1).
  float last = 1e9f;
  for (const engine::MeshInstance& in : batch.Instances()) {
    const float d = objects[static_cast<int>(in.model[12] + 0.5f)].distance;
    EXPECT_LT(d, last);
    last = d;
  }
  ASSERT_EQ(batch.Runs().size(), 3u);
  EXPECT_EQ(batch.Runs()[0].mesh, 1);
  EXPECT_EQ(batch.Runs()[1].mesh, 0);
  EXPECT_EQ(batch.Runs()[1].count, 3u);
  EXPECT_EQ(batch.Runs()[2].mesh, 1);
  batch.Clear();
  EXPECT_TRUE(batch.Instances().empty());
  EXPECT_TRUE(batch.Runs().empty());
}

}  // namespace
