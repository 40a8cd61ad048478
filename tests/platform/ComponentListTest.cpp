// Tests for ComponentList: the object's own transform is listed first and never deleted by the
// list, whatever is erased or cleared; every other entry is deleted exactly once.
#include "platform/ComponentList.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace {

using namespace engine;

// Writes its name into a shared log when it goes.
class Mortal : public Component {
 public:
  Mortal(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  ~Mortal() override { log.push_back(name); }

 private:
  std::vector<std::string>& log;
  std::string name;
};

TEST(ComponentListTest, TheOwnEntryStaysWhateverIsErasedOrCleared) {
  struct Case {
    const char* what;
    void (*act)(ComponentList& list);
    std::vector<std::string> deleted;  // in order
    std::size_t left;                  // entries listed afterwards
  };
  const std::vector<Case> cases = {
      {"erase everything",
       [](ComponentList& l) { l.EraseIf([](const Component&) { return true; }); },
       {"a", "b", "c"},
       1},
      {"erase nothing", [](ComponentList& l) { l.EraseIf([](const Component&) { return false; }); }, {}, 4},
      {"erase the middle one",
       [](ComponentList& l) { l.EraseIf([&l](const Component& c) { return &c == l[2]; }); },
       {"b"},
       3},
      {"clear", [](ComponentList& l) { l.Clear(); }, {"a", "b", "c"}, 1},
      {"clear twice",
       [](ComponentList& l) {
         l.Clear();
         l.Clear();
       },
       {"a", "b", "c"},
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::string> log;
    // The own entry lives outside the heap, as a transform lives in its object's block.
    alignas(Mortal) unsigned char room[sizeof(Mortal)];
    auto* own = new (room) Mortal(log, "own");
    {
      ComponentList list;
      list.SetOwn(*own);
      for (const char* name : {"a", "b", "c"}) list.Add(std::make_unique<Mortal>(log, name));
      k.act(list);
      EXPECT_EQ(log, k.deleted);
      ASSERT_EQ(list.size(), k.left);
      EXPECT_EQ(list[0], own);
      log.clear();
    }
    // The rest goes with the list, the own entry still not.
    EXPECT_EQ(log.size(), 3 - k.deleted.size());
    for (const std::string& name : log) EXPECT_NE(name, "own");
    own->~Mortal();
  }
}

TEST(ComponentListTest, TheOwnEntryMustComeFirst) {
  std::vector<std::string> log;
  ComponentList list;
  list.Add(std::make_unique<Mortal>(log, "a"));
  alignas(Mortal) unsigned char room[sizeof(Mortal)];
  auto* own = new (room) Mortal(log, "own");
  EXPECT_THROW(list.SetOwn(*own), std::logic_error);
  own->~Mortal();
}

// Through the engine: an object's transform is its first component, and destroying every other
// component (at once or at the end of a frame) leaves the object and its transform whole.
TEST(ComponentListTest, AnObjectKeepsItsTransformWhenItsComponentsGo) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    World w;
    std::vector<std::string> log;
    GameObject& o = w.CreateObject("o");
    o.AddComponent<Mortal>(log, "a");
    o.AddComponent<Mortal>(log, "b");
    ASSERT_EQ(o.Components().size(), 3u);
    EXPECT_EQ(o.Components()[0], &o.GetTransform());
    for (Mortal* m : o.GetComponents<Mortal>()) {
      if (immediate)
        w.DestroyImmediate(*m);
      else
        w.Destroy(*m);
    }
    w.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(o.Components().size(), 1u);
    EXPECT_EQ(o.Components()[0], &o.GetTransform());
    o.GetTransform().SetPosition({1, 2, 3});
    EXPECT_EQ(o.GetTransform().GetPosition(), glm::vec3(1, 2, 3));
    w.Destroy(o);
    w.Step(1.0f / 60);
    EXPECT_EQ(w.Find("o"), nullptr);
  }
}

}  // namespace
