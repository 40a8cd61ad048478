// Tests for ComponentCast: the tag comparison and the dynamic_cast it falls back to give the
// answers dynamic_cast gives, for the concrete class, its bases, a final class and unrelated ones.
#include "platform/ClassKey.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace {

using namespace engine;

class Base : public Component {};
class Middle : public Base {};
class Leaf final : public Middle {};
class Unrelated : public Component {};
class Sealed final : public Component {};

template <class T>
void ExpectCastsLikeDynamicCast(Component* c, const char* what) {
  EXPECT_EQ(ComponentCast<T>(c), dynamic_cast<T*>(c)) << what;
  const Component* k = c;
  EXPECT_EQ(ComponentCast<const T>(k), dynamic_cast<const T*>(k)) << what << " (const)";
}

TEST(ClassKeyTest, CastsGiveWhatDynamicCastGives) {
  World w;
  GameObject& o = w.CreateObject("O");
  Component* made[] = {&o.AddComponent<Base>(),      &o.AddComponent<Middle>(), &o.AddComponent<Leaf>(),
                       &o.AddComponent<Unrelated>(), &o.AddComponent<Sealed>(), &o.GetTransform()};
  const char* names[] = {"Base", "Middle", "Leaf", "Unrelated", "Sealed", "Transform"};
  for (int i = 0; i < 6; ++i) {
    Component* c = made[i];
    // Asked twice each: a first answer must not change the next.
    for (int round = 0; round < 2; ++round) {
      ExpectCastsLikeDynamicCast<Component>(c, names[i]);
      ExpectCastsLikeDynamicCast<Base>(c, names[i]);
      ExpectCastsLikeDynamicCast<Middle>(c, names[i]);
      ExpectCastsLikeDynamicCast<Leaf>(c, names[i]);
      ExpectCastsLikeDynamicCast<Unrelated>(c, names[i]);
      ExpectCastsLikeDynamicCast<Sealed>(c, names[i]);
      ExpectCastsLikeDynamicCast<Transform>(c, names[i]);
    }
  }
  // Through the object's own lookups too.
  EXPECT_EQ(o.GetComponent<Middle>(), made[1]);
  EXPECT_EQ(o.GetComponents<Base>().Count(), 3);
}

}  // namespace
