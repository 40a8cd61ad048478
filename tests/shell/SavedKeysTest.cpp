// Tests of the stored values' ranges: what each hostile or damaged value gives, that a fixed store is
// reported once, and that unknown keys are left alone.
#include "shell/SavedKeys.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/MemoryPrefs.h"

namespace {

using engine::PrefMap;
using engine::PrefType;
using engine::PrefValue;

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

PrefValue I(std::int32_t v) { return PrefValue{PrefType::Int, v, 0}; }
PrefValue F(float v) { return PrefValue{PrefType::Float, 0, v}; }

std::string Show(const PrefValue& v) {
  return v.type == PrefType::Int ? "int " + std::to_string(v.intValue) : "float " + std::to_string(v.floatValue);
}

TEST(SavedKeysTest, EachStoredValueGivesAValueTheGameCanLiveWith) {
  struct Case {
    std::string key;
    PrefValue stored;
    PrefValue expected;  // equal to `stored` when the value is fine
    PrefMap others = {};
  };
  const std::vector<Case> cases = {
      // The path: clamped into 0..3.
      {"whichPath", I(2), I(2)},
      {"whichPath", I(4), I(3)},
      {"whichPath", I(9), I(3)},
      {"whichPath", I(-1), I(0)},
      {"whichPath", I(kIntMax), I(3)},
      {"whichPath", F(1.0f), I(0)},  // the other type: the default
      // The saved fleet: at most 32 motors, levels 1..4 (0 places none).
      {"MotorsCount", I(kIntMax), I(32)},
      {"MotorsCount", I(-5), I(0)},
      {"MotorsCount", I(3), I(3)},
      {"Motor0", I(7), I(0)},
      {"Motor12", I(-1), I(0)},
      {"Motor3", I(4), I(4)},
      // Upgrade levels: no overflow on the next purchase; the path upgrade stops at 4.
      {"Button1_Level", I(kIntMax), I(100000)},
      {"Button3_Level", I(kIntMax), I(100000)},
      {"Button2_Level", I(-3), I(0)},
      {"Button4_Level", I(9), I(4)},
      {"Button3_Level", I(2), I(2)},
      // Prices: anything outside 0..1e9 is the begin price again (0, replaced at the panel's start).
      {"Button1_Money", F(kNan), F(0)},
      {"Button2_Money", F(kInf), F(0)},
      {"Button3_Money", F(1e30f), F(0)},
      {"Button4_Money", F(-100), F(0)},
      {"Button1_Money", F(150), F(150)},
      // Money: not a number is 0; beyond the range, its nearest end.
      {"Money", F(kNan), F(0)},
      {"Money", F(kInf), F(0)},
      {"Money", F(-kInf), F(0)},
      {"Money", F(FLT_MAX), F(1e9f)},
      {"Money", F(-50), F(0)},
      {"Money", F(2180.5f), F(2180.5f)},
      {"Money", I(500), F(0)},
      // The delivery point counter follows the path: 1 on path 0, 2w-1..2w+1 on path w.
      {"realIncomeCounter", I(7), I(1), {{"whichPath", I(0)}}},
      {"realIncomeCounter", I(7), I(3), {{"whichPath", I(1)}}},
      {"realIncomeCounter", I(0), I(3), {{"whichPath", I(2)}}},
      {"realIncomeCounter", I(6), I(6), {{"whichPath", I(3)}}},
      {"realIncomeCounter", I(2), I(5), {{"whichPath", I(9)}}},  // the path is fixed first: 3
      {"incomeCounter", I(5), I(0)},
      {"newBool", I(3), I(1)},
      {"newBool", I(0), I(0)},
      {"isDeliveryOpen3", I(2), I(1)},
      {"isDeliveryOpen12", I(-1), I(0)},
      {"tutControl", I(kIntMin), I(0)},
      {"tutControl", I(12), I(8)},
      {"firstLamb", I(kIntMax), I(1)},
      {"MPS", F(kNan), F(0)},
      {"MPS", F(1e30f), F(1e9f)},
      {"deliveredBoxes", F(-kInf), F(0)},
      {"Level", I(kIntMax), I(1000000)},
      // The walker's zones, by prefix: either type of "IsBought" is fine.
      {"IsBoughtShelf", F(kNan), F(0)},
      {"IsBoughtGarden", I(5), I(1)},
      {"IsBoughtGarden", I(1), I(1)},
      {"NeedMoneyCountSpeed", F(kInf), F(0)},
      {"LevelSpeed", I(kIntMax), I(1000)},
      {"LevelSpeed", I(0), I(1)},
      // The demo's counters never overflow on their next click.
      {"demoClicks", I(kIntMax), I(1000000000)},
      // Unknown keys and keys that only look like a numbered one are left alone.
      {"somethingElse", I(kIntMax), I(kIntMax)},
      {"Motor01", I(99), I(99)},
      {"MotorX", I(99), I(99)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " = " + Show(c.stored));
    PrefMap initial = c.others;
    initial[c.key] = c.stored;
    engine::MemoryPrefs prefs(initial);
    const std::vector<std::string> report = SavedKeys::CheckStoredValues(prefs);
    EXPECT_EQ(Show(prefs.All().at(c.key)), Show(c.expected));
    const bool changed = !(c.stored == c.expected);
    bool named = false;
    for (const std::string& line : report) named = named || line.find("saved " + c.key + " = ") != std::string::npos;
    EXPECT_EQ(named, changed) << (report.empty() ? "(no report)" : report.front());
    if (changed) {
      EXPECT_EQ(prefs.PendingCount(), report.size()) << "the fix is written, for the next flush";
    }
  }
}

TEST(SavedKeysTest, AFixedStoreIsReportedOnceWithWhatWasStoredAndWhatIsUsed) {
  engine::MemoryPrefs prefs({{"whichPath", I(9)}, {"Money", F(kNan)}, {"Level", I(4)}});
  const std::vector<std::string> first = SavedKeys::CheckStoredValues(prefs);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], "the saved whichPath = 9 is outside 0..3 (whole number); the game uses 3");
  EXPECT_EQ(first[1], "the saved Money = nan is outside 0..1000000000; the game uses 0");
  EXPECT_TRUE(SavedKeys::CheckStoredValues(prefs).empty());
}

}  // namespace
