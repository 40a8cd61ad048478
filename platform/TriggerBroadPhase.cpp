// TriggerBroadPhase: the grid's cells, the lazy listing of plain volumes, the short list of triggers.
#include "platform/TriggerBroadPhase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Volumes covering more cells than this go to the oversized list instead.
constexpr std::int64_t kMaxCellsPerEntry = 64;
// Cell coordinates are clamped so far-away or huge volumes stay within 32 bits; clamping keeps the
// mapping monotonic, so overlapping bounds still share a cell.
constexpr float kCellLimit = 1 << 30;
// The cells are this many times the median footprint of the volumes when the grid is built.
constexpr float kCellsPerMedianSize = 2.0f;
// A rebuild forgets the emptied cells once they are this many times those in use (and more than
// a few): until then they are kept, so that a volume moving into a cell it was in before does not
// allocate.
constexpr std::size_t kEmptyCellsPerCellInUse = 4;

// floor(v / cell size), by truncation: the clamp keeps it well inside int range. Rounding the
// product is monotonic too, which is all the grid needs.
std::int32_t CellCoordinate(float v, float inverseCellSize) {
  const float c = std::clamp(v * inverseCellSize, -kCellLimit, kCellLimit);
  const auto i = static_cast<std::int32_t>(c);
  return static_cast<float>(i) > c ? i - 1 : i;
}

std::uint64_t CellKey(std::int32_t x, std::int32_t z) {
  return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(z);
}

template <class Range>
std::int64_t CellCount(const Range& r) {
  return (std::int64_t{r.x1} - r.x0 + 1) * (std::int64_t{r.z1} - r.z0 + 1);
}

void Erase(std::vector<std::uint32_t>& list, std::uint32_t index) {
  auto it = std::find(list.begin(), list.end(), index);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

void TriggerBroadPhase::UpdateSlow(std::uint32_t index, const Aabb& bounds, bool trigger) {
  if (index == kNoIndex) throw std::invalid_argument("TriggerBroadPhase::Update: kNoIndex is never listed");
  if (!IsFinite(bounds)) {
    Remove(index);
    return;
  }
  if (index >= slots.size()) slots.resize(std::size_t{index} + 1);
  Slot& s = slots[index];
  if (s.trigger || trigger) ++triggerVersion;
  if (!s.listed) {
    s.listed = true;
    ++listedCount;
    ++newcomers;
  }
  s.bounds = bounds;
  s.trigger = trigger;
  if (cellSize == 0) return;  // the first Settle lists everything
  // A volume that is or was listed as a trigger is placed at once: questions about triggers must
  // not find it in the wrong lists.
  if (trigger || ((s.inGrid || s.oversized) && s.listedAsTrigger)) {
    Place(index);
  } else if (!s.unplaced) {
    s.unplaced = true;
    unplaced.push_back(index);
  }
}

void TriggerBroadPhase::Remove(std::uint32_t index) {
  if (index >= slots.size() || !slots[index].listed) return;
  Slot& s = slots[index];
  if (s.trigger) ++triggerVersion;
  Unlist(index);
  if (s.unplaced) {
    s.unplaced = false;
    Erase(unplaced, index);
  }
  s.listed = false;
  --listedCount;
}

bool TriggerBroadPhase::NeedsRebuild() const {
  // The cell size suits the volumes the grid was built for; once as many have come in as were
  // there, or the oversized ones have doubled, it is chosen again.
  return cellSize == 0 || newcomers > gridSizeAtBuild + 16 || oversized.size() > 2 * oversizedAtBuild + 16;
}

void TriggerBroadPhase::Settle() {
  if (NeedsRebuild()) Rebuild();
}

// --- questions -----------------------------------------------------------------------------------

void TriggerBroadPhase::Gather(std::uint32_t self, const Aabb& area, bool withPlain, std::vector<std::uint32_t>& out) {
  Settle();
  if (withPlain && !unplaced.empty()) PlaceUnplaced();
  out.clear();
  if (++questionStamp == 0) {
    for (Slot& s : slots) s.seen = 0;
    questionStamp = 1;
  }
  if (self < slots.size()) slots[self].seen = questionStamp;
  auto add = [this, &out](std::uint32_t other) {
    Slot& o = slots[other];
    if (o.seen == questionStamp) return;
    o.seen = questionStamp;
    out.push_back(other);
  };
  const CellRange r = RangeOf(area);
  if (CellCount(r) > kMaxCellsPerEntry) {
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (slots[i].listed && (withPlain || slots[i].trigger)) add(static_cast<std::uint32_t>(i));
    return;
  }
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t z = r.z0; z <= r.z1; ++z) {
      const auto found = cells.find(CellKey(x, z));
      if (found == cells.end()) continue;
      const Cell& cell = found->second;
      for (std::uint32_t other : cell.triggers) add(other);
      if (withPlain)
        for (std::uint32_t other : cell.plain) add(other);
    }
  for (std::uint32_t other : oversized)
    if (withPlain || slots[other].trigger) add(other);
}

void TriggerBroadPhase::GatherTriggers(const Aabb& area, std::vector<std::uint32_t>& out) {
  auto reaches = [&area](float x0, float z0, float x1, float z1) {
    return x1 >= area.min.x && x0 <= area.max.x && z1 >= area.min.z && z0 <= area.max.z;
  };
  if (triggersAt != triggerVersion) {
    triggers.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const Slot& s = slots[i];
      if (s.listed && s.trigger)
        triggers.push_back(
            {s.bounds.min.x, s.bounds.min.z, s.bounds.max.x, s.bounds.max.z, static_cast<std::uint32_t>(i)});
    }
    triggersAt = triggerVersion;
  }
  if (triggers.size() <= kFewTriggers) {
    out.clear();
    for (const TriggerArea& t : triggers)
      if (reaches(t.x0, t.z0, t.x1, t.z1)) out.push_back(t.index);
    return;
  }
  Gather(kNoIndex, area, false, out);
  std::size_t kept = 0;
  for (std::uint32_t other : out) {
    const Aabb& o = slots[other].bounds;
    if (reaches(o.min.x, o.min.z, o.max.x, o.max.z)) out[kept++] = other;
  }
  out.resize(kept);
}

