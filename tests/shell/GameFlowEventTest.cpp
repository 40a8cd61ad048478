// Tests of the class-wide game-flow events: order, withdrawal, destroyed subscribers, raises that
// change their own list.
#include "shell/GameFlowEvent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/UIManager.h"

namespace {

// Checks how game-flow events keep and call their subscribers, using listeners that record their
// calls. A Listener subscribes itself to UIManager::OnStart in Awake and, when called, writes its
// label through this pointer into the running fixture's heard list. Tests then raise OnStart or a
// local GameFlowEvent and compare that list, so both the order and the number of calls are
// checked. The UIManager events are class-wide and outlive a test's world, so old listeners have
// to be withdrawn or dropped before a later test counts subscribers.
std::vector<std::string>* journal = nullptr;

class Listener : public engine::Component {
 public:
  std::string label;
  int heard = 0;
  void Hear() {
    ++heard;
    // Outside a running test the pointer is null, and a call then only raises the counter.
    if (journal) journal->push_back(label);
  }
  void Other() {
    if (journal) journal->push_back(label + ".other");
  }
  void Awake() override { UIManager::OnStart.Subscribe(*this, &Listener::Hear); }
  void OnDestroy() override { UIManager::WithdrawAll(*this); }
};

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override { journal = &heard; }
  // Clearing the pointer matters because heard is destroyed before world, so a listener called
  // during teardown must not reach the vector.
  void TearDown() override { journal = nullptr; }

  Listener& MakeListener(const std::string& label) {
    engine::GameObject& o = world.CreateObject(label);
    Listener& l = o.AddComponent<Listener>();
    l.label = label;
    return l;
  }

  engine::World world;
  std::vector<std::string> heard;
};

using GameFlowEventTest = Fixture;

TEST_F(GameFlowEventTest, RaiseWithNoSubscriberDoesNothing) {
  GameFlowEvent event;
  EXPECT_NO_THROW(event.Raise());
  EXPECT_EQ(event.Count(), 0u);
  EXPECT_NO_THROW(UIManager::OnLoadNextLevel.Raise());
  EXPECT_EQ(world.FailureCount(), 0u);
}

TEST_F(GameFlowEventTest, CallsInSubscriptionOrderOncePerRaise) {
  MakeListener("a");
  MakeListener("b");
  MakeListener("c");
  UIManager::OnStart.Raise();
  UIManager::OnStart.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
  // Other events are separate lists.
  UIManager::OnFail.Raise();
  EXPECT_EQ(heard.size(), 6u);
}

TEST_F(GameFlowEventTest, ADestroyedSubscriberWithdrawsAndIsNeverCalled) {
  Listener& a = MakeListener("a");
  MakeListener("b");
  world.Destroy(a.GetGameObject());
  // Destroy takes effect at the end of the frame: until then the subscriber still hears events.
  UIManager::OnStart.Raise();
  world.Step(1.0f / 60);
  UIManager::OnStart.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "b"}));
  EXPECT_EQ(UIManager::OnStart.Count(), 1u);
}

TEST_F(GameFlowEventTest, WithdrawingAMemberOperationLeavesTheSubscribersOtherBindings) {
  Listener& a = MakeListener("a");
  GameFlowEvent event;
  event.Subscribe(a, &Listener::Hear);
  event.Subscribe(a, &Listener::Other);
  event.Subscribe(a, [&] { heard.push_back("lambda"); });
  // Only the Hear binding goes; Other and the lambda belong to the same subscriber and stay until
  // Withdraw(a) removes both.
  event.Withdraw(a, &Listener::Hear);
  event.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"a.other", "lambda"}));
  event.Withdraw(a);
  event.Raise();
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(GameFlowEventTest, ARaiseKeepsTheListItStartedWithButSkipsSubscribersDestroyedMeanwhile) {
  Listener& a = MakeListener("a");
  Listener& b = MakeListener("b");
  Listener& c = MakeListener("c");
  GameFlowEvent event;
  Listener* late = nullptr;
  event.Subscribe(a, [&] {
    heard.push_back("a");
    event.Withdraw(b);  // b is still called in this raise
    late = &MakeListener("late");
    event.Subscribe(*late, &Listener::Hear);    // not called before the next raise
    world.DestroyImmediate(c.GetGameObject());  // never called again
  });
  event.Subscribe(b, &Listener::Hear);
  event.Subscribe(c, &Listener::Hear);
  // The raise starts with a, b and c. The callback of a withdraws b, adds late and destroys c, yet
  // b is still called and c is skipped, which gives a, b.
  event.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
  heard.clear();
  // Without this the next raise would run a's callback again and create another late listener.
  event.Withdraw(a);
  event.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"late"}));
}

TEST_F(GameFlowEventTest, SubscribersOfAWorldTornDownWithoutOnDestroyAreDropped) {
  {
    engine::World old;
    old.CreateObject("gone").AddComponent<Listener>().label = "gone";
  }
  MakeListener("here");
  UIManager::OnStart.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"here"}));
  EXPECT_EQ(UIManager::OnStart.Count(), 1u);
}

TEST_F(GameFlowEventTest, AThrowingCallbackEndsOnlyItself) {
  Listener& a = MakeListener("a");
  GameFlowEvent event;
  event.Subscribe(a, [] { throw std::runtime_error("broken listener"); });
  event.Subscribe(a, &Listener::Hear);
  event.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
  // The exception does not leave Raise: it is counted as one failure of the world, and Hear still
  // runs.
  EXPECT_EQ(world.FailureCount(), 1u);
}

}  // namespace
