// TriggerPairCache: merging this step's tested pairs into the kept ones, and renumbering.
#include "platform/TriggerPairCache.h"

#include <iterator>

namespace engine {

void TriggerPairCache::Merge() {
  if (fresh.empty()) return;
  std::sort(fresh.begin(), fresh.end());
  // Into a kept list: std::inplace_merge would take a temporary buffer from the heap every step.
  // Each pair once: fresh without repeats, and a union keeps a pair that both lists hold once.
  fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
  merged.clear();
  std::set_union(found.begin(), found.end(), fresh.begin(), fresh.end(), std::back_inserter(merged));
  found.swap(merged);
  fresh.clear();
}

void TriggerPairCache::Renumber(std::span<const std::uint32_t> remap) {
  const std::size_t n = remap.size();
  std::size_t kept = 0;
  for (std::uint64_t p : pairs) {
    const std::uint32_t low = Low(p), high = High(p);
    if (low >= n || high >= n || remap[low] >= n || remap[high] >= n) continue;
    pairs[kept++] = Of(remap[low], remap[high]);
  }
  pairs.resize(kept);
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

}  // namespace engine
