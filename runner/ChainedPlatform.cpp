// ChainedPlatform: loose and flying platforms have their manager switched off; the player's is on.
#include "runner/ChainedPlatform.h"

#include "platform/Collider.h"
#include "runner/PlatformManager.h"
#include "shell/Tags.h"

PlatformManager* ChainedPlatform::Of(const engine::Collider& other) {
  engine::GameObject& object = other.GetGameObject();
  // One on its way out was dealt with already.
  if (object.CompareTag(Tags::Player) || object.IsBeingDestroyed()) return nullptr;
  PlatformManager* manager = object.GetComponent<PlatformManager>();
  return manager && manager->IsEnabled() && !manager->IsBeingDestroyed() ? manager : nullptr;
}
