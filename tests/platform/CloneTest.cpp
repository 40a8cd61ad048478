// Tests for templates and World::Instantiate: the deep copy of a hierarchy, handle remapping inside
// the copy, inert templates, and when and where a copy wakes.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60;

// Logs each callback it gets and where its object stood at that moment. The fields, the log
// pointer included, travel with a copy, so a source and its clones write to one log and are told
// apart by object name.
class Part : public Component {
 public:
  int value = 0;
  std::string label;
  List<int> numbers;
  Log* log = nullptr;
  // (-1, -1, -1) is a place no test uses, so a hook that did not run cannot pass for one that saw
  // the right position.
  glm::vec3 positionAtAwake{-1.0f};
  glm::vec3 positionAtEnable{-1.0f};

  void Awake() override {
    positionAtAwake = GetTransform().GetPosition();
    Add("Awake");
  }
  void OnEnable() override {
    positionAtEnable = GetTransform().GetPosition();
    Add("OnEnable");
  }
  void Start() override { Add("Start"); }
  void Update() override { Add("Update"); }

 private:
  void Add(const char* hook) {
    // Without a log the hooks stay silent. The name is read at the moment of the call, so
    // "Truck(Clone).Awake" also proves the root was renamed before it woke.
    if (log) log->push_back(GetGameObject().name + "." + hook);
  }
};

// Handles of every kind, to check which ones the copy points at its own parts.
class Wiring : public Component {
 public:
  Ref<GameObject> self;
  Ref<GameObject> cab;
  Ref<Transform> trailer;
  Ref<Part> lamp;
  // Points at the same part as lamp, but through the base type: remapping has to work when the
  // handle's type is not the target's own class.
  Ref<Component> lampAsBase;
  List<Ref<GameObject>> stops;
  Ref<GameObject> depot;   // outside the hierarchy
  Ref<Part> depotPart;     // outside too
  Ref<GameObject> broken;  // already destroyed
};

// Plain pointers to the source objects, which the World owns; they are good only while it lives.
// The copy's objects are reached through what Instantiate returns.
struct Truck {
  GameObject* root;
  GameObject* cab;
  GameObject* trailer;
  GameObject* lamp;
  GameObject* depot;
};

// Truck (Wiring, Part) > Cab (tag Cab, Part) > Lamp (inactive, Part); Truck > Trailer.
Truck MakeTruck(World& w, Log* log, bool asTemplate) {
  Truck t;
  t.depot = &w.CreateObject("Depot");
  Part& depotPart = t.depot->AddComponent<Part>();
  GameObject& gone = w.CreateObject("Gone");
  // Only the root chooses between template and live object; the children are made the same way in
  // both cases and become templates through their parent.
  t.root = asTemplate ? &w.CreateTemplate("Truck") : &w.CreateObject("Truck");
  t.cab = &w.CreateObject("Cab", &t.root->GetTransform());
  t.lamp = &w.CreateObject("Lamp", &t.cab->GetTransform());
  t.trailer = &w.CreateObject("Trailer", &t.root->GetTransform());
  t.root->tag = "Vehicle";
  t.cab->tag = "Cab";
  t.lamp->SetActive(false);
  // Position, rotation and scale each get a value that is not the default somewhere in the tree,
  // so a copy that loses one of them is noticed.
  t.root->GetTransform().SetLocalPosition({1, 2, 3});
  t.cab->GetTransform().SetLocalPosition({0, 1, 0});
  t.cab->GetTransform().SetLocalEulerAngles({0, 90, 0});
  t.trailer->GetTransform().SetLocalScale({2, 1, 1});

  Part& rootPart = t.root->AddComponent<Part>();
  rootPart.value = 5;
  rootPart.label = "root";
  rootPart.numbers = {1, 2, 3};
  rootPart.log = log;
  Part& cabPart = t.cab->AddComponent<Part>();
  cabPart.value = 6;
  cabPart.log = log;
  // A disabled part on an active object is the case that gets Awake but neither OnEnable nor
  // Start.
  cabPart.SetEnabled(false);
  Part& lampPart = t.lamp->AddComponent<Part>();
  lampPart.log = log;

  // Added last, because its handles need all their targets to exist already.
  Wiring& wiring = t.root->AddComponent<Wiring>();
  wiring.self = *t.root;
  wiring.cab = *t.cab;
  wiring.trailer = t.trailer->GetTransform();
  wiring.lamp = lampPart;
  wiring.lampAsBase = Ref<Part>(lampPart);
  // The outside depot sits between two inside objects, so each element must be decided by itself:
  // the first and third move to the copy, the second stays.
  wiring.stops = {Ref<GameObject>(*t.cab), Ref<GameObject>(*t.depot), Ref<GameObject>(*t.trailer)};
  wiring.depot = *t.depot;
  wiring.depotPart = depotPart;
  wiring.broken = gone;
  // Destroyed only after the handle was set, which leaves broken referring to a dead object. It
  // also keeps "Gone" out of the root counts checked below.
  w.DestroyImmediate(gone);
  return t;
}

