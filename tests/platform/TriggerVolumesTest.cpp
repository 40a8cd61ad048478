// Tests for TriggerVolumes against the plain way, working out every collider's WorldShape() afresh
// each step: in a scene where things move, turn, grow, switch off and on, change kind, gain and lose
// listeners and are destroyed, every candidate's kept volume has the fresh shape's bits, and an
// entry is Clean exactly when it was a candidate with the same shape, kind and listeners before.
#include "platform/TriggerVolumes.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/SameBits.h"
#include "platform/SphereCollider.h"
#include "platform/TriggerBroadPhase.h"

namespace {

using namespace engine;
using State = TriggerVolumes::State;

class Listener : public Component {
 public:
  void OnTriggerEnter(Collider&) override {}
};

// Only the part of the shape its kind uses, byte for byte.
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind &&
         (a.kind == ColliderShape::Kind::Box ? SameBits(a.box, b.box) : SameBits(a.sphere, b.sphere));
}

bool SameBounds(const Aabb& a, const Aabb& b) { return SameBits(a.min, b.min) && SameBits(a.max, b.max); }

TEST(TriggerVolumesTest, KeptVolumesAreTheFreshShapesAndOnlyChangesAreDirty) {
  World w;
  Random rnd(23);
  struct Body {
    Ref<GameObject> object;
    Ref<Collider> collider;
  };
  std::vector<Body> bodies;
  std::vector<GameObject*> roots;
  for (int i = 0; i < 6; ++i) {
    GameObject& r = w.CreateObject("Root" + std::to_string(i));
    r.GetTransform().SetPosition({rnd.Range(-10.0f, 10.0f), 0, rnd.Range(-10.0f, 10.0f)});
    roots.push_back(&r);
  }
  TriggerVolumes volumes;
  for (int i = 0; i < 80; ++i) {
    // On roots, on roots' children and deeper, as boxes or spheres.
    const int depth = rnd.Range(0, 3);
    Transform* parent = depth == 0 ? nullptr : &roots[static_cast<std::size_t>(rnd.Range(0, 6))]->GetTransform();
    if (depth == 2) parent = &w.CreateObject("Middle" + std::to_string(i), parent).GetTransform();
    GameObject& o = w.CreateObject("Body" + std::to_string(i), parent);
    o.GetTransform().SetLocalPosition({rnd.Range(-2.0f, 2.0f), 0, rnd.Range(-2.0f, 2.0f)});
    o.GetTransform().SetLocalEulerAngles({0, rnd.Range(0.0f, 90.0f), 0});
    Collider* c;
    if (rnd.Range(0, 3) > 0) {
      auto& b = o.AddComponent<BoxCollider>();
      b.size = glm::vec3(rnd.Range(0.5f, 2.0f));
      c = &b;
    } else {
      auto& s = o.AddComponent<SphereCollider>();
      s.radius = rnd.Range(0.3f, 1.5f);
      c = &s;
    }
    c->isTrigger = rnd.Range(0, 2) == 0;
    if (rnd.Range(0, 2) == 0) o.AddComponent<Listener>();
    volumes.Register(*c);
    bodies.push_back({Ref<GameObject>(&o), Ref<Collider>(c)});
  }
  TriggerBroadPhase broadPhase;

  std::vector<bool> wasCandidate(bodies.size(), false);
  std::vector<ColliderShape> lastShape(bodies.size());
  std::vector<bool> lastTrigger(bodies.size()), lastListens(bodies.size());
  int clean = 0, dirty = 0, slid = 0;
  for (int step = 0; step < 300; ++step) {
    // Roots move every step and turn now and then, like vehicles carrying things.
    for (GameObject* r : roots) {
      Transform& t = r->GetTransform();
      if (rnd.Range(0, 3) == 0) t.SetPosition(t.GetPosition() + glm::vec3(rnd.Range(-0.5f, 0.5f), 0, 0.3f));
      if (rnd.Range(0, 8) == 0) t.SetEulerAngles(t.GetEulerAngles() + glm::vec3(0, rnd.Range(-20.0f, 20.0f), 0));
      if (rnd.Range(0, 50) == 0) t.SetLocalScale(glm::vec3(rnd.Range(0.7f, 1.4f)));
    }
    for (int n = 0; n < 3; ++n) {
      Body& b = bodies[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(bodies.size())))];
      Collider* c = b.collider.Get();
      if (!c) continue;
      GameObject& o = *b.object.Get();
      switch (rnd.Range(0, 9)) {
        case 0: c->SetEnabled(!c->IsEnabled()); break;
        case 1: o.SetActive(!o.IsActiveSelf()); break;
        case 2: c->isTrigger = !c->isTrigger; break;
        case 3: c->center = {rnd.Range(-1.0f, 1.0f), 0, 0}; break;
        case 4:
          if (auto* box = dynamic_cast<BoxCollider*>(c)) box->size = glm::vec3(rnd.Range(0.5f, 2.0f));
          break;
        case 5: o.GetTransform().SetLocalPosition({rnd.Range(-2.0f, 2.0f), 0, 0}); break;
        case 6:
          if (auto* l = o.GetComponent<Listener>())
            w.DestroyImmediate(*l);
          else
            o.AddComponent<Listener>();
          break;
        case 7:
          if (rnd.Range(0, 4) == 0) w.DestroyImmediate(o);
          break;
        default: break;
      }
    }

    volumes.Refresh(broadPhase);
    const auto& entries = volumes.Entries();
    ASSERT_EQ(entries.size(), bodies.size());  // nothing compacted yet
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      Collider* c = bodies[i].collider.Get();
      const bool candidate = c && c->IsActiveAndEnabled();
      ASSERT_EQ(entries[i].state != State::Out, candidate) << "step " << step << ", body " << i;
      if (!candidate) {
        wasCandidate[i] = false;
        ASSERT_FALSE(broadPhase.IsListed(static_cast<std::uint32_t>(i)));
        continue;
      }
      const ColliderShape fresh = c->WorldShape();
      const TriggerVolumes::Volume& v = volumes.Volumes()[i];
      ASSERT_TRUE(SameShape(v.shape, fresh)) << "step " << step << ", body " << i;
      ASSERT_TRUE(SameBounds(v.bounds, Bounds(fresh))) << "step " << step << ", body " << i;
      ASSERT_TRUE(broadPhase.IsListed(static_cast<std::uint32_t>(i)));
      const bool listens = c->GetGameObject().HearsTriggers();
      const bool unchanged = wasCandidate[i] && SameShape(lastShape[i], fresh) && lastTrigger[i] == c->isTrigger &&
                             lastListens[i] == listens;
      ASSERT_EQ(entries[i].state, unchanged ? State::Clean : State::Dirty) << "step " << step << ", body " << i;
      (unchanged ? clean : dirty) += 1;
      if (!unchanged && wasCandidate[i] && lastShape[i].kind == ColliderShape::Kind::Box &&
          SameBits(lastShape[i].box.rotation, fresh.box.rotation))
        ++slid;
      wasCandidate[i] = true;
      lastShape[i] = fresh;
      lastTrigger[i] = c->isTrigger;
      lastListens[i] = listens;
    }
    const auto d = volumes.Dirty();
    ASSERT_EQ(static_cast<int>(d.size()),
              static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                             [](const TriggerVolumes::Entry& e) { return e.state == State::Dirty; })));
  }
  // The run must have seen both kinds of step, and many boxes that only moved.
  EXPECT_GT(clean, 1000);
  EXPECT_GT(dirty, 1000);
  EXPECT_GT(slid, 500);
}

}  // namespace

namespace {

TEST(TriggerVolumesTest, VolumesStayWithTheBroadPhaseTheyWereListedIn) {
  World w;
  GameObject& o = w.CreateObject("Body");
  TriggerVolumes volumes;
  volumes.Register(o.AddComponent<BoxCollider>());
  TriggerBroadPhase first, second;
  volumes.Refresh(first);
  EXPECT_TRUE(first.IsListed(0));
  // The second would not hear of the volume, which has not changed since.
  EXPECT_THROW(volumes.Refresh(second), std::invalid_argument);
  EXPECT_FALSE(second.IsListed(0));
  volumes.Refresh(first);
  EXPECT_EQ(volumes.Entries()[0].state, State::Clean);
}

}  // namespace
