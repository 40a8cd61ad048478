// Tests for Transform (world values through a parent chain, re-parenting, child lookups, sibling
// order) and for the World's object lookups (Find, FindWithTag, FindObjectOfType).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using namespace engine;

// The axes are checked one by one so that a failure names the one that is off. The tolerance is
// absolute and allows for float rounding through a chain of rotations and scales.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
// Looks at the angle between the two instead of their components, since q and -q are the same
// rotation with opposite signs.
void ExpectSameRotation(glm::quat a, glm::quat b) { EXPECT_NEAR(math::Angle(a, b), 0.0f, 1e-2f); }

// grand (at 10,0,0, turned 90 degrees about y, scale 2) > parent (local 0,0,1, scale 1,3,1) > child
struct Chain {
  // The objects live in the World given to MakeChain, so that World must outlive the Chain.
  GameObject* grand;
  GameObject* parent;
  GameObject* child;
};
Chain MakeChain(World& w) {
  Chain c;
  // Parents are created first because each child needs its parent's transform. The values set
  // below are all local, so they can follow the linking in any order.
  c.grand = &w.CreateObject("grand");
  c.parent = &w.CreateObject("parent", &c.grand->GetTransform());
  c.child = &w.CreateObject("child", &c.parent->GetTransform());
  Transform& g = c.grand->GetTransform();
  g.SetLocalPosition({10, 0, 0});
  g.SetLocalEulerAngles({0, 90, 0});
  g.SetLocalScale(glm::vec3(2));
  c.parent->GetTransform().SetLocalPosition({0, 0, 1});
  c.parent->GetTransform().SetLocalScale({1, 3, 1});
  c.child->GetTransform().SetLocalPosition({1, 1, 0});
  c.child->GetTransform().SetLocalEulerAngles({0, 0, 30});
  return c;
}

TEST(TransformTest, WorldValuesComeThroughTheParentChain) {
  World w;
  Chain c = MakeChain(w);
  const Transform& child = c.child->GetTransform();
  // Left-handed, y up: turning 90 degrees about y takes +x to -z and +z to +x.
  // parent: 10 + R(2 * (0,0,1)) = (12,0,0); child: (12,0,0) + R(2 * (1,3,0)) = (12,6,-2).
  ExpectNear(c.parent->GetTransform().GetPosition(), {12, 0, 0});
  ExpectNear(child.GetPosition(), {12, 6, -2});
  // Rotations multiply from the root down, the outer one on the left; the middle object has no
  // rotation of its own and drops out.
  ExpectSameRotation(child.GetRotation(), math::Euler({0, 90, 0}) * math::Euler({0, 0, 30}));
  // Scales multiply axis by axis down the chain: 2*1*1, 2*3*1, 2*1*1. The child's own 30 degree
  // turn does not mix the axes.
  ExpectNear(child.GetLossyScale(), {2, 6, 2});
  ExpectNear(child.TransformPoint({0, 0, 0}), child.GetPosition());
  ExpectNear(glm::vec3(child.LocalToWorldMatrix() * glm::vec4(0, 0, 0, 1)), child.GetPosition());
  // The way back must undo the turn and both scales: (12,6,-2) in the world is (1,1,0) in the
  // parent's space.
  ExpectNear(c.parent->GetTransform().InverseTransformPoint(child.GetPosition()), child.GetLocalPosition());
  ExpectNear(c.grand->GetTransform().Forward(), {1, 0, 0});
  ExpectNear(c.grand->GetTransform().Right(), {0, 0, -1});

  // Setting world values writes the local values that give them.
  Transform& ct = c.child->GetTransform();
  // The local position behind this is (0,0,-6): doubled and turned it gives (-12,0,0), which
  // cancels the parent's (12,0,0).
  ct.SetPosition({0, 0, 0});
  ExpectNear(ct.GetPosition(), {0, 0, 0});
  ct.SetEulerAngles({0, 0, 0});
  ExpectSameRotation(ct.GetRotation(), glm::quat(1, 0, 0, 0));
  // The world rotation is now none, so the local one has to cancel the 90 degrees that come from
  // grand.
  ExpectSameRotation(ct.GetLocalRotation(), math::Euler({0, -90, 0}));
}

