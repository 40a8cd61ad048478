// RenderLists against the walk it replaces: after every kind of change to a scene (components
// added, enabled and disabled, objects made, cloned, deactivated, reactivated, re-parented,
// destroyed at once or at the frame's end, a scene load) each list holds exactly what
// FindObjectsOfType returns, in the same order, and the main camera is Camera::Main()'s.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/RenderLists.h"
#include "platform/SkinnedMeshRenderer.h"
#include "platform/SpriteRenderer.h"

namespace {

using namespace engine;
constexpr float kFrame = 1.0f / 60;

template <class T>
void ExpectSameList(World& world, const std::vector<T*>& kept, const std::string& after, const char* kind) {
  const List<T*> found = world.FindObjectsOfType<T>();
  ASSERT_EQ(kept.size(), found.size()) << kind << " after " << after;
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], found[i]) << kind << " #" << i << " after " << after;
}

void ExpectListsMatch(World& world, const std::string& after) {
  const RenderLists& lists = RenderLists::Of(world);
  ExpectSameList(world, lists.Cameras(), after, "cameras");
  ExpectSameList(world, lists.MeshRenderers(), after, "mesh renderers");
  ExpectSameList(world, lists.SkinnedMeshRenderers(), after, "skinned mesh renderers");
  ExpectSameList(world, lists.SpriteRenderers(), after, "sprite renderers");
  ExpectSameList(world, lists.Lights(), after, "lights");
  ExpectSameList(world, lists.Animators(), after, "animators");
  EXPECT_EQ(lists.MainCamera(), Camera::Main()) << "after " << after;
}

// An object carrying one of each listed kind, and a mesh on a child.
GameObject& MakeThing(World& world, const std::string& name, Transform* parent = nullptr) {
  GameObject& o = world.CreateObject(name, parent);
  o.AddComponent<MeshRenderer>();
  o.AddComponent<SkinnedMeshRenderer>();
  o.AddComponent<SpriteRenderer>();
  o.AddComponent<Light>();
  o.AddComponent<Animator>();
  world.CreateObject(name + "Part", &o.GetTransform()).AddComponent<MeshRenderer>().mesh = "Sphere";
  return o;
}

TEST(RenderListsTest, ListsFollowEveryChangeToTheScene) {
  World world;
  ExpectListsMatch(world, "an empty world");
  GameObject& side = world.CreateObject("SideCamera");
  side.AddComponent<Camera>();
  GameObject& a = MakeThing(world, "A");
  GameObject& b = MakeThing(world, "B");
  GameObject& c = MakeThing(world, "C");
  ExpectListsMatch(world, "objects made");
  GameObject& main = world.CreateObject("MainCamera");
  main.tag = "MainCamera";
  main.AddComponent<Camera>();
  ExpectListsMatch(world, "a tagged camera made after the first");

  // Components and objects switched off and on: their places come back, not the end of the list.
  a.GetComponent<MeshRenderer>()->SetEnabled(false);
  b.GetComponent<Light>()->SetEnabled(false);
  ExpectListsMatch(world, "components disabled");
  a.GetComponent<MeshRenderer>()->SetEnabled(true);
  ExpectListsMatch(world, "a component enabled again");
  a.SetActive(false);
  ExpectListsMatch(world, "an object deactivated");
  main.SetActive(false);
  ExpectListsMatch(world, "the tagged camera deactivated");
  a.SetActive(true);
  main.SetActive(true);
  ExpectListsMatch(world, "objects reactivated");
  // A component added to an inactive object waits for its object.
  a.SetActive(false);
  a.AddComponent<SpriteRenderer>();
  ExpectListsMatch(world, "a component added to an inactive object");
  a.SetActive(true);
  ExpectListsMatch(world, "its object reactivated");

  // Under an inactive parent and back out.
  b.GetTransform().SetParent(&a.GetTransform());
  a.SetActive(false);
  ExpectListsMatch(world, "a parent deactivated");
  b.GetTransform().SetParent(nullptr);
  ExpectListsMatch(world, "re-parented out from under it");
  a.SetActive(true);

  // Templates stay out; their clones come in, and clones of clones.
  GameObject& pattern = world.CreateTemplate("Pattern");
  pattern.AddComponent<MeshRenderer>();
  pattern.AddComponent<Animator>();
  ExpectListsMatch(world, "a template made");
  GameObject& copy = world.Instantiate(pattern);
  world.Instantiate(c);
  world.Instantiate(copy, &a.GetTransform());
  ExpectListsMatch(world, "clones made");

  // Destroyed at the frame's end, at once, and a single component.
  world.Step(kFrame);
  world.Destroy(b);
  world.Destroy(*c.GetComponent<Animator>());
  ExpectListsMatch(world, "destroys asked for, before the frame's end");
  world.Step(kFrame);
  ExpectListsMatch(world, "the frame's end");
  world.DestroyImmediate(copy);
  world.DestroyImmediate(*a.GetComponent<SkinnedMeshRenderer>());
  ExpectListsMatch(world, "immediate destroys");
  world.DestroyImmediate(main);
  ExpectListsMatch(world, "the tagged camera destroyed");

  // Objects made after others were freed still come after them.
  MakeThing(world, "D");
  world.Instantiate(c);
  world.Step(kFrame);
  ExpectListsMatch(world, "objects made after frees");
}

TEST(RenderListsTest, ASceneLoadEmptiesTheListsAndTheNewSceneFillsThem) {
  World::RegisterScene("renderlists-a", [](World& w) {
    MakeThing(w, "A1");
    w.CreateObject("Cam").AddComponent<Camera>();
  });
  World::RegisterScene("renderlists-b", [](World& w) {
    MakeThing(w, "B1");
    MakeThing(w, "B2");
  });
  WorldConfig config;
  config.buildScenes = {"renderlists-a", "renderlists-b"};
  World world(config);
  world.BuildScene(0);
  GameObject& kept = MakeThing(world, "Kept");
  world.DontDestroyOnLoad(kept);
  world.Step(kFrame);
  ExpectListsMatch(world, "the first scene");
  world.LoadScene(1);
  world.Step(kFrame);
  ExpectListsMatch(world, "the second scene");
  EXPECT_EQ(RenderLists::Of(world).MainCamera(), nullptr);
}

// A long stretch with nobody reading, as in a headless run: hundreds of objects come and go in a
// fixed-seed random order, earlier ones are switched off and on again (so they come back out of
// turn), and the first read after it still gives the walk's list.
TEST(RenderListsTest, ManyComingsAndGoingsUnreadStillGiveTheWalksOrder) {
  World world;
  std::mt19937 random(7);
  std::vector<GameObject*> live;
  for (int round = 0; round < 600; ++round) {
    const unsigned pick = random() % 10;
    if (pick < 5 || live.size() < 3) {
      GameObject& o = world.CreateObject("O" + std::to_string(round));
      o.AddComponent<MeshRenderer>();
      if (pick == 0) o.AddComponent<Light>();
      live.push_back(&o);
    } else {
      const std::size_t at = random() % live.size();
      GameObject* o = live[at];
      if (pick < 8) {
        world.DestroyImmediate(*o);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
      } else {
        o->SetActive(false);
        if (pick == 8) o->SetActive(true);
      }
    }
  }
  for (GameObject* o : live) o->SetActive(true);
  ExpectListsMatch(world, "600 unread changes");
}

}  // namespace
