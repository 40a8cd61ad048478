// NearTriggerMemo: keeping a plain collider's nearby triggers between its steps.
#include "platform/NearTriggerMemo.h"

#include <algorithm>

namespace engine {

// Stores one collider's search result in its slot, growing the table when the index lies beyond
// it, for Find to answer from later.
void NearTriggerMemo::Keep(std::uint32_t index, const Aabb& area, std::uint64_t version,
                           std::span<const std::uint32_t> found) {
  if (index >= slots.size()) slots.resize(std::size_t{index} + 1);
  Slot& s = slots[index];
  if (found.size() > kMaxKept) {
    // Find rejects version 0, so with seven triggers the caller asks the broad phase again instead
    // of getting a cut-off list.
    s.version = 0;
    return;
  }
  s.version = version;
  s.area[0] = area.min.x;
  s.area[1] = area.min.z;
  s.area[2] = area.max.x;
  s.area[3] = area.max.z;
  s.count = static_cast<std::uint8_t>(found.size());
  std::copy(found.begin(), found.end(), s.near);
}

}  // namespace engine
