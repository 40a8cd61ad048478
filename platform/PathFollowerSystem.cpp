// PathFollowerSystem: the distances the followers reach this frame, handed to their paths.
#include "platform/PathFollowerSystem.h"

#include "platform/PathCreator.h"
#include "platform/PathFollower.h"
#include "platform/VertexPath.h"

namespace engine {

void PathFollowerSystem::Add(PathFollower& follower) {
  for (const Ref<PathFollower>& f : followers)
    if (f.Id() == follower.Id()) return;
  followers.emplace_back(follower);
}

void PathFollowerSystem::Remove(PathFollower& follower) {
  std::erase_if(followers, [&](const Ref<PathFollower>& f) { return f.Id() == follower.Id(); });
}

void PathFollowerSystem::Run(World& world, Phase phase) {
  if (phase != Phase::Input) return;
  const float dt = world.time.deltaTime;
  ahead.clear();
  std::erase_if(followers, [](const Ref<PathFollower>& f) { return !f.Valid(); });
  for (const Ref<PathFollower>& ref : followers) {
    // Listed followers are enabled and active: OnDisable takes them off.
    const PathFollower* f = ref.Get();
    const PathCreator* pc = f->pathCreator.Get();
    if (!pc || !pc->HasPath()) continue;
    // The very sum PathFollower::Update forms, as its Snap hands it to the path.
    const double travel = f->distanceTravelled + static_cast<double>(f->speed * dt);
    const VertexPath& path = pc->Path();
    ahead.push_back(
        {&path, static_cast<int>(f->endOfPathInstruction), path.DistanceOnPath(travel, f->endOfPathInstruction)});
  }
  // Usually one path and one way of ending for every follower: those go in one call. Each round
  // takes the first follower not yet handed over and everyone on its path with its ending.
  for (std::size_t first = 0; first < ahead.size(); ++first) {
    if (!ahead[first].path) continue;
    const Ahead key = ahead[first];
    distances.clear();
    for (std::size_t i = first; i < ahead.size(); ++i)
      if (ahead[i].path == key.path && ahead[i].end == key.end) {
        distances.push_back(ahead[i].distance);
        ahead[i].path = nullptr;
      }
    key.path->RememberRotations(distances, static_cast<EndOfPathInstruction>(key.end));
  }
}

}  // namespace engine
