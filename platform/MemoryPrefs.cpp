// In-memory preferences store: the values already are where they belong, so a flush has nothing to do.
#include "platform/MemoryPrefs.h"

#include <utility>

namespace engine {

MemoryPrefs::MemoryPrefs(PrefMap initial) { values = std::move(initial); }

void MemoryPrefs::Flush(const PrefMap&) {}

}  // namespace engine
