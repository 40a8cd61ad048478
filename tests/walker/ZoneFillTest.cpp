// Tests of the purchase zones' fill bar: an empty bar fills in about a second whatever the frame
// rate, rising monotonically and never past full.
#include <gtest/gtest.h>

#include "walker/ZoneFill.h"

namespace {

TEST(ZoneFillTest, AnEmptyBarFillsInAboutOneSecond) {
  for (float fps : {30.0f, 60.0f, 120.0f}) {
    const float dt = 1.0f / fps;
    float fill = 0, velocity = 0, last = 0;
    int frames = 0;
    while (fill < 1.0f && frames < 10000) {
      fill = ZoneFill::Step(fill, velocity, dt);
      ASSERT_GE(fill, last);
      ASSERT_LE(fill, 1.0f);
      last = fill;
      ++frames;
    }
    EXPECT_EQ(fill, 1.0f) << fps;
    EXPECT_NEAR(frames * dt, 1.0f, 0.15f) << fps << " fps";
  }
}

TEST(ZoneFillTest, AZeroFrameTimeChangesNothing) {
  float velocity = 0;
  EXPECT_EQ(ZoneFill::Step(0.3f, velocity, 0), 0.3f);
}

}  // namespace
