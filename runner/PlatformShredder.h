// PlatformShredder: a trigger on the runner track that deletes a chained platform touching it.
// With closeGap (the default) the chain closes up behind it (PlatformManager::DeletePlatform);
// without, the platform is just taken out (DeleteThis). The player and loose platforms pass.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class PlatformShredder : public engine::Component {
 public:
  bool closeGap = true;
  // Platforms deleted so far.
  int deleted = 0;

  void OnTriggerEnter(engine::Collider& other) override;
  void Dump(nlohmann::json& out) const override;
};
