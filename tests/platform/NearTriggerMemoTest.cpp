// Tests for NearTriggerMemo: a kept list is found only while the bounds stay inside its area and the
// trigger version is the same; an empty list is a list; too many triggers are not kept.
#include "platform/NearTriggerMemo.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Aabb;
using engine::NearTriggerMemo;

TEST(NearTriggerMemoTest, KeptTriggersHoldInsideTheAreaAtTheSameVersion) {
  NearTriggerMemo memo;
  const Aabb area{{-2, -9, -2}, {2, 9, 2}};
  const std::vector<std::uint32_t> near = {4, 8};
  memo.Keep(3, area, 7, near);
  memo.Keep(5, area, 7, {});  // nothing around: worth keeping too
  struct Case {
    const char* what;
    std::uint32_t index;
    Aabb bounds;
    std::uint64_t version;
    bool found;
  };
  const Case cases[] = {
      {"inside", 3, {{-1, 0, -1}, {1, 1, 1}}, 7, true},
      {"on the edge of the area", 3, {{-2, 0, -2}, {2, 1, 2}}, 7, true},
      {"y plays no part", 3, {{-1, -50, -1}, {1, 50, 1}}, 7, true},
      {"past the area in x", 3, {{-1, 0, -1}, {2.5f, 1, 1}}, 7, false},
      {"past the area in z", 3, {{-1, -0, -2.5f}, {1, 1, 1}}, 7, false},
      {"the triggers changed since", 3, {{-1, 0, -1}, {1, 1, 1}}, 8, false},
      {"an index never kept", 4, {{-1, 0, -1}, {1, 1, 1}}, 7, false},
      {"an index past the end", 400, {{-1, 0, -1}, {1, 1, 1}}, 7, false},
      {"an empty list", 5, {{-1, 0, -1}, {1, 1, 1}}, 7, true},
  };
  for (const Case& c : cases) {
    const auto kept = memo.Find(c.index, c.bounds, c.version);
    EXPECT_EQ(kept.has_value(), c.found) << c.what;
    if (!kept) continue;
    const std::vector<std::uint32_t> got(kept->begin(), kept->end());
    EXPECT_EQ(got, c.index == 3 ? near : std::vector<std::uint32_t>{}) << c.what;
  }
}

TEST(NearTriggerMemoTest, TooManyTriggersForgetWhatWasKept) {
  NearTriggerMemo memo;
  const Aabb area{{-2, 0, -2}, {2, 1, 2}};
  memo.Keep(0, area, 1, std::vector<std::uint32_t>{1, 2});
  std::vector<std::uint32_t> many(NearTriggerMemo::kMaxKept + 1);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint32_t>(i + 1);
  memo.Keep(0, area, 1, many);
  EXPECT_FALSE(memo.Find(0, area, 1));
  many.pop_back();
  memo.Keep(0, area, 1, many);
  ASSERT_TRUE(memo.Find(0, area, 1));
  EXPECT_EQ(memo.Find(0, area, 1)->size(), NearTriggerMemo::kMaxKept);
  // Version 0 means nothing is kept.
  memo.Keep(0, area, 0, many);
  EXPECT_FALSE(memo.Find(0, area, 0));
  memo.Clear();
  EXPECT_FALSE(memo.Find(0, area, 1));
}

}  // namespace
