// Tests for TriggerBroadPhase against the plain way, checking every listed volume: Gather finds at
// least every volume whose bounds meet the area, GatherTriggers exactly the triggers that do, with
// few triggers (the short list) and with many (the grid), as volumes come, move, grow, change kind,
// leave and are renumbered.
#include "platform/TriggerBroadPhase.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Random.h"

namespace {

using namespace engine;

// The test's own record of what the grid should hold. A volume's position in the vector is its
// index in the grid, so the two must change together.
struct Volume {
  bool listed = false;
  bool trigger = false;
  Aabb bounds;
};

// Height is left out, as the grid's answers are compared in x and z only. Edges that just touch
// count as meeting, so both sides must treat equality alike.
bool MeetInXZ(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Half extents are at least 0.1, so min stays below max on each axis and no box is empty or inside
// out.
Aabb BoxAt(Random& rnd, float spread, float largest) {
  const glm::vec3 c(rnd.Range(-spread, spread), rnd.Range(-1.0f, 1.0f), rnd.Range(-spread, spread));
  const glm::vec3 h(rnd.Range(0.1f, largest), rnd.Range(0.1f, 1.0f), rnd.Range(0.1f, largest));
  return Aabb{c - h, c + h};
}

TEST(TriggerBroadPhaseTest, RandomScenesFindWhatCheckingEveryVolumeFinds) {
  struct Case {
    const char* what;
    int volumes;
    // A volume is a trigger with a chance of one in this many: 60 volumes at one in 4 give about
    // 15 triggers, 300 at one in 2 about 150.
    int triggerOneIn;
    float spread, largest;
    int hugeOneIn;  // 0: none
  };
  const std::vector<Case> cases = {
      {"a few triggers: the short list", 60, 4, 20.0f, 2.0f, 0},
      {"many triggers: the grid", 300, 2, 30.0f, 2.0f, 0},
      {"huge volumes among small ones in the grid: the oversized list", 150, 2, 30.0f, 2.0f, 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Random rnd(5);
    TriggerBroadPhase grid;
    std::vector<Volume> volumes(static_cast<std::size_t>(k.volumes));
    // Writes the record and the grid in one go. It is also used on volumes already listed, which
    // then get new bounds and perhaps another kind under the same index.
    auto list = [&](std::size_t i) {
      Volume& v = volumes[i];
      v.listed = true;
      v.trigger = rnd.Range(0, k.triggerOneIn) == 0;
      // The test for hugeOneIn comes first so that no draw over an empty range is made when it is
      // 0. A huge volume can reach 40 to each side, more than the spread of the centers.
      v.bounds = BoxAt(rnd, k.spread, k.hugeOneIn > 0 && rnd.Range(0, k.hugeOneIn) == 0 ? 40.0f : k.largest);
      grid.Update(static_cast<std::uint32_t>(i), v.bounds, v.trigger);
    };
    for (std::size_t i = 0; i < volumes.size(); ++i) list(i);
    grid.Settle();
    std::vector<std::uint32_t> got, remap;
    int gridQuestions = 0;
    for (int step = 0; step < 200; ++step) {
      // Some volumes move, change kind, leave or come back.
      for (int n = 0; n < 10; ++n) {
        const auto i = static_cast<std::size_t>(rnd.Range(0, static_cast<int>(volumes.size())));
        // Of six outcomes one removes, one lists anew and four move. The index may be unlisted
        // already, so removing it again has to be harmless.
        switch (rnd.Range(0, 6)) {
          case 0:
            grid.Remove(static_cast<std::uint32_t>(i));
            volumes[i].listed = false;
            break;
          case 1: list(i); break;
          default:
            // Update would list the volume in the grid while the record still says it is gone, so
            // an unlisted one is not moved.
            if (!volumes[i].listed) break;
            volumes[i].bounds.min.x += 0.7f;
            volumes[i].bounds.max.x += 0.7f;
            grid.Update(static_cast<std::uint32_t>(i), volumes[i].bounds, volumes[i].trigger);
        }
      }
      // Happens at steps 25, 75, 125 and 175, so indices that were already renumbered are
      // renumbered again.
      if (step % 50 == 25) {
        // Renumbering drops every tenth index and closes up the rest.
        remap.assign(volumes.size(), TriggerBroadPhase::kNoIndex);
        // The map runs from old index to new: 2 stays 2, 3 is dropped, 4 becomes 3 and 14 becomes
        // 12. The first time, 300 volumes become 270.
        std::vector<Volume> kept;
        for (std::size_t i = 0; i < volumes.size(); ++i)
          if (i % 10 != 3) {
            remap[i] = static_cast<std::uint32_t>(kept.size());
            kept.push_back(volumes[i]);
          }
        grid.Renumber(remap);
        // The record takes the new numbering together with the grid; the old indices mean nothing
        // from here on.
        volumes = kept;
      }
      grid.Settle();
      std::size_t listed = 0, triggers = 0;
      for (const Volume& v : volumes) listed += v.listed, triggers += v.listed && v.trigger;
      ASSERT_EQ(grid.Listed(), listed) << "step " << step;
      // Counts the steps with too many triggers for the short list, to show at the end that the
      // grid itself was put to work.
      if (triggers > TriggerBroadPhase::kFewTriggers) ++gridQuestions;

      for (int q = 0; q < 5; ++q) {
        const Aabb area = BoxAt(rnd, k.spread, 6.0f);
        const auto self = static_cast<std::uint32_t>(rnd.Range(0, static_cast<int>(volumes.size())));
        for (bool withPlain : {false, true}) {
          // Gather may return volumes that miss the area, so the checks go two ways: each index
          // returned must be listed, of the right kind, not self and not repeated, and each volume
          // that meets the area must be among them.
          grid.Gather(self, area, withPlain, got);
          const std::set<std::uint32_t> unique(got.begin(), got.end());
          ASSERT_EQ(unique.size(), got.size()) << "step " << step << ": an index came twice";
          for (std::uint32_t i : got) {
            ASSERT_LT(i, volumes.size());
            ASSERT_TRUE(volumes[i].listed) << "step " << step << ": index " << i << " is not listed";
            ASSERT_NE(i, self);
            ASSERT_TRUE(withPlain || volumes[i].trigger);
          }
          for (std::uint32_t i = 0; i < volumes.size(); ++i) {
            const bool meets = i != self && volumes[i].listed && (withPlain || volumes[i].trigger) &&
                               MeetInXZ(volumes[i].bounds, area);
            if (meets) {
              ASSERT_TRUE(unique.count(i)) << "step " << step << ": index " << i << " meets the area but was not found";
            }
          }
        }
        // This answer has to be exact, with no extras and no self left out. It is sorted before
        // comparing because the order is not part of the promise here.
        grid.GatherTriggers(area, got);
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < volumes.size(); ++i)
          if (volumes[i].listed && volumes[i].trigger && MeetInXZ(volumes[i].bounds, area)) expected.push_back(i);
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expected) << "step " << step;
      }
    }
    // The trigger count sinks during a run as volumes leave and renumbering drops some, so only
    // cases that start with more than twice the limit are held to this.
    if (k.volumes / k.triggerOneIn > 2 * static_cast<int>(TriggerBroadPhase::kFewTriggers)) {
      EXPECT_GT(gridQuestions, 100) << "the grid was hardly asked";
    }
  }
}

TEST(TriggerBroadPhaseTest, VolumesThatAreNotFiniteAreNotListed) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TriggerBroadPhase grid;
  grid.Update(0, Aabb{{-1, -1, -1}, {1, 1, 1}}, true);
  // One bad coordinate is enough to keep a volume out: an infinity here, a NaN in the next, for a
  // trigger and a plain volume alike.
  grid.Update(1, Aabb{{-1, -1, -1}, {inf, 1, 1}}, true);
  grid.Update(2, Aabb{{nan, -1, -1}, {1, 1, 1}}, false);
  grid.Settle();
  EXPECT_EQ(grid.Listed(), 1u);
  EXPECT_TRUE(grid.IsListed(0));
  EXPECT_FALSE(grid.IsListed(1));
  // A listed volume whose bounds go bad leaves the lists.
  grid.Update(0, Aabb{{-1, -1, -1}, {1, inf, 1}}, true);
  // The infinity is in y, which plays no part in meeting an area, and still unlists the volume.
  EXPECT_EQ(grid.Listed(), 0u);
  std::vector<std::uint32_t> got;
  // kNoIndex as self leaves no volume out, so an empty answer means that nothing is listed.
  grid.Gather(TriggerBroadPhase::kNoIndex, Aabb{{-5, -5, -5}, {5, 5, 5}}, true, got);
  EXPECT_TRUE(got.empty());
  // kNoIndex stands for "no volume" and so cannot be the index of one.
  EXPECT_THROW(grid.Update(TriggerBroadPhase::kNoIndex, Aabb{}, true), std::invalid_argument);
}