// --- the grid ------------------------------------------------------------------------------------

TriggerBroadPhase::CellRange TriggerBroadPhase::RangeOf(const Aabb& b) const {
  return CellRange{CellCoordinate(b.min.x, inverseCellSize), CellCoordinate(b.min.z, inverseCellSize),
                   CellCoordinate(b.max.x, inverseCellSize), CellCoordinate(b.max.z, inverseCellSize)};
}

void TriggerBroadPhase::Place(std::uint32_t index) {
  const Slot& s = slots[index];
  const CellRange r = RangeOf(s.bounds);
  if (s.listedAsTrigger == s.trigger) {
    if (s.inGrid && r == s.cells) return;
    if (s.oversized && CellCount(r) > kMaxCellsPerEntry) return;
  }
  Unlist(index);
  Insert(index, r);
}

void TriggerBroadPhase::PlaceUnplaced() {
  for (std::uint32_t index : unplaced) {
    slots[index].unplaced = false;
    Place(index);
  }
  unplaced.clear();
}

void TriggerBroadPhase::Insert(std::uint32_t index, const CellRange& r) {
  Slot& s = slots[index];
  ++gridSize;
  s.listedAsTrigger = s.trigger;
  if (CellCount(r) > kMaxCellsPerEntry) {
    s.oversized = true;
    s.cells = CellRange{};
    oversized.push_back(index);
    return;
  }
  s.inGrid = true;
  s.cells = r;
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t z = r.z0; z <= r.z1; ++z) {
      Cell& cell = cells[CellKey(x, z)];
      (s.listedAsTrigger ? cell.triggers : cell.plain).push_back(index);
    }
}

void TriggerBroadPhase::Unlist(std::uint32_t index) {
  Slot& s = slots[index];
  if (s.oversized) {
    --gridSize;
    s.oversized = false;
    Erase(oversized, index);
    return;
  }
  if (!s.inGrid) return;
  --gridSize;
  s.inGrid = false;
  const CellRange r = s.cells;
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t z = r.z0; z <= r.z1; ++z) {
      Cell& cell = cells[CellKey(x, z)];
      Erase(s.listedAsTrigger ? cell.triggers : cell.plain, index);
    }
}

void TriggerBroadPhase::Rebuild() {
  for (auto& [key, cell] : cells) {
    cell.triggers.clear();
    cell.plain.clear();
  }
  oversized.clear();
  gridSize = 0;
  for (std::uint32_t index : unplaced) slots[index].unplaced = false;
  unplaced.clear();
  extents.clear();
  for (Slot& s : slots) {
    s.inGrid = s.oversized = false;
    if (s.listed) extents.push_back(std::max(s.bounds.max.x - s.bounds.min.x, s.bounds.max.z - s.bounds.min.z));
  }
  float size = 1.0f;
  if (!extents.empty()) {
    auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    const float fromMedian = *middle * kCellsPerMedianSize;
    if (fromMedian > 1e-4f && std::isfinite(fromMedian)) size = fromMedian;
  }
  cellSize = size;
  inverseCellSize = 1.0f / size;
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].listed) Insert(static_cast<std::uint32_t>(i), RangeOf(slots[i].bounds));
  // The new cell size makes new keys: the old cells are empty and stay so unless their keys come up
  // again, which they rarely do.
  std::size_t inUse = 0;
  for (const auto& [key, cell] : cells) inUse += !cell.triggers.empty() || !cell.plain.empty();
  if (cells.size() > kEmptyCellsPerCellInUse * inUse + 256)
    std::erase_if(cells, [](const auto& kv) { return kv.second.triggers.empty() && kv.second.plain.empty(); });
  gridSizeAtBuild = gridSize;
  oversizedAtBuild = oversized.size();
  newcomers = 0;
}

void TriggerBroadPhase::Renumber(std::span<const std::uint32_t> remap) {
  const std::size_t n = remap.size();
  auto stays = [&](std::size_t i) { return i < n && remap[i] < n; };
  // Checked before anything changes: two listed indices must not become one.
  taken.assign(n, 0);
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].listed && stays(i) && taken[remap[i]]++)
      throw std::invalid_argument("TriggerBroadPhase::Renumber: two listed indices map to the same new one");
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (!stays(i)) Remove(static_cast<std::uint32_t>(i));
  std::size_t size = 0;
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (stays(i) && slots[i].listed) size = std::max<std::size_t>(size, std::size_t{remap[i]} + 1);
  renumbered.assign(size, Slot{});
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (stays(i) && slots[i].listed) renumbered[remap[i]] = slots[i];
  slots.swap(renumbered);
  // Every index in the lists is listed, and so stays.
  auto map = [&remap](std::vector<std::uint32_t>& list) {
    for (std::uint32_t& m : list) m = remap[m];
  };
  for (auto& [key, cell] : cells) {
    map(cell.triggers);
    map(cell.plain);
  }
  map(oversized);
  map(unplaced);
  for (Slot& s : slots) s.seen = 0;
  questionStamp = 0;
  ++triggerVersion;
}

}  // namespace engine
