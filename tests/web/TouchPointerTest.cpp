// Touches as the one pointer: the first finger only, one press and one release per tap, drags move.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/web/TouchPointer.h"

namespace {

using engine::Input;
using engine::TouchPointer;

// Runs frames until the queue is empty; counts presses and releases and keeps the last position.
struct Frames {
  int presses = 0, releases = 0, frames = 0;
  glm::vec2 position{0.0f};
  void Drain(Input& input) {
    while (input.HasQueuedEvents()) {
      input.BeginFrame();
      ++frames;
      presses += input.PointerDown() ? 1 : 0;
      releases += input.PointerUp() ? 1 : 0;
      position = input.PointerPosition();
    }
  }
};

TEST(TouchPointerTest, ATapIsOnePressAndOneReleaseAtItsSpot) {
  Input input;
  TouchPointer touch;
  Frames f;
  touch.Start({{7, {100, 200}}}, input);
  EXPECT_TRUE(touch.Down());
  touch.End({{7, {100, 200}}}, input);
  EXPECT_FALSE(touch.Down());
  f.Drain(input);
  EXPECT_EQ(f.presses, 1);
  EXPECT_EQ(f.releases, 1);
  EXPECT_EQ(f.frames, 2);  // the press and the release fall in two frames
  EXPECT_EQ(f.position, glm::vec2(100, 200));
}

TEST(TouchPointerTest, ADragMovesThePointerAndReleasesWhereTheFingerLifts) {
  Input input;
  TouchPointer touch;
  touch.Start({{1, {100, 500}}}, input);
  input.BeginFrame();
  EXPECT_TRUE(input.PointerDown());
  touch.Move({{1, {160, 500}}}, input);
  input.BeginFrame();
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), glm::vec2(160, 500));
  touch.Move({{1, {160, 500}}}, input);  // the same spot again adds nothing
  EXPECT_FALSE(input.HasQueuedEvents());
  touch.End({{1, {220, 480}}}, input);
  input.BeginFrame();
  EXPECT_TRUE(input.PointerUp());
  EXPECT_EQ(input.PointerPosition(), glm::vec2(220, 480));
}

TEST(TouchPointerTest, OtherFingersAreIgnoredWhileTheFirstIsDown) {
  Input input;
  TouchPointer touch;
  Frames f;
  touch.Start({{1, {10, 10}}}, input);
  touch.Start({{2, {500, 500}}}, input);  // a second finger joins
  touch.Move({{2, {600, 600}}}, input);
  touch.End({{2, {600, 600}}}, input);  // and lifts: the pointer is still down
  EXPECT_TRUE(touch.Down());
  touch.Move({{2, {1, 1}}, {1, {20, 30}}}, input);  // both move in one event: ours counts
  touch.End({{1, {20, 30}}}, input);
  f.Drain(input);
  EXPECT_EQ(f.presses, 1);
  EXPECT_EQ(f.releases, 1);
  EXPECT_EQ(f.position, glm::vec2(20, 30));
  // With the first finger gone, the next touch is the pointer.
  touch.Start({{2, {300, 300}}}, input);
  f.Drain(input);
  EXPECT_EQ(f.presses, 2);
  EXPECT_EQ(f.position, glm::vec2(300, 300));
}

TEST(TouchPointerTest, CancelEndsAPressOnlyWhenThereIsOne) {
  Input input;
  TouchPointer touch;
  touch.Cancel(input);
  EXPECT_FALSE(input.HasQueuedEvents());
  Frames f;
  touch.Start({{4, {50, 60}}}, input);
  touch.Cancel(input);
  touch.End({{4, {50, 60}}}, input);  // the browser's own end after the cancel adds nothing
  f.Drain(input);
  EXPECT_EQ(f.presses, 1);
  EXPECT_EQ(f.releases, 1);
  EXPECT_FALSE(touch.Down());
}

}  // namespace
