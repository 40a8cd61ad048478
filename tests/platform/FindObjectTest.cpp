// Tests for World::FindObjectOfType, whose last answer per class is kept (FindCache.h): on a
// fixed-seed random scene that changes between lookups, every answer qualifies (alive, enabled,
// on an active object, of the class or a subclass), and there is one exactly when a walk over
// every object finds one.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace {

using namespace engine;

class Pool : public Component {};
class BigPool : public Pool {};
class Other : public Component {};

// The plain lookup: any live, enabled component of the class on a live, active, non-template object.
template <class T>
bool AnyQualifies(const World& w) {
  for (const GameObject* o : w.RootObjects(true)) {
    std::vector<const GameObject*> stack = {o};
    while (!stack.empty()) {
      const GameObject* g = stack.back();
      stack.pop_back();
      for (Transform* child : g->GetTransform().Children()) stack.push_back(&child->GetGameObject());
      if (g->IsTemplate() || g->IsBeingDestroyed() || !g->IsActiveInHierarchy()) continue;
      for (Component* c : g->GetComponents<T>())
        if (c->IsEnabled()) return true;
    }
  }
  return false;
}

template <class T>
void ExpectLookupAgreesWithAWalk(const World& w, int step) {
  T* found = w.FindObjectOfType<T>();
  ASSERT_EQ(found != nullptr, AnyQualifies<T>(w)) << "step " << step;
  if (!found) return;
  EXPECT_FALSE(found->IsBeingDestroyed()) << "step " << step;
  EXPECT_TRUE(found->IsEnabled()) << "step " << step;
  EXPECT_TRUE(found->GetGameObject().IsActiveInHierarchy()) << "step " << step;
  EXPECT_FALSE(found->GetGameObject().IsTemplate()) << "step " << step;
}

TEST(FindObjectTest, RememberedAnswersAlwaysQualifyAndMatchAWalk) {
  World w;
  std::mt19937 rng(11u);
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Component>> comps;
  GameObject& shelf = w.CreateTemplate("Shelf");
  shelf.AddComponent<BigPool>();  // templates never match
  for (int step = 0; step < 400; ++step) {
    switch (rng() % 6) {
      case 0: {  // a new object, maybe under another
        Transform* parent = nullptr;
        if (!objects.empty() && rng() % 2 == 0)
          if (GameObject* p = objects[rng() % objects.size()].Get()) parent = &p->GetTransform();
        GameObject& o = w.CreateObject("O" + std::to_string(step), parent);
        objects.emplace_back(&o);
        const unsigned kind = rng() % 3;
        Component& c = kind == 0   ? static_cast<Component&>(o.AddComponent<Pool>())
                       : kind == 1 ? static_cast<Component&>(o.AddComponent<BigPool>())
                                   : static_cast<Component&>(o.AddComponent<Other>());
        comps.emplace_back(&c);
        break;
      }
      case 1:  // a component switched off or on
        if (!comps.empty())
          if (Component* c = comps[rng() % comps.size()].Get()) c->SetEnabled(!c->IsEnabled());
        break;
      case 2:  // an object hidden or shown (with everything under it)
        if (!objects.empty())
          if (GameObject* o = objects[rng() % objects.size()].Get()) o->SetActive(!o->IsActiveSelf());
        break;
      case 3:  // a component destroyed
        if (!comps.empty())
          if (Component* c = comps[rng() % comps.size()].Get()) w.DestroyImmediate(*c);
        break;
      case 4:  // an object destroyed
        if (!objects.empty())
          if (GameObject* o = objects[rng() % objects.size()].Get()) w.DestroyImmediate(*o);
        break;
      default: w.Step(1.0f / 60.0f); break;
    }
    ExpectLookupAgreesWithAWalk<Pool>(w, step);
    ExpectLookupAgreesWithAWalk<BigPool>(w, step);
    ExpectLookupAgreesWithAWalk<Other>(w, step);
  }
}

}  // namespace
