// A steady frame of the late courier scene allocates nothing beyond what the game itself makes:
// the customers cloned at the queues and the routines started for them. Counted by replacing the
// global operator new of this test program; the count only runs inside Frame() below. The browser
// build runs it too: its C++ library keeps only 10 characters of a string without allocating (15
// natively), so a short key such as "Button1_Money" made into a std::string would show there first.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "bench/LateCourierGame.h"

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

TEST(SteadyFrameAllocationTest, TheLateCourierFrameAllocatesOnlyForWhatTheGameMakes) {
  // The benchmarks' late game: the last path, every delivery point open, the fleet at its limit,
  // boosted, and twenty seconds played, so every motor is on its way and every buffer has grown.
  benchsupport::LateGame game;
  ASSERT_TRUE(game.boost.Valid());
  engine::World& world = game.world;

  int quiet = 0, busy = 0;
  std::size_t busyAllocations = 0;
  std::string offenders;
  for (int i = 0; i < 10 * 60; ++i) {
    const std::uint64_t clones = world.ClonesMade(), routines = world.RoutinesAndInvokesStarted();
    allocations = 0;
    counting = true;
    game.Frame();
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
