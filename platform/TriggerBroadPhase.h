// TriggerBroadPhase: which listed volumes may meet an area, found through a uniform grid over x
// and z (the ground plane). Callers list each collider's bounds under an index of their own and
// ask for the indices whose cells meet an area; the exact tests are theirs. No answer depends on
// the grid: Gather gives every listed volume whose bounds meet the area (and maybe a few more),
// GatherTriggers exactly the triggers whose bounds meet it in x and z.
//
// What it keeps, and why (callgrind, instructions per frame):
//   - The grid itself. The idle walker scene's pile of thrown pickups grows with time, and each new
//     pickup asks for its neighbours: without cells every such question reads every collider. With
//     them a walker frame after 1 minute costs 97,700 instead of 128,200, after 5 minutes 376,800
//     instead of 519,900. The cells are a std::unordered_map that keeps emptied cells (so a steady
//     scene allocates nothing), as fast as the open-addressing table it replaced.
//   - Plain colliders are listed lazily: they only ever pair with triggers, and in a game the
//     triggers mostly stand still while the plain ones move, so a plain volume's cells are brought
//     up to date only before a trigger's Gather needs them. A late courier frame, whose carried
//     boxes move every step, costs about 5,000 fewer instructions (6 %) than listing them at once.
//   - While there are no more than kFewTriggers triggers, GatherTriggers checks each of them
//     instead of walking cells: 1,800 instructions (2 %) of a late courier frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/Shapes.h"

namespace engine {

class TriggerBroadPhase {
 public:
  static constexpr std::size_t kFewTriggers = 32;
  // An index that is never listed, for a Gather that has no `self`.
  static constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

  // Lists `index` with these bounds, as a trigger or not, in place of what it was listed with.
  // Bounds that are not finite touch nothing: the index is then not listed.
  [[gnu::always_inline]] void Update(std::uint32_t index, const Aabb& bounds, bool trigger) {
    // The usual case, inline: a listed volume of the same kind moved.
    if (index < slots.size() && cellSize != 0) {
      Slot& s = slots[index];
      if (s.listed && s.trigger == trigger && IsFinite(bounds)) {
        s.bounds = bounds;
        if (trigger) {
          ++triggerVersion;
          Place(index);
        } else if (!s.unplaced) {
          s.unplaced = true;
          unplaced.push_back(index);
        }
        return;
      }
    }
    UpdateSlow(index, bounds, trigger);
  }
  // Lists `index` no more (nothing happens when it was not listed).
  void Remove(std::uint32_t index);
  // Chooses the cell size again when the volumes it was chosen for are no longer most of those
  // listed (and the first time). Gather does it too; calling it after a batch of Updates keeps
  // the cell size that later questions see the same for all of them.
  void Settle();

  // Every listed index other than `self` whose bounds meet `area`, and perhaps some others that
  // are near; only triggers unless `withPlain`. Each once, into `out` (cleared first).
  void Gather(std::uint32_t self, const Aabb& area, bool withPlain, std::vector<std::uint32_t>& out);
  // Exactly the listed triggers whose bounds meet `area` in x and z, into `out` (cleared first).
  void GatherTriggers(const Aabb& area, std::vector<std::uint32_t>& out);

  // Grows whenever a trigger is listed, moved, removed or renumbered, so that what a caller learnt
  // about the triggers can tell whether it still holds. Never 0.
  std::uint64_t TriggerVersion() const { return triggerVersion; }
  // The edge of a cell (0 before the first Settle); questions about an area up to a cell wider
  // than a volume cost about as much as one about the volume.
  float CellSize() const { return cellSize; }
  // How many indices are listed.
  std::size_t Listed() const { return listedCount; }
  bool IsListed(std::uint32_t index) const { return index < slots.size() && slots[index].listed; }

  // Old index i becomes remap[i]; an index that remap does not cover, or maps to remap.size() or
  // more, is removed. Two listed indices that would become one throw std::invalid_argument, and
  // then nothing has changed.
  void Renumber(std::span<const std::uint32_t> remap);

 private:
  // Cells an entry's bounds cover, inclusive; empty when x1 < x0.
  struct CellRange {
    std::int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
  };
  struct Slot {
    Aabb bounds;
    CellRange cells;
    std::uint32_t seen = 0;        // the last question that looked at it
    bool listed = false;           // Update'd and not removed since
    bool trigger = false;          // as of the last Update
    bool inGrid = false;           // in the cells of `cells`
    bool oversized = false;        // in `oversized` instead of in cells
    bool listedAsTrigger = false;  // in the cells' trigger lists (else in their plain lists)
    bool unplaced = false;         // in `unplaced`: its cells may be out of date
  };
  // Triggers and plain volumes apart: a plain volume's question only looks for triggers.
  struct Cell {
    std::vector<std::uint32_t> triggers, plain;
  };
  struct TriggerArea {
    float x0, z0, x1, z1;
    std::uint32_t index;
  };

  void UpdateSlow(std::uint32_t index, const Aabb& bounds, bool trigger);
  CellRange RangeOf(const Aabb& bounds) const;
  void Place(std::uint32_t index);
  void PlaceUnplaced();
  void Insert(std::uint32_t index, const CellRange& range);
  void Unlist(std::uint32_t index);
  void Rebuild();
  bool NeedsRebuild() const;

  std::vector<Slot> slots;  // by index
  std::size_t listedCount = 0;
  std::uint64_t triggerVersion = 1;
  float cellSize = 0;  // 0 until the grid is first built
  float inverseCellSize = 0;
  std::size_t gridSizeAtBuild = 0, oversizedAtBuild = 0;
  std::size_t newcomers = 0;  // indices listed since the build
  std::size_t gridSize = 0;   // indices in cells or in `oversized`
  std::unordered_map<std::uint64_t, Cell> cells;
  std::vector<std::uint32_t> oversized;  // too big for the cells, looked at by every question
  std::vector<std::uint32_t> unplaced;   // plain volumes whose cells may be out of date
  std::uint32_t questionStamp = 0;
  // Every listed trigger with its bounds in x and z, as of trigger version `triggersAt`.
  std::vector<TriggerArea> triggers;
  std::uint64_t triggersAt = 0;
  // Scratch kept between calls so a steady scene allocates nothing.
  std::vector<float> extents;
  std::vector<Slot> renumbered;
  std::vector<std::uint8_t> taken;
};

}  // namespace engine
