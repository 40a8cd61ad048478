// Tests for TriggerEvents on its own: the delivery order whatever order the events came in, which
// components hear an event, and a delivery that changes the scene under it.
#include "platform/TriggerEvents.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"

namespace {

using namespace engine;

struct Heard {
  std::string who;
  char kind;
  std::string other;
  friend bool operator==(const Heard&, const Heard&) = default;
};

class Ear : public Component {
 public:
  std::vector<Heard>* log = nullptr;
  std::string label;
  void OnTriggerEnter(Collider& o) override { Add('E', o); }
  void OnTriggerStay(Collider& o) override { Add('S', o); }
  void OnTriggerExit(Collider& o) override { Add('X', o); }
  GameObject* destroyOnEnter = nullptr;  // destroyed at once, from inside the callback

 private:
  void Add(char kind, Collider& o) {
    log->push_back({GetGameObject().name + label, kind, o.GetGameObject().name});
    if (kind == 'E' && destroyOnEnter) GetWorld().DestroyImmediate(*std::exchange(destroyOnEnter, nullptr));
  }
};

// Hears Enter only; the other events pass it over.
class EnterOnly : public Component {
 public:
  std::vector<Heard>* log = nullptr;
  void OnTriggerEnter(Collider& o) override {
    log->push_back({GetGameObject().name + "/enter", 'E', o.GetGameObject().name});
  }
};

struct Scene {
  World w;
  std::vector<Heard> log;
  Collider& Body(const std::string& name) {
    GameObject& o = w.CreateObject(name);
    auto& c = o.AddComponent<BoxCollider>();
    auto& ear = o.AddComponent<Ear>();
    ear.log = &log;
    return c;
  }
};

TEST(TriggerEventsTest, EntersThenStaysThenExitsLowSideFirst) {
  Scene s;
  Collider& a = s.Body("A");
  Collider& b = s.Body("B");
  Collider& c = s.Body("C");
  b.GetGameObject().AddComponent<EnterOnly>().log = &s.log;
  TriggerEvents events;
  events.Add(TriggerEvent::Exit, a, c);
  events.Add(TriggerEvent::Stay, b, c);
  events.Add(TriggerEvent::Enter, a, b);
  events.Add(TriggerEvent::Stay, a, c);
  EXPECT_EQ(events.Count(), 4u);
  events.DeliverAll(s.w);
  const std::vector<Heard> expected = {
      {"A", 'E', "B"}, {"B", 'E', "A"}, {"B/enter", 'E', "A"},  // the Enter-only component, after the Ear
      {"B", 'S', "C"}, {"C", 'S', "B"}, {"A", 'S', "C"},       {"C", 'S', "A"},  // stays in the order added
      {"A", 'X', "C"}, {"C", 'X', "A"},
  };
  EXPECT_EQ(s.log, expected);
  // Delivered events are forgotten.
  EXPECT_EQ(events.Count(), 0u);
  s.log.clear();
  events.DeliverAll(s.w);
  EXPECT_TRUE(s.log.empty());
}

TEST(TriggerEventsTest, ADestroyedSideEndsItsPairsCallsAndDisabledOnesAreSkipped) {
  Scene s;
  Collider& a = s.Body("A");
  Collider& b = s.Body("B");
  Collider& c = s.Body("C");
  // A's Enter with B destroys B at once: B hears nothing, and the next event goes on.
  a.GetGameObject().GetComponent<Ear>()->destroyOnEnter = &b.GetGameObject();
  // C's second listener is switched off.
  auto& off = c.GetGameObject().AddComponent<Ear>();
  off.log = &s.log;
  off.label = "/off";
  off.SetEnabled(false);
  TriggerEvents events;
  events.Add(TriggerEvent::Enter, a, b);
  events.Add(TriggerEvent::Enter, a, c);
  events.Add(TriggerEvent::Stay, b, c);  // B is gone by then
  events.DeliverAll(s.w);
  const std::vector<Heard> expected = {{"A", 'E', "B"}, {"A", 'E', "C"}, {"C", 'E', "A"}};
  EXPECT_EQ(s.log, expected);
}

}  // namespace