TEST(TransformTest, SetParentKeepsWorldValuesOrLocalValues) {
  struct Case {
    const char* name;
    bool worldPositionStays;
  };
  for (const Case& tc : {Case{"keep world values", true}, Case{"keep local values", false}}) {
    SCOPED_TRACE(tc.name);
    World w;
    Chain c = MakeChain(w);
    GameObject& o = w.CreateObject("o");
    // The object starts as a root, so these local values are its world values too, and one set of
    // numbers serves both cases.
    Transform& t = o.GetTransform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalEulerAngles({0, 0, 45});
    t.SetLocalScale(glm::vec3(4));
    Transform& p = c.parent->GetTransform();
    t.SetParent(&p, tc.worldPositionStays);
    EXPECT_EQ(t.GetParent(), &p);
    // The chain's own child is already there, so the newcomer makes two.
    EXPECT_EQ(p.ChildCount(), 2);
    if (tc.worldPositionStays) {
      ExpectNear(t.GetPosition(), {1, 2, 3});
      ExpectSameRotation(t.GetRotation(), math::Euler({0, 0, 45}));
      // Under a parent whose world scale is (2,6,2), keeping 4 means that the local scale becomes
      // about (2, 0.67, 2).
      ExpectNear(t.GetLossyScale(), glm::vec3(4));
    } else {
      ExpectNear(t.GetLocalPosition(), {1, 2, 3});
      // With local values kept the object jumps: (1,2,3) in the parent's space is (18,12,-2) in
      // the world.
      ExpectNear(t.GetPosition(), p.TransformPoint({1, 2, 3}));
      ExpectNear(t.GetLocalScale(), glm::vec3(4));
    }
    // And back to the root: with world values kept, the round trip restores the start.
    t.SetParent(nullptr, tc.worldPositionStays);
    EXPECT_EQ(t.GetParent(), nullptr);
    EXPECT_EQ(p.ChildCount(), 1);
    if (tc.worldPositionStays) ExpectNear(t.GetLocalPosition(), {1, 2, 3});
  }
}

TEST(TransformTest, BadReparentingThrowsAndChangesNothing) {
  World w;
  Chain c = MakeChain(w);
  GameObject& templ = w.CreateTemplate("templ");
  Transform& grand = c.grand->GetTransform();
  // The first two calls would close a loop, through a descendant and through the object itself.
  // The other two would mix a template with a live object, which is refused in both directions.
  EXPECT_THROW(grand.SetParent(&c.child->GetTransform()), std::invalid_argument);
  EXPECT_THROW(grand.SetParent(&grand), std::invalid_argument);
  EXPECT_THROW(grand.SetParent(&templ.GetTransform()), std::invalid_argument);
  EXPECT_THROW(templ.GetTransform().SetParent(&grand), std::invalid_argument);
  // Checked after all four throws: neither the parent link nor the child lists on the other side
  // may have been touched before the refusal.
  EXPECT_EQ(grand.GetParent(), nullptr);
  EXPECT_EQ(c.child->GetTransform().ChildCount(), 0);
  EXPECT_EQ(templ.GetTransform().ChildCount(), 0);
}

