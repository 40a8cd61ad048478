// TriggerPairCache: the pairs of volumes that overlapped as of the last step, and this step's diff
// against them. A step starts from last step's pairs that it can vouch for without a test (both
// sides unchanged: the exact tests are pure functions of the two volumes, so the answer could not
// differ), adds the overlaps it found by testing, and ends by reporting each pair as entered,
// stayed or left, in key order. Without keeping pairs every pair would be tested every step: the
// kept volumes (TriggerVolumes) and pairs together save about 31,000 instructions of a late courier
// frame (callgrind), which would otherwise cost 40 % more.
//
// A pair is two indices, the smaller first, in one number: sorting the numbers sorts the pairs by
// (smaller index, larger).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class TriggerEvent : std::uint8_t { Enter, Stay, Exit };

class TriggerPairCache {
 public:
  // Starts a step with last step's pairs for which keep(low, high) says they still overlap.
  template <class Keep>
  void Begin(Keep&& keep) {
    found.clear();
    fresh.clear();
    for (std::uint64_t p : pairs)
      if (keep(Low(p), High(p))) found.push_back(p);
  }
  // An overlap this step's tests found; a pair added twice, or already kept, counts once.
  void Add(std::uint32_t a, std::uint32_t b) { fresh.push_back(Of(a, b)); }
  // Ends the step: calls report(kind, low, high) for every pair that overlaps now and did not in
  // the last step (Enter), that did and does (Stay), and that did and does not (Exit), in key order
  // within the list of each kind. What overlaps now is then the last step's.
  template <class Report>
  void Finish(Report&& report) {
    Merge();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < found.size()) {
      if (j < found.size() && (i == pairs.size() || found[j] < pairs[i])) {
        report(TriggerEvent::Enter, Low(found[j]), High(found[j]));
        ++j;
      } else if (j == found.size() || pairs[i] < found[j]) {
        report(TriggerEvent::Exit, Low(pairs[i]), High(pairs[i]));
        ++i;
      } else {
        report(TriggerEvent::Stay, Low(found[j]), High(found[j]));
        ++i;
        ++j;
      }
    }
    pairs.swap(found);
    found.clear();
  }

  // Pairs overlapping as of the last step.
  std::size_t Count() const { return pairs.size(); }
  // Old index i becomes remap[i]; a pair with a side that remap does not cover, or maps to
  // remap.size() or more, is dropped.
  void Renumber(std::span<const std::uint32_t> remap);

 private:
  static std::uint64_t Of(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
  }
  static std::uint32_t Low(std::uint64_t p) { return static_cast<std::uint32_t>(p >> 32); }
  static std::uint32_t High(std::uint64_t p) { return static_cast<std::uint32_t>(p & 0xFFFFFFFFu); }
  // found and fresh into found, sorted, each pair once.
  void Merge();

  std::vector<std::uint64_t> pairs;         // overlapping as of the last step, sorted
  std::vector<std::uint64_t> found, fresh;  // this step's: kept from `pairs` (sorted), and tested
  std::vector<std::uint64_t> merged;        // scratch kept so a steady step does not allocate
};

}  // namespace engine
