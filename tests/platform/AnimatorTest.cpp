// Tests for Animator: parameters by name, plays and the state shown before the first play.
#include "platform/Animator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace {

using namespace engine;

TEST(AnimatorTest, UnknownParametersReadAsDefaultsAndSettingCreatesThem) {
  World w;
  Animator& a = w.CreateObject("Courier").AddComponent<Animator>();
  EXPECT_FALSE(a.GetBool("run"));
  EXPECT_EQ(a.GetInteger("carry"), 0);
  a.SetBool("run", true);
  a.SetInteger("carry", 3);
  // Setting a name again replaces its value: 3 and then -2 reads back as -2, not as a sum.
  a.SetInteger("carry", -2);
  EXPECT_TRUE(a.GetBool("run"));
  EXPECT_EQ(a.GetInteger("carry"), -2);
  EXPECT_FALSE(a.GetBool("carry"));  // bools and ints are separate tables
  EXPECT_EQ(a.GetInteger("run"), 0);
}

TEST(AnimatorTest, PlayCountsEveryPlayAndDefaultStateShowsUntilTheFirst) {
  World w;
  Animator& a = w.CreateObject("Courier").AddComponent<Animator>();
  a.defaultState = "Idle";
  EXPECT_EQ(a.CurrentState(), "Idle");
  // The default state is shown without being played, so its count is 0 here and still 0 after the
  // three plays below.
  EXPECT_EQ(a.PlayCount("Idle"), 0);
  a.Play("Walk");
  a.Play("Walk");
  a.Play("Throw");
  EXPECT_EQ(a.CurrentState(), "Throw");
  EXPECT_EQ(a.PlayCount("Walk"), 2);
  EXPECT_EQ(a.PlayCount("Throw"), 1);
  EXPECT_EQ(a.PlayCount("Idle"), 0);
}

TEST(AnimatorTest, ClonesCarryParametersAndDumpIsSorted) {
  World w;
  GameObject& templ = w.CreateTemplate("Courier");
  Animator& a = templ.AddComponent<Animator>();
  a.SetBool("zeta", true);
  a.SetBool("alpha", false);
  a.SetInteger("level", 2);
  a.Play("Walk");
  const Animator& copy = w.Instantiate(templ).GetComponentChecked<Animator>();
  nlohmann::json out;
  copy.Dump(out);
  // The whole text is compared, so key order counts: "alpha" comes before "zeta" although it was
  // set second. A bool set to false is still listed. The clone takes over its template's play of
  // "Walk", both as a count and as the current state.
  EXPECT_EQ(out.dump(),
            R"({"bools":{"alpha":false,"zeta":true},"ints":{"level":2},"plays":{"Walk":1},"state":"Walk"})");
}

}  // namespace
