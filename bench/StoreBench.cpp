// bench/StoreBench.cpp: what one autosave flush of the SQLite store costs, on the real file layer
// (journal, fsync and all), for a store the size of a late courier game.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "platform/SqlitePrefs.h"

namespace {

// About the keys of a game on its last path: levels, prices, the fleet, the delivery points.
void FillLateGame(engine::Prefs& prefs) {
  for (int i = 0; i < 12; ++i) prefs.SetInt("Motor" + std::to_string(i), 1 + i % 4);
  for (int i = 0; i < 8; ++i) prefs.SetInt("isDeliveryOpen" + std::to_string(i), 1);
  for (const char* key : {"Button1_Level", "Button2_Level", "Button3_Level", "Button4_Level", "whichPath",
                          "MotorsCount", "tutControl", "newBool", "realIncomeCounter", "incomeCounter", "firstLamb"})
    prefs.SetInt(key, 3);
  for (const char* key :
       {"Money", "Button1_Money", "Button2_Money", "Button3_Money", "Button4_Money", "MPS", "deliveredBoxes"})
    prefs.SetFloat(key, 1234.5f);
}

// One flush as the autosave makes it during play: the money, the delivered count and the money per
// second changed since the last one (`changed` keys in all).
void BM_AutosaveFlush(benchmark::State& state) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("courier-store-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(folder);
  {
    engine::SqlitePrefs prefs(folder + "/prefs.sqlite");
    FillLateGame(prefs);
    prefs.Save();
    const int changed = static_cast<int>(state.range(0));
    float money = 0;
    for (auto _ : state) {
      money += 5;
      for (int k = 0; k < changed; ++k) prefs.SetFloat(k == 0 ? "Money" : "changed" + std::to_string(k), money);
      prefs.Save();
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutosaveFlush)->Arg(3)->Arg(45)->Unit(benchmark::kMicrosecond);

}  // namespace
