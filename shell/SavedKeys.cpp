// SavedKeys: the key table with each key's type, default and range, and the check that applies it.
// The ranges follow what play can reach; a value outside one comes from damage or a hand edit.
#include "shell/SavedKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "economy/Key.h"
#include "platform/Prefs.h"

namespace SavedKeys {

namespace {

using engine::PrefType;
using engine::PrefValue;

enum class Match {
  Exact,
  Numbered,  // the name followed by a number in plain decimal: "Motor3", "isDeliveryOpen12"
  Named,     // the name followed by a scene object's name: the walker's zone keys
};
// Outside the range: the nearest end of the range, or the key's default. Not-a-number and the other
// type always give the default.
enum class Outside { Clamp, UseDefault };

struct Rule {
  const char* name;
  Match match;
  PrefType type;
  double min, max;
  double fallback;  // the key's default
  Outside outside;
};

constexpr double kAmount = kMaxAmount;

// Income purchases open delivery points 1..7 in order, two per path from path 1 on, so the last one
// opened is tied to the path: 1 on path 0, 2w-1..2w+1 on path w.
constexpr const char* kWhichPath = "whichPath";
constexpr const char* kRealIncomeCounter = "realIncomeCounter";

const Rule kRules[] = {
    // The courier game.
    {Key::Level, Match::Exact, PrefType::Int, 0, 1000000, 0, Outside::Clamp},
    {Key::Money, Match::Exact, PrefType::Float, 0, kAmount, 0, Outside::Clamp},
    {Key::Button1_Level, Match::Exact, PrefType::Int, 0, 100000, 0, Outside::Clamp},
    {Key::Button2_Level, Match::Exact, PrefType::Int, 0, 100000, 0, Outside::Clamp},
    {Key::Button3_Level, Match::Exact, PrefType::Int, 0, 100000, 0, Outside::Clamp},
    {Key::Button4_Level, Match::Exact, PrefType::Int, 0, 4, 0, Outside::Clamp},
    // A price of 0 is replaced by the begin price when the panel starts.
    {Key::Button1_Money, Match::Exact, PrefType::Float, 0, kAmount, 0, Outside::UseDefault},
    {Key::Button2_Money, Match::Exact, PrefType::Float, 0, kAmount, 0, Outside::UseDefault},
    {Key::Button3_Money, Match::Exact, PrefType::Float, 0, kAmount, 0, Outside::UseDefault},
    {Key::Button4_Money, Match::Exact, PrefType::Float, 0, kAmount, 0, Outside::UseDefault},
    {"tutControl", Match::Exact, PrefType::Int, 0, 8, 0, Outside::Clamp},
    {kWhichPath, Match::Exact, PrefType::Int, 0, 3, 0, Outside::Clamp},
    {"newBool", Match::Exact, PrefType::Int, 0, 1, 1, Outside::UseDefault},
    {kRealIncomeCounter, Match::Exact, PrefType::Int, 1, 7, 1, Outside::Clamp},
    {"incomeCounter", Match::Exact, PrefType::Int, 0, 1, 0, Outside::UseDefault},
    {"isDeliveryOpen", Match::Numbered, PrefType::Int, 0, 1, 0, Outside::Clamp},
    {"deliveredBoxes", Match::Exact, PrefType::Float, 0, kAmount, 0, Outside::Clamp},
    {"MPS", Match::Exact, PrefType::Float, 0, kAmount, 0, Outside::Clamp},
    {"MotorsCount", Match::Exact, PrefType::Int, 0, kMaxSavedFleet, 0, Outside::Clamp},
    // 0 places no motor for that entry.
    {"Motor", Match::Numbered, PrefType::Int, 0, 4, 0, Outside::UseDefault},
    {"firstLamb", Match::Exact, PrefType::Int, 0, 1, 0, Outside::Clamp},
    // The walker area: "IsBought" holds the amount paid into a pay-as-you-stand zone (a float) or
    // whether an area was bought (an int); a price of 0 means the zone's own price.
    {"IsBought", Match::Named, PrefType::Float, 0, kAmount, 0, Outside::Clamp},
    {"IsBought", Match::Named, PrefType::Int, 0, 1, 0, Outside::Clamp},
    {"NeedMoneyCount", Match::Named, PrefType::Float, 0, kAmount, 0, Outside::UseDefault},
    {"Level", Match::Named, PrefType::Int, 1, 1000, 1, Outside::Clamp},
    // The engine's demo scene.
    {"demoClicks", Match::Exact, PrefType::Int, 0, 1000000000, 0, Outside::Clamp},
    {"demoRuns", Match::Exact, PrefType::Int, 0, 1000000000, 0, Outside::Clamp},
    {"demoPlayTime", Match::Exact, PrefType::Float, 0, kAmount, 0, Outside::Clamp},
};

bool Matches(const Rule& r, std::string_view key) {
  const std::string_view name(r.name);
  if (r.match == Match::Exact) return key == name;
  if (key.size() <= name.size() || key.substr(0, name.size()) != name) return false;
  if (r.match == Match::Named) return true;
  // Plain decimal: digits only, no leading zero unless the number is 0.
  const std::string_view digits = key.substr(name.size());
  if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return false;
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The rule for `key` holding a value of `type`: the one of that type, else the first that names the
// key (whose default replaces the value of the other type). Exact names win over prefixes, so
// "Level" itself is not a walker zone's key.
const Rule* Find(std::string_view key, PrefType type, bool& typeMatches) {
  const Rule* first = nullptr;
  for (const Match m : {Match::Exact, Match::Numbered, Match::Named}) {
    for (const Rule& r : kRules) {
      if (r.match != m || !Matches(r, key)) continue;
      if (r.type == type) {
        typeMatches = true;
        return &r;
      }
      if (!first) first = &r;
    }
    if (first) break;
  }
  typeMatches = false;
  return first;
}

std::string Show(const PrefValue& v) {
  if (v.type == PrefType::Int) return std::to_string(v.intValue);
  if (std::isnan(v.floatValue)) return "nan";
  if (std::isinf(v.floatValue)) return v.floatValue > 0 ? "inf" : "-inf";
  char text[64];
  const double d = v.floatValue;
  // Whole amounts in full (1000000000, not 1e+09), others with every digit a float has.
  if (std::fabs(d) < 1e15 && d == std::floor(d))
    std::snprintf(text, sizeof text, "%.0f", d);
  else
    std::snprintf(text, sizeof text, "%.9g", d);
  return text;
}

std::string ShowRange(const Rule& r) {
  PrefValue lo{r.type, static_cast<std::int32_t>(r.min), static_cast<float>(r.min)};
  PrefValue hi{r.type, static_cast<std::int32_t>(r.max), static_cast<float>(r.max)};
  if (r.type == PrefType::Int)
    lo.floatValue = hi.floatValue = 0;
  else
    lo.intValue = hi.intValue = 0;
  return Show(lo) + ".." + Show(hi) + (r.type == PrefType::Int ? " (whole number)" : "");
}

PrefValue Make(PrefType type, double v) {
  PrefValue out;
  out.type = type;
  if (type == PrefType::Int)
    out.intValue = static_cast<std::int32_t>(v);
  else
    out.floatValue = static_cast<float>(v);
  return out;
}

// The value the game uses for `v` under `r` with the range [lo, hi]; nullopt when `v` is fine.
std::optional<PrefValue> Fix(const Rule& r, const PrefValue& v, double lo, double hi) {
  const double x = v.type == PrefType::Int ? static_cast<double>(v.intValue) : static_cast<double>(v.floatValue);
  if (std::isnan(x) || std::isinf(x)) return Make(r.type, std::clamp(r.fallback, lo, hi));
  if (x >= lo && x <= hi) return std::nullopt;
  if (r.outside == Outside::UseDefault) return Make(r.type, std::clamp(r.fallback, lo, hi));
  return Make(r.type, std::clamp(x, lo, hi));
}

}  // namespace

std::vector<std::string> CheckStoredValues(engine::Prefs& prefs) {
  std::vector<std::string> report;
  // The path first: the delivery point counter's range depends on it.
  std::vector<std::string> keys;
  keys.reserve(prefs.All().size());
  if (prefs.HasKey(kWhichPath)) keys.push_back(kWhichPath);
  for (const auto& entry : prefs.All())
    if (entry.first != kWhichPath) keys.push_back(entry.first);

  for (const std::string& key : keys) {
    const PrefValue stored = prefs.All().at(key);
    bool typeMatches = false;
    const Rule* rule = Find(key, stored.type, typeMatches);
    if (!rule) continue;
    double lo = rule->min, hi = rule->max;
    if (key == kRealIncomeCounter) {
      const int w = prefs.GetInt(kWhichPath, 0);
      lo = w == 0 ? 1 : 2 * w - 1;
      hi = w == 0 ? 1 : 2 * w + 1;
    }
    std::optional<PrefValue> fixed;
    if (!typeMatches)
      fixed = Make(rule->type, std::clamp(rule->fallback, lo, hi));
    else
      fixed = Fix(*rule, stored, lo, hi);
    if (!fixed) continue;
    if (fixed->type == PrefType::Int)
      prefs.SetInt(key, fixed->intValue);
    else
      prefs.SetFloat(key, fixed->floatValue);
    Rule shown = *rule;
    shown.min = lo;
    shown.max = hi;
    report.push_back("the saved " + key + " = " + Show(stored) + (typeMatches ? "" : " (the wrong type)") +
                     " is outside " + ShowRange(shown) + "; the game uses " + Show(*fixed));
  }
  return report;
}

}  // namespace SavedKeys
