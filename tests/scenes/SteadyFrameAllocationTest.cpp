// A steady frame of the late courier scene allocates nothing beyond what the game itself makes:
// the customers cloned at the queues and the routines started for them. Counted by replacing the
// global operator new of this test program; the count only runs inside Frame() below.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "fleet/SpeedUp.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "scenes/CourierValues.h"
#include "shell/UIManager.h"

namespace {
bool counting = false;
std::size_t allocations = 0;

void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (std::stable_sort's temporary buffer uses them): left to the library, they
// would hand out memory that the free above does not own (AddressSanitizer: alloc-dealloc mismatch).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using engine::World;

constexpr float kFrame = 1.0f / 60.0f;

// A store as a long game leaves it: the last path, every delivery point open, the fleet at its
// limit (as bench/CourierBench.cpp prepares it).
void PrepareLateGame(engine::Prefs& prefs) {
  const int lastPath = courier::values::kPathCount - 1;
  prefs.SetInt("whichPath", lastPath);
  prefs.SetInt("newBool", 0);
  prefs.SetInt("realIncomeCounter", 7);
  prefs.SetInt("incomeCounter", 0);
  prefs.SetInt("firstLamb", 1);
  prefs.SetInt("tutControl", 8);
  for (int d = 0; d < 8; ++d) prefs.SetInt("isDeliveryOpen" + std::to_string(d), 1);
  const int levels[] = {4, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1};
  int n = 0;
  for (int level : levels) {
    if (n == courier::values::kMotorLimits[lastPath]) break;
    prefs.SetInt("Motor" + std::to_string(n++), level);
  }
  prefs.SetInt("MotorsCount", n);
  prefs.SetFloat("Money", 100000.0f);
  prefs.SetInt("Button4_Level", 4);
}

TEST(SteadyFrameAllocationTest, TheLateCourierFrameAllocatesOnlyForWhatTheGameMakes) {
  engine::MemoryPrefs prefs;
  engine::WorldConfig config;
  config.prefs = &prefs;
  config.buildScenes = {"demo", "courier"};
  PrepareLateGame(prefs);
  World world(config);
  world.BuildScene(1);
  world.Step(kFrame);
  world.FindObjectOfType<UIManager>()->TapToStart();
  engine::Ref<SpeedUp> boost = world.FindObjectOfType<SpeedUp>();
  ASSERT_TRUE(boost.Valid());
  std::int64_t frames = 0;
  auto frame = [&] {
    if (frames++ % 15 == 0) boost->Speeding();  // the fleet stays boosted
    world.Step(kFrame);
  };
  // Twenty seconds of play: every motor on its way, every queue full, every buffer grown.
  for (int i = 0; i < 20 * 60; ++i) frame();

  int quiet = 0, busy = 0;
  std::size_t busyAllocations = 0;
  std::string offenders;
  for (int i = 0; i < 10 * 60; ++i) {
    const std::uint64_t clones = world.ClonesMade(), routines = world.RoutinesAndInvokesStarted();
    allocations = 0;
    counting = true;
    frame();
    counting = false;
    if (world.ClonesMade() != clones || world.RoutinesAndInvokesStarted() != routines) {
      ++busy;
      busyAllocations += allocations;
      continue;
    }
    ++quiet;
    if (allocations != 0 && offenders.size() < 400)
      offenders += "frame " + std::to_string(i) + ": " + std::to_string(allocations) + " allocations\n";
  }
  EXPECT_EQ(offenders, "") << "frames that made no clone and started no routine allocated";
  EXPECT_GT(quiet, 100) << "many frames of a steady game make nothing";
  EXPECT_GT(busy, 100) << "the queues keep serving: customers come and go";
  EXPECT_GT(busyAllocations, 0u) << "the count sees the game's own allocations";
  EXPECT_EQ(world.FailureCount(), 0u);
}

}  // namespace
