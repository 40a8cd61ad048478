// MeshBatch: a frame's mesh instances gathered for instanced drawing. Every visible mesh renderer
// becomes one instance (model matrix, normal matrix, colour); sorted, the instances form runs
// that share a mesh and a handedness (mirrored objects cull the other faces), and the renderer
// draws each run with one call instead of one call per object: the late courier scene's six
// hundred meshes in a few dozen draws. CPU data only; tested against drawing one by one.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Material.h"

namespace engine {

// The per-instance attributes, laid out as the mesh shader reads them.
struct MeshInstance {
  float model[16];  // column-major
  float normal[9];  // column-major inverse transpose of the model's linear part
  float color[4];
};

class MeshBatch {
 public:
  struct Run {
    int mesh = 0;
    bool mirrored = false;
    std::size_t first = 0, count = 0;  // instances [first, first + count)
  };

  void Clear();
  // One instance of mesh number `mesh`; an object scaled to nothing on some axis is left out (it
  // has nothing to show). `distance` orders blended instances.
  void Add(int mesh, const glm::mat4& model, const Color& color, float distance);
  // Groups instances by mesh and handedness, keeping their order within a group (opaque meshes).
  void SortByMesh();
  // Orders instances far to near (blended meshes, drawn over what is behind them); runs form only
  // where neighbours in that order share a mesh and handedness.
  void SortFarToNear();

  const std::vector<MeshInstance>& Instances() const { return instances; }
  const std::vector<Run>& Runs() const { return runs; }

 private:
  struct Key {
    int mesh;
    bool mirrored;
    float distance;
    std::size_t added;
  };
  void Reorder(std::vector<std::size_t> order);

  std::vector<MeshInstance> instances, scratch;
  std::vector<Key> keys;
  std::vector<Run> runs;
};

}  // namespace engine
