// Tests for Input as components see it in Update: queued pointer events are applied at the start of
// a frame, at most one press or release per frame, so a quick tap shows as down, then up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using namespace engine;
constexpr float kFrame = 1.0f / 60;

// What Update saw each frame: D(own), H(eld), U(p) or '.', then the position.
class Watcher : public Component {
 public:
  std::vector<std::string> frames;
  void Update() override {
    const Input& in = GetWorld().input;
    const glm::vec2 p = in.PointerPosition();
    std::string s;
    s += in.PointerDown() ? 'D' : '.';
    s += in.PointerHeld() ? 'H' : '.';
    s += in.PointerUp() ? 'U' : '.';
    frames.push_back(s + " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
  }
};

struct Fixture {
  World w;
  Watcher* watch;
  Fixture() {
    w.Step(kFrame);  // the watcher starts in the next frame
    watch = &w.CreateObject("watch").AddComponent<Watcher>();
  }
  std::vector<std::string> Run(int frames) {
    for (int i = 0; i < frames; ++i) w.Step(kFrame);
    return watch->frames;
  }
};

TEST(InputTest, QueuedEventsSpreadOverFramesAsTheGameSeesThem) {
  struct Case {
    const char* name;
    void (*queue)(Input&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"tap queued at once: down in one frame, up in the next",
       [](Input& in) {
         in.QueuePress({10, 20});
         in.QueueRelease();
       },
       {"DH. 10,20", "..U 10,20", "... 10,20"}},
      {"press, drag, release: moves apply in the press frame, the release waits",
       [](Input& in) {
         in.QueuePress({10, 20});
         in.QueueMove({30, 40});
         in.QueueRelease();
       },
       {"DH. 30,40", "..U 30,40", "... 30,40"}},
      {"double tap takes four frames",
       [](Input& in) {
         in.QueuePress({1, 1});
         in.QueueRelease();
         in.QueuePress({2, 2});
         in.QueueRelease();
       },
       {"DH. 1,1", "..U 1,1", "DH. 2,2", "..U 2,2"}},
      {"move without a press only moves",
       [](Input& in) {
         in.QueueMove({5, 6});
         in.QueueMove({7, 8});
       },
       {"... 7,8", "... 7,8"}},
      {"release without a press is not an up", [](Input& in) { in.QueueRelease(); }, {"... 0,0", "... 0,0"}},
      {"a second press while held is not a new down",
       [](Input& in) {
         in.QueuePress({1, 1});
         in.QueuePress({2, 2});
       },
       {"DH. 1,1", ".H. 2,2", ".H. 2,2"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Fixture f;
    tc.queue(f.w.input);
    EXPECT_EQ(f.Run(static_cast<int>(tc.expected.size())), tc.expected);
    EXPECT_FALSE(f.w.input.HasQueuedEvents());
  }
}

TEST(InputTest, HoldAndMoveAcrossFrames) {
  Fixture f;
  f.w.input.QueuePress({100, 200});
  f.Run(1);
  f.w.input.QueueMove({110, 210});
  f.Run(1);
  f.Run(1);  // nothing queued: the pointer stays held where it was
  f.w.input.QueueRelease();
  const std::vector<std::string> expected = {"DH. 100,200", ".H. 110,210", ".H. 110,210", "..U 110,210"};
  EXPECT_EQ(f.Run(1), expected);
}

}  // namespace
