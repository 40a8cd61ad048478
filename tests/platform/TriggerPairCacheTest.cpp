// Tests for TriggerPairCache: what a step reports from last step's pairs, the ones it keeps and the
// ones it finds, against the plain diff of two sets of pairs; and renumbering.
#include "platform/TriggerPairCache.h"

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::TriggerEvent;
using engine::TriggerPairCache;
using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using Reports = std::vector<std::tuple<char, std::uint32_t, std::uint32_t>>;

char Letter(TriggerEvent kind) { return kind == TriggerEvent::Enter ? 'E' : kind == TriggerEvent::Stay ? 'S' : 'X'; }

// One step: keeps the last pairs that `kept` holds (either order), adds `added` as given.
Reports Step(TriggerPairCache& cache, const Pairs& kept, const Pairs& added) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> keep;
  for (auto [a, b] : kept) keep.insert({std::min(a, b), std::max(a, b)});
  cache.Begin([&](std::uint32_t low, std::uint32_t high) { return keep.count({low, high}) > 0; });
  for (auto [a, b] : added) cache.Add(a, b);
  Reports out;
  cache.Finish(
      [&](TriggerEvent kind, std::uint32_t low, std::uint32_t high) { out.emplace_back(Letter(kind), low, high); });
  return out;
}

TEST(TriggerPairCacheTest, StepsReportWhatTheDiffOfTheTwoSetsSays) {
  struct Case {
    const char* what;
    Pairs before;  // what overlapped in the last step
    Pairs kept, added;
    Reports expected;
  };
  const std::vector<Case> cases = {
      {"nothing before, two found, given either way round", {}, {}, {{7, 2}, {1, 3}}, {{'E', 1, 3}, {'E', 2, 7}}},
      {"kept pairs stay, the rest leave",
       {{1, 2}, {1, 5}, {4, 9}},
       {{1, 2}, {9, 4}},
       {},
       {{'S', 1, 2}, {'X', 1, 5}, {'S', 4, 9}}},
      {"a pair found again by a test stays", {{1, 2}}, {}, {{2, 1}}, {{'S', 1, 2}}},
      {"a pair found twice, or kept and found, counts once",
       {{1, 2}},
       {{1, 2}},
       {{1, 2}, {3, 4}, {4, 3}},
       {{'S', 1, 2}, {'E', 3, 4}}},
      {"key order mixes the kinds",
       {{0, 9}, {2, 3}},
       {{2, 3}},
       {{0, 1}, {5, 6}},
       {{'E', 0, 1}, {'X', 0, 9}, {'S', 2, 3}, {'E', 5, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TriggerPairCache cache;
    Step(cache, {}, c.before);
    EXPECT_EQ(cache.Count(), c.before.size());
    EXPECT_EQ(Step(cache, c.kept, c.added), c.expected);
    // What overlaps now is what the next step starts from.
    std::size_t now = 0;
    for (const auto& r : c.expected) now += std::get<0>(r) != 'X';
    EXPECT_EQ(cache.Count(), now);
  }
}

TEST(TriggerPairCacheTest, RenumberingMapsPairsAndDropsTheGone) {
  TriggerPairCache cache;
  Step(cache, {}, {{0, 4}, {1, 2}, {2, 4}, {3, 4}});
  // 0 and 3 are gone; 1, 2, 4 become 2, 1, 0 (the order need not be kept).
  const std::uint32_t gone = 99;
  cache.Renumber(std::vector<std::uint32_t>{gone, 2, 1, gone, 0});
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_EQ(Step(cache, {{0, 1}, {1, 2}}, {}), (Reports{{'S', 0, 1}, {'S', 1, 2}}));
}

}  // namespace
