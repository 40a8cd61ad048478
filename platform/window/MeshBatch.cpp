// MeshBatch: instances, their sort and their runs.
#include "platform/window/MeshBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include <glm/gtc/type_ptr.hpp>

namespace engine {

void MeshBatch::Clear() {
  instances.clear();
  keys.clear();
  runs.clear();
}

void MeshBatch::Add(int mesh, const glm::mat4& model, const Color& color, float distance) {
  const glm::mat3 linear(model);
  const float det = glm::determinant(linear);
  // Written as a negated comparison so that a NaN determinant is rejected too. Tiny objects also
  // go: a uniform scale of 0.00005 gives 1.25e-13. The inverse below needs a determinant that is
  // not zero.
  if (!(std::fabs(det) > 1e-12f)) return;
  const glm::mat3 normal = glm::transpose(glm::inverse(linear));
  MeshInstance in;
  std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
  std::memcpy(in.normal, glm::value_ptr(normal), sizeof in.normal);
  std::memcpy(in.color, glm::value_ptr(color), sizeof in.color);
  // Keys and instances grow in step, so index i means the same object in both. A negative
  // determinant marks a mirrored object.
  keys.push_back({mesh, det < 0, distance, instances.size()});
  instances.push_back(in);
}

// `order` must hold each index once. Runs are built only here, so after adding instances one of
// the sorts has to be called before the runs are read.
void MeshBatch::Reorder(std::vector<std::size_t> order) {
  scratch.clear();
  std::vector<Key> sortedKeys;
  sortedKeys.reserve(order.size());
  for (std::size_t i : order) {
    scratch.push_back(instances[i]);
    sortedKeys.push_back(keys[i]);
  }
  instances.swap(scratch);
  keys.swap(sortedKeys);
  runs.clear();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Only neighbours merge: meshes 2, 2, 5, 2 of equal handedness give three runs, starting at 0,
    // 2 and 3.
    if (!runs.empty() && runs.back().mesh == keys[i].mesh && runs.back().mirrored == keys[i].mirrored) {
      ++runs.back().count;
      continue;
    }
    runs.push_back({keys[i].mesh, keys[i].mirrored, i, 1});
  }
}

void MeshBatch::SortByMesh() {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a].mesh != keys[b].mesh) return keys[a].mesh < keys[b].mesh;
    return keys[a].mirrored < keys[b].mirrored;
  });
  Reorder(std::move(order));
}

void MeshBatch::SortFarToNear() {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable, so instances at equal distance keep the order they were added in and do not swap from
  // frame to frame.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a].distance > keys[b].distance; });
  Reorder(std::move(order));
}

}  // namespace engine
