// NearTriggerMemo: for each plain collider, the few triggers around it that its last question to
// the broad phase found. A plain collider asks about its bounds with some room to move and keeps
// the triggers that reach into that area: while its bounds stay inside the area and no trigger has
// changed (the broad phase's trigger version), those are the only triggers its bounds can meet, so
// its next steps test them without asking again. A carried box crosses a cell in a few steps, and
// most of its steps find what the last one found. Measured with callgrind against asking every
// step, with no room: about 2,800 instructions (3.6 %) of a late courier frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/Shapes.h"

namespace engine {

class NearTriggerMemo {
 public:
  // More triggers than this around a collider are not kept.
  static constexpr std::size_t kMaxKept = 6;

  // What Keep kept for `index` (perhaps no trigger at all), when `bounds` lie inside (in x and z)
  // the area it was kept for and `version` is the one it was kept at; otherwise nothing, and the
  // caller asks the broad phase.
  std::optional<std::span<const std::uint32_t>> Find(std::uint32_t index, const Aabb& bounds,
                                                     std::uint64_t version) const {
    if (index >= slots.size()) return std::nullopt;
    const Slot& s = slots[index];
    if (s.version != version || version == 0 ||
        !(bounds.min.x >= s.area[0] && bounds.min.z >= s.area[1] && bounds.max.x <= s.area[2] &&
          bounds.max.z <= s.area[3]))
      return std::nullopt;
    return std::span<const std::uint32_t>(s.near, s.count);
  }
  // Keeps `found`, the triggers that meet `area` in x and z as of `version`, for `index`; when they
  // are more than kMaxKept, forgets what it had for it instead.
  void Keep(std::uint32_t index, const Aabb& area, std::uint64_t version, std::span<const std::uint32_t> found);
  // Forgets everything (after the indices changed meaning).
  void Clear() { slots.clear(); }

 private:
  struct Slot {
    std::uint64_t version = 0;  // 0: nothing kept
    float area[4] = {};         // x0, z0, x1, z1
    std::uint8_t count = 0;
    std::uint32_t near[kMaxKept] = {};
  };
  std::vector<Slot> slots;  // by index
};

}  // namespace engine