TEST(TransformTest, ChildLookupsByIndexNameAndPath) {
  World w;
  Chain c = MakeChain(w);
  Transform& grand = c.grand->GetTransform();
  EXPECT_EQ(grand.Find("parent/child"), &c.child->GetTransform());
  EXPECT_EQ(grand.Find("parent"), &c.parent->GetTransform());
  EXPECT_EQ(grand.Find("child"), nullptr) << "a name finds direct children only";
  EXPECT_EQ(grand.Find("parent/nope"), nullptr);
  EXPECT_EQ(c.grand->FindChild("parent/child"), c.child);
  EXPECT_EQ(&c.grand->Child("parent/child"), c.child);
  EXPECT_EQ(&grand.GetChild(0), &c.parent->GetTransform());
  EXPECT_EQ(w.Find("grand/parent/child"), c.child);
  EXPECT_EQ(w.Find("child"), c.child) << "a plain name matches any live object";
  EXPECT_EQ(w.Find("parent/child"), nullptr) << "a path starts at a root object";

  // grand has one child, so 0 is the only valid index; the bad ones lie just below it, at the
  // count and well past it.
  for (int bad : {-1, 1, 5}) {
    SCOPED_TRACE(bad);
    try {
      (void)grand.GetChild(bad);
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      // The message has to name the object whose child was asked for, or a bad index in scene code
      // would be hard to trace.
      EXPECT_NE(std::string(e.what()).find("grand"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)c.grand->Child(bad), std::out_of_range);
  }
  // Find answers a missing child with nullptr, while FindChecked and Child by name throw, so their
  // callers need no null test.
  EXPECT_THROW((void)grand.FindChecked("parent/nope"), SceneContentError);
  EXPECT_THROW((void)c.grand->Child("nope"), SceneContentError);
}

TEST(TransformTest, SiblingOrderFollowsCreationAndSetSiblingIndex) {
  World w;
  GameObject& root = w.CreateObject("root");
  Transform& r = root.GetTransform();
  for (const char* n : {"a", "b", "c"}) w.CreateObject(n, &r);
  // Joins the children's names in order, so one string comparison checks the whole order. It reads
  // the list anew at each call.
  auto order = [&] {
    std::string s;
    for (Transform* t : r.Children()) s += t->GetGameObject().name;
    return s;
  };
  EXPECT_EQ(order(), "abc");
  // The moved child takes the index and those before it shift up by one, which puts a at 1.
  r.GetChild(2).SetSiblingIndex(0);
  EXPECT_EQ(order(), "cab");
  EXPECT_EQ(r.Find("a")->GetSiblingIndex(), 1);
  r.Find("c")->SetSiblingIndex(99);  // clamped to the end
  EXPECT_EQ(order(), "abc");
  GameObject& d = w.CreateObject("d");
  d.GetTransform().SetParent(&r);
  EXPECT_EQ(order(), "abcd") << "a new child goes last";
  r.Find("a")->SetParent(nullptr);
  EXPECT_EQ(order(), "bcd");
  // When a leaves, the gap closes: d goes from index 3 to 2.
  EXPECT_EQ(r.Find("d")->GetSiblingIndex(), 2);
}

TEST(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
  World w;
  struct Flag : Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  GameObject& off = w.CreateObject("off");
  // Switched off before anything hangs under it, so the only possible cause of the disable below
  // is the re-parenting.
  off.SetActive(false);
  GameObject& o = w.CreateObject("o");
  Flag& f = o.AddComponent<Flag>();
  o.GetTransform().SetParent(&off.GetTransform());
  EXPECT_FALSE(o.IsActiveInHierarchy());
  EXPECT_EQ(f.disables, 1);
  o.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(o.IsActiveInHierarchy());
  // One enable came when the component was added to an active object, the second when the object
  // left the inactive parent. Its own active flag was never touched.
  EXPECT_EQ(f.enables, 2);
}

class Vehicle : public Component {};
class Van : public Vehicle {};
class Bike : public Vehicle {};

TEST(TransformTest, LookupsFindDerivedClassesAndSkipInactiveUnlessAsked) {
  World w;
  GameObject& van = w.CreateObject("van");
  Van& v = van.AddComponent<Van>();
  van.tag = "Fleet";
  GameObject& bike = w.CreateObject("bike");
  Bike& b = bike.AddComponent<Bike>();
  bike.tag = "Fleet";
  GameObject& depot = w.CreateObject("depot");
  GameObject& parked = w.CreateObject("parked", &depot.GetTransform());
  Van& pv = parked.AddComponent<Van>();
  parked.tag = "Fleet";
  // Parked keeps its own active flag and becomes inactive through its parent alone, so the lookups
  // must judge by the whole hierarchy.
  depot.SetActive(false);

  EXPECT_EQ(w.FindObjectOfType<Vehicle>(), &v) << "a base class finds derived components, first created first";
  EXPECT_EQ(w.FindObjectOfType<Bike>(), &b);
  EXPECT_EQ(w.FindObjectsOfType<Vehicle>(), (List<Vehicle*>{&v, &b}));
  EXPECT_EQ(w.FindObjectsOfType<Van>(true), (List<Van*>{&v, &pv}));
  EXPECT_EQ(w.Find("parked"), nullptr) << "inactive objects are not found";
  EXPECT_EQ(w.FindWithTag("Fleet"), &van);
  EXPECT_EQ(w.FindGameObjectsWithTag("Fleet"), (List<GameObject*>{&van, &bike}));
  EXPECT_EQ(w.FindWithTag("Nobody"), nullptr);
  EXPECT_EQ(van.GetComponent<Vehicle>(), &v);
  // Children of an inactive object are left out here as well, even though the search starts at
  // that object.
  EXPECT_EQ(depot.GetComponentInChildren<Van>(), nullptr);
  EXPECT_EQ(depot.GetComponentInChildren<Van>(true), &pv);

  depot.SetActive(true);
  EXPECT_EQ(w.Find("parked"), &parked);
  EXPECT_EQ(w.FindObjectsOfType<Van>(), (List<Van*>{&v, &pv}));
  v.SetEnabled(false);
  EXPECT_EQ(w.FindObjectOfType<Van>(), &pv) << "a disabled component is skipped unless asked";
  EXPECT_EQ(w.FindObjectOfType<Van>(true), &v);
  w.Destroy(bike);
  // Destroy only marks the object; the Step below ends the frame and removes it. Code that runs in
  // between can still get the component from a lookup.
  EXPECT_EQ(w.FindObjectOfType<Bike>(), &b) << "a destroyed object is found until the frame ends";
  w.Step(0.02f);
  EXPECT_EQ(w.FindObjectOfType<Bike>(), nullptr);
}

}  // namespace
