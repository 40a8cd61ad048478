// Tests for SlidingBoxPose against the plain way, BoxCollider::WorldBox(): whatever the pose gives
// has WorldBox()'s bits, and it gives something whenever only the root moved (or turned).
#include "platform/SlidingBoxPose.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/MathUtil.h"
#include "platform/SameBits.h"

namespace {

using namespace engine;

// The comparison has no tolerance, so a pose that is merely close to WorldBox() fails. All three
// parts count: a turned box could have the right center and still carry a stale rotation.
bool SameBox(const Obb& a, const Obb& b) {
  return SameBits(a.center, b.center) && SameBits(a.halfExtents, b.halfExtents) && SameBits(a.rotation, b.rotation);
}

TEST(SlidingBoxPoseTest, RandomMovesGiveWorldBoxBitsAndOnlyRootMovesAreKept) {
  // kChanges stays last because it is the upper bound of the random draw, which leaves that bound
  // out; a new change goes before it.
  enum Change { RootSlides, RootTurns, RootScales, HolderMoves, HolderTurns, CenterMoves, SizeChanges, kChanges };
  for (int depth = 0; depth <= 2; ++depth) {
    SCOPED_TRACE("box " + std::to_string(depth) + " levels below its root");
    World w;
    Random rnd(41 + static_cast<std::uint64_t>(depth));
    GameObject& root = w.CreateObject("Root");
    // An uneven scale and a turned root make the box's center offset pass through both scale and
    // rotation, so a mistake in either shows up in the bits.
    root.GetTransform().SetLocalScale({1.3f, 0.8f, 1.1f});
    root.GetTransform().SetEulerAngles({0, 30, 0});
    GameObject* holder = &root;
    // Each pass hangs a new object under the last one and makes it the holder. At depth 0 nothing
    // is added and the box sits on the root itself.
    for (int d = 0; d < depth; ++d) {
      holder = &w.CreateObject("Child" + std::to_string(d), &holder->GetTransform());
      holder->GetTransform().SetLocalPosition({0.2f, 0.5f, -0.3f});
      holder->GetTransform().SetLocalEulerAngles({0, 12, 0});
    }
    auto& box = holder->AddComponent<BoxCollider>();
    box.size = {1.2f, 0.6f, 2.2f};
    box.center = {0.1f, 0.3f, 0.0f};
    Transform& rt = root.GetTransform();

    SlidingBoxPose pose;
    pose.Remember(box);
    // Both flags cover the changes since the pose last took a new base, which is either a Remember
    // or a successful turn.
    bool onlySlid = true, onlyMovedOrTurned = true;
    int slides = 0, turns = 0;
    for (int step = 0; step < 400; ++step) {
      // Mostly the root moves or turns, as in a game.
      const int pick = rnd.Range(0, 20);
      // Of the 20 picks, 0 to 7 slide and 8 to 10 turn; the other 9 draw evenly among all seven
      // changes, so slides and turns can come from there too.
      const auto change = pick < 8 ? RootSlides : pick < 11 ? RootTurns : static_cast<Change>(rnd.Range(0, kChanges));
      switch (change) {
        case RootSlides:
          rt.SetPosition(rt.GetPosition() + glm::vec3(rnd.Range(-2.0f, 2.0f), 0, rnd.Range(-2.0f, 2.0f)));
          break;
        case RootTurns: rt.SetEulerAngles(rt.GetEulerAngles() + glm::vec3(0, rnd.Range(-40.0f, 40.0f), 0)); break;
        case RootScales: rt.SetLocalScale(glm::vec3(rnd.Range(0.5f, 2.0f))); break;
        case HolderMoves: holder->GetTransform().SetLocalPosition({rnd.Range(-1.0f, 1.0f), 0.5f, 0}); break;
        case HolderTurns: holder->GetTransform().SetLocalEulerAngles({0, rnd.Range(0.0f, 90.0f), 0}); break;
        case CenterMoves: box.center = {rnd.Range(-1.0f, 1.0f), 0.3f, 0}; break;
        case SizeChanges: box.size = glm::vec3(rnd.Range(0.5f, 3.0f)); break;
        default: break;
      }
      // A holder that is the root itself moves and turns as the root does.
      const bool rootMove = change == RootSlides || (depth == 0 && change == HolderMoves);
      const bool rootTurn = change == RootTurns || (depth == 0 && change == HolderTurns);
      onlySlid = onlySlid && rootMove;
      onlyMovedOrTurned = onlyMovedOrTurned && (rootMove || rootTurn);
      const Obb fresh = box.WorldBox();

      // A slide gives only a center, so only that is compared. The continue skips the reset of the
      // flags, so a run of slides is judged against one base and its small moves add up.
      if (const auto center = pose.CenterAfterSlide(box)) {
        ASSERT_TRUE(SameBits(*center, fresh.center)) << "step " << step;
        ++slides;
        continue;
      }
      // A refusal is wrong only if every change since the base was a root move and the chain is
      // short enough. The reverse is not demanded: an answer after other changes is fine if its
      // bits match.
      ASSERT_FALSE(onlySlid && depth <= 1) << "step " << step << ": a slide of the root was not taken";
      if (const auto turned = pose.BoxAfterTurn(box)) {
        ASSERT_TRUE(SameBox(*turned, fresh)) << "step " << step;
        ++turns;
      } else {
        ASSERT_FALSE(onlyMovedOrTurned && depth <= 1) << "step " << step << ": a turn of the root was not taken";
        ASSERT_TRUE(SameBox(pose.Remember(box), fresh)) << "step " << step;
      }
      // A turn must also renew the base: after turn then slide, onlySlid is true again, so the
      // slide has to be taken without a Remember in between.
      onlySlid = onlyMovedOrTurned = true;
    }
    if (depth <= 1) {
      EXPECT_GT(slides, 50);
      EXPECT_GT(turns, 10);
    } else {
      // Two levels below the root even a plain root move is refused, so each step ends in
      // Remember.
      EXPECT_EQ(slides + turns, 0) << "deeper chains always take WorldBox()";
    }
  }
}

TEST(SlidingBoxPoseTest, AnotherBoxOrAForgottenPoseGetsNothing) {
  World w;
  GameObject& a = w.CreateObject("A");
  GameObject& b = w.CreateObject("B");
  auto& boxA = a.AddComponent<BoxCollider>();
  auto& boxB = b.AddComponent<BoxCollider>();
  SlidingBoxPose pose;
  EXPECT_FALSE(pose.CenterAfterSlide(boxA)) << "nothing remembered yet";
  EXPECT_TRUE(SameBox(pose.Remember(boxA), boxA.WorldBox()));
  // Only A slides, a change its own pose accepts, so the refusals for B come from the box being
  // another one.
  a.GetTransform().SetPosition({3, 0, 0});
  EXPECT_FALSE(pose.CenterAfterSlide(boxB)) << "the pose is of another box";
  EXPECT_FALSE(pose.BoxAfterTurn(boxB));
  // Asking about B must not have dropped what is remembered of A.
  ASSERT_TRUE(pose.CenterAfterSlide(boxA));
  pose.Forget();
  EXPECT_FALSE(pose.CenterAfterSlide(boxA));
  EXPECT_FALSE(pose.BoxAfterTurn(boxA));
}

}  // namespace