TEST(CloneTest, DeepCopyKeepsNamesTagsFlagsTransformsAndFieldValues) {
  for (bool fromTemplate : {true, false}) {
    SCOPED_TRACE(fromTemplate ? "from a template" : "from a live object");
    World w;
    Truck t = MakeTruck(w, nullptr, fromTemplate);
    // With no position given, the copy keeps the source's local one, here (1, 2, 3).
    GameObject& c = w.Instantiate(*t.root);

    EXPECT_EQ(c.name, "Truck(Clone)");
    EXPECT_EQ(t.root->name, "Truck");
    EXPECT_FALSE(c.IsTemplate());
    EXPECT_EQ(c.tag, "Vehicle");
    ASSERT_EQ(c.GetTransform().ChildCount(), 2);
    // Children are copied in their order, so index 0 is the cab, which was created before the
    // trailer.
    GameObject& cab = c.Child(0);
    GameObject& trailer = c.Child(1);
    GameObject& lamp = cab.Child("Lamp");
    EXPECT_EQ(cab.name, "Cab") << "only the root is renamed";
    EXPECT_EQ(trailer.name, "Trailer");
    EXPECT_EQ(cab.tag, "Cab");
    EXPECT_NE(&cab, t.cab);
    EXPECT_FALSE(lamp.IsActiveSelf());
    // The template's own cab is not active in the hierarchy, so being a template must not be
    // carried over into the copy.
    EXPECT_TRUE(cab.IsActiveInHierarchy());

    EXPECT_EQ(c.GetTransform().GetLocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(cab.GetTransform().GetLocalPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(cab.GetTransform().GetLocalRotation(), t.cab->GetTransform().GetLocalRotation());
    EXPECT_EQ(trailer.GetTransform().GetLocalScale(), glm::vec3(2, 1, 1));

    Part& part = c.GetComponentChecked<Part>();
    EXPECT_NE(&part, t.root->GetComponent<Part>());
    EXPECT_EQ(part.value, 5);
    EXPECT_EQ(part.label, "root");
    // The extra parentheses are needed: the preprocessor would take the commas inside the braces
    // as separators of macro arguments.
    EXPECT_EQ(part.numbers, (List<int>{1, 2, 3}));
    EXPECT_EQ(cab.GetComponentChecked<Part>().value, 6);
    EXPECT_FALSE(cab.GetComponentChecked<Part>().IsEnabled()) << "the enabled flag is copied";
    EXPECT_EQ(&part.GetGameObject(), &c);
    // Three on each side: Transform, Part and Wiring. A copy that gained a second transform would
    // show up here.
    EXPECT_EQ(c.Components().size(), t.root->Components().size());
  }
}

// The rule for a copied handle depends on its target: inside the copied tree it moves to the
// counterpart, outside it stays as it is, and a dead one still compares equal to null.
TEST(CloneTest, HandlesIntoTheHierarchyPointAtTheCopiesAndOthersStay) {
  World w;
  Truck t = MakeTruck(w, nullptr, true);
  GameObject& c = w.Instantiate(*t.root);
  const Wiring& o = t.root->GetComponentChecked<Wiring>();
  const Wiring& k = c.GetComponentChecked<Wiring>();
  GameObject& cab = c.Child("Cab");
  GameObject& lamp = c.Child("Cab/Lamp");

  EXPECT_EQ(k.self.Get(), &c);
  EXPECT_EQ(k.cab.Get(), &cab);
  EXPECT_EQ(k.trailer.Get(), &c.Child("Trailer").GetTransform());
  EXPECT_EQ(k.lamp.Get(), lamp.GetComponent<Part>());
  EXPECT_EQ(k.lampAsBase.Get(), lamp.GetComponent<Part>());
  ASSERT_EQ(k.stops.Count(), 3);
  EXPECT_EQ(k.stops[0].Get(), &cab);
  EXPECT_EQ(k.stops[1].Get(), t.depot) << "handles out of the hierarchy stay";
  EXPECT_EQ(k.stops[2].Get(), &c.Child("Trailer"));
  EXPECT_EQ(k.depot.Get(), t.depot);
  EXPECT_EQ(k.depotPart.Get(), t.depot->GetComponent<Part>());
  EXPECT_TRUE(k.broken == nullptr);

  // The template's own handles are untouched.
  EXPECT_EQ(o.cab.Get(), t.cab);
  // Remapping the copy's list must not write into the template's, so the two need elements of
  // their own.
  EXPECT_EQ(o.stops[0].Get(), t.cab);
  EXPECT_EQ(o.lamp.Get(), t.lamp->GetComponent<Part>());
}

TEST(CloneTest, TemplatesAreInertAndInvisibleToLookups) {
  World w;
  Log log;
  Truck t = MakeTruck(w, &log, true);
  for (int i = 0; i < 3; ++i) w.Step(kFrame);
  EXPECT_TRUE(log.empty()) << "no callback reaches a template";
  EXPECT_TRUE(t.root->IsTemplate());
  EXPECT_TRUE(t.cab->IsTemplate()) << "a template's children are templates";
  EXPECT_FALSE(t.cab->IsActiveInHierarchy());
  EXPECT_EQ(w.Find("Truck"), nullptr);
  EXPECT_EQ(w.Find("Cab"), nullptr);
  EXPECT_EQ(w.FindWithTag("Vehicle"), nullptr);
  EXPECT_EQ(w.FindObjectOfType<Wiring>(true), nullptr);
  // Four parts exist (depot, root, cab, lamp) and three belong to the template. Passing true does
  // not bring those in, whereas for RootObjects below it does.
  EXPECT_EQ(w.FindObjectsOfType<Part>(true).Count(), 1) << "only the depot's part is live";
  EXPECT_EQ(w.RootObjects().size(), 1u);
  EXPECT_EQ(w.RootObjects(true).size(), 2u);

  GameObject& c = w.Instantiate(*t.root);
  EXPECT_EQ(w.Find("Truck(Clone)"), &c);
  EXPECT_EQ(w.FindObjectOfType<Wiring>(), c.GetComponent<Wiring>());
  EXPECT_EQ(w.Find("Truck(Clone)/Cab"), &c.Child("Cab"));
}

TEST(CloneTest, CopyWakesAtOnceWithItsPositionAlreadySet) {
  World w;
  Log log;
  Truck t = MakeTruck(w, &log, true);
  GameObject& parent = w.CreateObject("Parent");
  // The offset shows which space the given position is in: it is a world position, and read as a
  // local one it would put the copy at (110, 20, 30).
  parent.GetTransform().SetPosition({100, 0, 0});
  const glm::vec3 pos(10, 20, 30);
  const glm::quat rot = math::Euler({0, 45, 0});
  GameObject& c = w.Instantiate(*t.root, pos, rot, &parent.GetTransform());

  // The disabled cab part and the inactive lamp's part do not get OnEnable (the lamp not even Awake).
  EXPECT_EQ(log, (Log{"Truck(Clone).Awake", "Truck(Clone).OnEnable", "Cab.Awake"}));
  const Part& part = c.GetComponentChecked<Part>();
  // A copy placed only after waking would have recorded some other position here, such as one
  // derived from the template's (1, 2, 3).
  EXPECT_NEAR(glm::length(part.positionAtAwake - pos), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(part.positionAtEnable - pos), 0.0f, 1e-4f);
  EXPECT_EQ(c.GetTransform().GetParent(), &parent.GetTransform());
  EXPECT_NEAR(glm::length(c.GetTransform().GetPosition() - pos), 0.0f, 1e-4f);
  EXPECT_NEAR(math::Angle(c.GetTransform().GetRotation(), rot), 0.0f, 1e-3f);

  log.clear();
  w.Step(kFrame);
  EXPECT_EQ(log, (Log{"Truck(Clone).Start", "Truck(Clone).Update"}));
  log.clear();
  // The lamp's Awake was held back until its first activation; it then runs inside SetActive, with
  // no Step needed.
  c.Child("Cab/Lamp").SetActive(true);
  EXPECT_EQ(log, (Log{"Lamp.Awake", "Lamp.OnEnable"}));
}

TEST(CloneTest, CloningALiveStartedObjectGivesAFreshCopy) {
  World w;
  Log log;
  Truck t = MakeTruck(w, &log, false);
  w.Step(kFrame);
  // Guards the check below: had the source not started, a copy that has not started would prove
  // nothing.
  ASSERT_TRUE(t.root->GetComponentChecked<Part>().HasStarted());
  log.clear();

  GameObject& c = w.Instantiate(*t.root);
  const Part& part = c.GetComponentChecked<Part>();
  EXPECT_FALSE(part.HasStarted()) << "the copy has its own lifecycle";
  EXPECT_EQ(log, (Log{"Truck(Clone).Awake", "Truck(Clone).OnEnable", "Cab.Awake"}));
  EXPECT_EQ(c.GetComponentChecked<Wiring>().cab.Get(), &c.Child("Cab"));
  log.clear();
  w.Step(kFrame);
  // Start comes before the frame's updates, which then run source first, copy second. The source
  // started a frame earlier and does not start again.
  EXPECT_EQ(log, (Log{"Truck(Clone).Start", "Truck.Update", "Truck(Clone).Update"}));

  // A copy made inside a scene builder wakes with the rest of the scene, not before.
  log.clear();
  // The log is checked inside the builder, while the copy already exists, and again once
  // BuildContent has returned; the callbacks must fall between the two.
  w.BuildContent([&](World& world) {
    world.Instantiate(*t.root);
    EXPECT_TRUE(log.empty());
  });
  EXPECT_EQ(log, (Log{"Truck(Clone).Awake", "Truck(Clone).OnEnable", "Cab.Awake"}));
}

// The destination decides: the parent is a template, so the copy becomes one too, children
// included, and no callback runs.
TEST(CloneTest, InstantiateUnderATemplateMakesATemplate) {
  World w;
  Log log;
  Truck t = MakeTruck(w, &log, true);
  GameObject& holder = w.CreateTemplate("Holder");
  GameObject& c = w.Instantiate(*t.root, &holder.GetTransform());
  EXPECT_TRUE(c.IsTemplate());
  EXPECT_TRUE(c.Child("Cab").IsTemplate());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(w.Find("Truck(Clone)"), nullptr);
}

// A component that cannot be copied makes Instantiate fail as a whole, leaving nothing behind.
TEST(CloneTest, UncopyableComponentFailsTheWholeInstantiate) {
  // The unique_ptr member deletes the copy constructor. Adding such a component still works, so
  // the problem appears only when Instantiate runs, as a logic_error.
  struct Owning : Component {
    std::unique_ptr<int> data = std::make_unique<int>(1);
  };
  World w;
  GameObject& templ = w.CreateTemplate("Crate");
  templ.AddComponent<Part>();
  // The faulty component sits on a child while the root's Part can be copied, so the failure lies
  // below a level that is fine by itself.
  w.CreateObject("Lid", &templ.GetTransform()).AddComponent<Owning>();
  GameObject& shelf = w.CreateObject("Shelf");
  const std::size_t before = w.ObjectCount();
  try {
    w.Instantiate(templ, &shelf.GetTransform());
    // Reached only when Instantiate returned normally; it fails the test but lets the checks after
    // the catch run.
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Owning"), std::string::npos) << e.what();
  }
  EXPECT_EQ(w.ObjectCount(), before);
  EXPECT_EQ(shelf.GetTransform().ChildCount(), 0);
  EXPECT_EQ(w.FindObjectOfType<Part>(true), nullptr);
  // One more frame after the failure, in which anything left queued from the abandoned copy would
  // get its turn.
  w.Step(kFrame);
}

}  // namespace
