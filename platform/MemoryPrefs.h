// Preferences store that lives only in memory: for tests and headless runs that must leave no trace.
// Save succeeds and forgets the pending writes; nothing survives the object.
#pragma once

#include "platform/Prefs.h"

namespace engine {

class MemoryPrefs : public Prefs {
 public:
  MemoryPrefs() = default;
  // The initial values count as already saved, so they are not pending.
  explicit MemoryPrefs(PrefMap initial);

 protected:
  void Flush(const PrefMap& pending) override;
};

}  // namespace engine
