// Tests of the single-instance lookup: found lazily, searched again after its target is gone.
#include "shell/Singleton.h"

#include <gtest/gtest.h>

namespace {

// Checks how a Singleton finds, remembers and drops its component. Instance() returns a reference
// that is empty while no active Probe exists; once found, the component is also kept in the
// class-wide _instance. Because that field outlives worlds, the tests destroy objects and whole
// worlds and check that a stale component is not returned.
class Probe : public Singleton<Probe> {};
// Inherits Instance() from Singleton<Probe>, so a call through either class looks up a Probe.
class DerivedProbe : public Probe {};

TEST(SingletonTest, EmptyUntilTheComponentExistsThenFoundThenSearchedAgainAfterDestroy) {
  engine::World world;
  EXPECT_FALSE(Probe::Instance().Valid());
  // Calling through the empty reference throws instead of following a null pointer.
  EXPECT_THROW(Probe::Instance()->GetGameObject(), engine::MissingObjectError);

  engine::GameObject& first = world.CreateObject("First");
  Probe& probe = first.AddComponent<Probe>();
  EXPECT_EQ(Probe::Instance().Get(), &probe);
  EXPECT_EQ(Probe::_instance.Get(), &probe);

  world.DestroyImmediate(first);
  EXPECT_FALSE(Probe::Instance().Valid());

  Probe& second = world.CreateObject("Second").AddComponent<Probe>();
  EXPECT_EQ(Probe::Instance().Get(), &second);
}

TEST(SingletonTest, FindsADerivedClassAndIgnoresInactiveObjects) {
  engine::World world;
  engine::GameObject& hidden = world.CreateObject("Hidden");
  hidden.AddComponent<Probe>();
  hidden.SetActive(false);
  EXPECT_FALSE(Probe::Instance().Valid());

  DerivedProbe& derived = world.CreateObject("Derived").AddComponent<DerivedProbe>();
  EXPECT_EQ(Probe::Instance().Get(), &derived);
  // Each class has its own pair of class-wide fields.
  EXPECT_EQ(DerivedProbe::Instance().Get(), &derived);
}

TEST(SingletonTest, AnInstanceOfAWorldThatIsGoneIsNotReturned) {
  {
    engine::World world;
    world.CreateObject("Old").AddComponent<Probe>();
    ASSERT_TRUE(Probe::Instance().Valid());
  }
  // No world exists at this point, so the lookup has to cope with having nowhere to search.
  EXPECT_FALSE(Probe::Instance().Valid());
  engine::World next;
  Probe& fresh = next.CreateObject("New").AddComponent<Probe>();
  EXPECT_EQ(Probe::Instance().Get(), &fresh);
}

}  // namespace
