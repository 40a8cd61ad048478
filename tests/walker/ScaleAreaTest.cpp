// Tests of ScaleArea: one grow to 1.13 over 0.2 s at start-up, then nothing.
#include <gtest/gtest.h>

#include "WalkerFixture.h"
#include "walker/ScaleArea.h"

namespace {

using namespace walkertest;

// Samples the scale after the first frame, after the full 0.2 s, and again after a reset by hand.
TEST(ScaleAreaTest, GrowsOnceToOnePointOneThree) {
  WalkerWorld s;
  Ref<GameObject> marker;
  s.extra = [&marker](World& w) {
    GameObject& m = w.CreateObject("Marker");
    m.AddComponent<ScaleArea>();
    marker = m;
  };
  s.Build();
  const float early = marker->GetTransform().GetLocalScale().x;
  EXPECT_GT(early, 1.0f);
  EXPECT_LT(early, 1.13f);
  s.RunFor(0.2f);
  EXPECT_EQ(marker->GetTransform().GetLocalScale(), glm::vec3(1.13f));
  // Putting the scale back to 1 makes any later write visible; the next second is five times the
  // length of the grow.
  marker->GetTransform().SetLocalScale(glm::vec3(1));
  s.RunFor(1.0f);
  EXPECT_EQ(marker->GetTransform().GetLocalScale(), glm::vec3(1)) << "it does not repeat";
}

}  // namespace
