// Tests of the level's game state: the first release starts play, the flow events end it.
#include "shell/CurrentGameState.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/UIManager.h"

namespace {

// Both events are queued up front and taken one per frame, so the release reaches the game only in
// the second step.
void Tap(engine::World& world) {
  world.input.QueuePress({100, 100});
  world.input.QueueRelease();
  world.Step(1.0f / 60);  // press
  world.Step(1.0f / 60);  // release
}

TEST(CurrentGameStateTest, TheFirstPointerReleaseStartsPlayAndPressingAloneDoesNot) {
  engine::World world;
  CurrentGameState& holder = world.CreateObject("State").AddComponent<CurrentGameState>();
  world.Step(1.0f / 60);
  EXPECT_EQ(holder.state, GameState::Stop);
  // The pointer stays down for two frames, so neither the press itself nor holding it may leave
  // Stop.
  world.input.QueuePress({10, 10});
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_EQ(holder.state, GameState::Stop);
  world.input.QueueRelease();
  world.Step(1.0f / 60);
  EXPECT_EQ(holder.state, GameState::Play);
}

TEST(CurrentGameStateTest, EventsSetTheEndStatesAndAReleaseAfterwardsChangesNothing) {
  struct Case {
    const char* name;
    void (*before)(CurrentGameState&);
    GameState expected;
  };
  // Each row drives the holder to a state by direct call or by event. The last row raises both
  // events: the later one wins, so Succes gives way to Fail.
  const Case cases[] = {
      {"play", [](CurrentGameState& s) { s.StartGame(); }, GameState::Play},
      {"success event", [](CurrentGameState&) { UIManager::OnSuccess.Raise(); }, GameState::Succes},
      {"fail event", [](CurrentGameState&) { UIManager::OnFail.Raise(); }, GameState::Fail},
      {"fail after success",
       [](CurrentGameState&) {
         UIManager::OnSuccess.Raise();
         UIManager::OnFail.Raise();
       },
       GameState::Fail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The events are static and outlive a world, so each row gets its own world and holder,
    // destroyed before the next row begins.
    engine::World world;
    CurrentGameState& holder = world.CreateObject("State").AddComponent<CurrentGameState>();
    world.Step(1.0f / 60);
    c.before(holder);
    EXPECT_EQ(holder.state, c.expected);
    // A release starts play only from Stop: after Fail, for example, this tap must leave Fail in
    // place.
    Tap(world);
    EXPECT_EQ(holder.state, c.expected);
  }
}

TEST(CurrentGameStateTest, ADestroyedHolderNoLongerListensAndDumpNamesTheState) {
  engine::World world;
  engine::GameObject& o = world.CreateObject("State");
  CurrentGameState& holder = o.AddComponent<CurrentGameState>();
  nlohmann::json dump;
  holder.Dump(dump);
  EXPECT_EQ(dump["state"], "Stop");
  holder.Succes();
  holder.Dump(dump);
  EXPECT_EQ(dump["state"], "Succes");

  // The holder reference dangles from here on, so the checks look only at the static events. A
  // count of zero also requires that no earlier test in the process left a listener behind.
  world.DestroyImmediate(o);
  EXPECT_EQ(UIManager::OnFail.Count(), 0u);
  EXPECT_EQ(UIManager::OnSuccess.Count(), 0u);
  EXPECT_NO_THROW(UIManager::OnFail.Raise());
}

}  // namespace
