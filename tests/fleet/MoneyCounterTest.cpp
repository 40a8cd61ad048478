// Tests of the money-per-second label: the stored figure, its single-precision growth by the
// income level, the label format and the doubled display.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/Key.h"
#include "fleet/MoneyCounter.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "platform/Prefs.h"
#include "platform/Text.h"

namespace {

// Seeds in-memory prefs, builds a small world around one MoneyCounter and checks that its moneyPS,
// the stored "MPS" value and the label text agree. Prefs a test wants in place at start-up go in
// before Build, which also steps the world once; only then do the tests call InitCounter, AppOpen,
// Speeding or Slowing. Figures are compared as floats, while the label shows them rounded to whole
// dollars.
struct CounterScene {
  // Declared before the world, so it is destroyed after it: the world's config holds a pointer to
  // these prefs.
  engine::MemoryPrefs prefs;
  std::unique_ptr<engine::World> world;
  engine::Ref<MoneyCounter> counter;
  engine::Ref<engine::Text> label;

  void Build() {
    engine::WorldConfig config;
    config.prefs = &prefs;
    world = std::make_unique<engine::World>(config);
    world->BuildContent([this](engine::World& w) {
      engine::GameObject& o = w.CreateObject("MoneyCounter");
      label = w.CreateObject("Label", &o.GetTransform()).AddComponent<engine::Text>();
      counter = o.AddComponent<MoneyCounter>();
    });
    world->Step(1.0f / 60);
  }
};

TEST(MoneyCounterTest, StartUpWritesZeroOnlyWhenAbsent) {
  CounterScene fresh;
  fresh.Build();
  EXPECT_TRUE(fresh.prefs.HasKey("MPS"));
  // The -1 fallback makes a missing key fail here instead of passing as zero.
  EXPECT_EQ(fresh.prefs.GetFloat("MPS", -1), 0.0f);

  CounterScene kept;
  kept.prefs.SetFloat("MPS", 9.8f);
  kept.Build();
  EXPECT_EQ(kept.prefs.GetFloat("MPS"), 9.8f);
}

TEST(MoneyCounterTest, InitCounterAddsMultiplierTimesOnePointFourTimesTheIncomeLevel) {
  struct Case {
    float stored;
    int incomeLevel;
    float multiplier;
    const char* label;
  };
  // Third row: 2.5 + 1.4 * 3 = 6.7, shown as $7. Last row: 100 + 2.8 * 7 = 119.6, shown as $120.
  const Case cases[] = {
      {0.0f, 1, 1.0f, "$1/s"}, {1.4f, 1, 2.0f, "$4/s"},     {2.5f, 3, 1.0f, "$7/s"},
      {0.0f, 0, 1.0f, "$0/s"}, {100.0f, 7, 2.0f, "$120/s"},
  };
  for (const Case& c : cases) {
    CounterScene s;
    s.prefs.SetFloat("MPS", c.stored);
    s.prefs.SetInt(Key::Button3_Level, c.incomeLevel);
    s.Build();
    s.counter->InitCounter(c.multiplier);
    // Multiplier times 1.4f comes first, then the level: the exact comparisons below depend on
    // this order of float rounding.
    const float step = c.multiplier * 1.4f;
    const float expected = c.stored + step * static_cast<float>(c.incomeLevel);
    EXPECT_EQ(s.counter->moneyPS, expected) << c.label;
    EXPECT_EQ(s.prefs.GetFloat("MPS"), expected) << c.label;
    EXPECT_EQ(s.label->text, c.label);
  }
}

TEST(MoneyCounterTest, AddThenMergeThenBoostShowsOneFourThenEight) {
  CounterScene s;
  s.prefs.SetInt(Key::Button3_Level, 1);
  s.Build();
  s.counter->InitCounter(1.0f);
  EXPECT_EQ(s.label->text, "$1/s");
  s.counter->InitCounter(2.0f);
  EXPECT_EQ(s.label->text, "$4/s");
  s.counter->Speeding();
  EXPECT_EQ(s.label->text, "$8/s");
  // Speeding doubles only the label, 8.4 shown as $8; the figure and the stored value stay at 4.2.
  EXPECT_FLOAT_EQ(s.counter->moneyPS, 4.2f);
  EXPECT_FLOAT_EQ(s.prefs.GetFloat("MPS"), 4.2f);
  s.counter->Slowing();
  EXPECT_EQ(s.label->text, "$4/s");
}

TEST(MoneyCounterTest, AppOpenShowsTheStoredFigure) {
  CounterScene s;
  s.prefs.SetFloat("MPS", 12.5f);
  s.Build();
  EXPECT_EQ(s.label->text, "");
  s.counter->AppOpen();
  EXPECT_EQ(s.counter->moneyPS, 12.5f);
  // 12.5 shows as 13, so a half rounds up here; rounding halves to even would give 12.
  EXPECT_EQ(s.label->text, "$13/s");
  nlohmann::json out;
  s.counter->Dump(out);
  EXPECT_EQ(out["moneyPS"], 12.5f);
  EXPECT_EQ(out["label"], "$13/s");
}

}  // namespace
