// PathFollowerSystem: before the frame's updates (in the Input phase), tells each path the
// distances its enabled followers are about to reach, so that the path works out all their
// rotations side by side instead of one follower after another. Changes no state anyone sees:
// the followers still move themselves in Update, and a follower whose speed changes before then
// simply asks for a rotation that was not prepared. One per world, made by the first follower
// that is enabled.
#pragma once

#include <vector>

#include "platform/Ref.h"
#include "platform/World.h"

namespace engine {

class PathFollower;
class VertexPath;

class PathFollowerSystem : public System {
 public:
  static constexpr Phase kPhases[] = {Phase::Input};

  void Run(World& world, Phase phase) override;

  // Called by PathFollower::OnEnable and OnDisable.
  void Add(PathFollower& follower);
  void Remove(PathFollower& follower);

 private:
  std::vector<Ref<PathFollower>> followers;
  // Scratch, kept between frames so that a frame allocates nothing.
  struct Ahead {
    const VertexPath* path;
    int end;
    float distance;
  };
  std::vector<Ahead> ahead;
  std::vector<float> distances;
};

}  // namespace engine
