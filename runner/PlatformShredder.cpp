// PlatformShredder: hands the touch to the platform's own delete.
#include "runner/PlatformShredder.h"

#include <nlohmann/json.hpp>

#include "runner/ChainedPlatform.h"
#include "runner/PlatformManager.h"

// Of also returns nullptr for a platform already being destroyed, so a further touch neither
// counts nor deletes it twice.
void PlatformShredder::OnTriggerEnter(engine::Collider& other) {
  PlatformManager* platform = ChainedPlatform::Of(other);
  if (!platform) return;
  // Counted before the call, which ends in Destroy either way.
  ++deleted;
  if (closeGap)
    platform->DeletePlatform();
  else
    platform->DeleteThis();
}

void PlatformShredder::Dump(nlohmann::json& out) const {
  out["closeGap"] = closeGap;
  out["deleted"] = deleted;
}