TEST(TriggerBroadPhaseTest, RenumberingTwoListedIndicesIntoOneChangesNothing) {
  TriggerBroadPhase grid;
  grid.Update(0, Aabb{{0, 0, 0}, {1, 1, 1}}, true);
  grid.Update(1, Aabb{{5, 0, 0}, {6, 1, 1}}, true);
  grid.Settle();
  // Taken before the bad call, so that the refusal can be shown to leave the version alone; an
  // accepted renumbering must raise it.
  const std::uint64_t version = grid.TriggerVersion();
  const std::vector<std::uint32_t> collide = {0, 0};
  EXPECT_THROW(grid.Renumber(collide), std::invalid_argument);
  EXPECT_EQ(grid.TriggerVersion(), version);
  std::vector<std::uint32_t> got;
  grid.GatherTriggers(Aabb{{-10, -10, -10}, {10, 10, 10}}, got);
  EXPECT_EQ(got, (std::vector<std::uint32_t>{0, 1}));
  // Dropping the first and moving the second down.
  const std::vector<std::uint32_t> close = {TriggerBroadPhase::kNoIndex, 0};
  grid.Renumber(close);
  EXPECT_GT(grid.TriggerVersion(), version);
  grid.GatherTriggers(Aabb{{-10, -10, -10}, {10, 10, 10}}, got);
  // The volume that was index 1 now answers as 0, and the dropped one is gone from the trigger
  // answers and from the count.
  EXPECT_EQ(got, (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(grid.Listed(), 1u);
}

}  // namespace
