// Tests of the transform doors: the model whose name holds the type's name is shown when the door
// wakes and whenever SetType changes it; nothing happens per frame; bad types are named.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "runner/TransformDoorManager.h"

namespace {

using engine::GameObject;
using engine::World;

// Builds a door with one child model per name, lets it wake with the given type and reports which
// models are active. The door selects on waking and again in SetType, so the tests compare the
// shown set after each. The scene's own list keeps the order of the names, which lets results be
// matched by index.
struct DoorScene {
  World world;
  TransformDoorManager* door = nullptr;
  std::vector<GameObject*> models;

  DoorScene(TransformType type, const std::vector<std::string>& names) {
    world.BuildContent([&](World& w) {
      GameObject& o = w.CreateObject("Door");
      door = &o.AddComponent<TransformDoorManager>();
      // Assigned before the door wakes, because the selection on waking reads it.
      door->type = type;
      for (const std::string& name : names) {
        GameObject& m = w.CreateObject(name, &o.GetTransform());
        door->models.push_back(m);
        models.push_back(&m);
      }
    });
  }
  // Reads every model through a raw pointer, so it must not be called once a model has been
  // destroyed; the last test looks at single entries instead.
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (GameObject* m : models) out.push_back(m->IsActiveSelf());
    return out;
  }
};

// The last two names are the edge cases: hat_lowercase matches no type, and BigHeartHat matches
// both Heart and Hat.
const std::vector<std::string> kModels = {"CloverModel", "HeartModel", "HatModel", "hat_lowercase", "BigHeartHat"};

TEST(TransformDoorManagerTest, WakingShowsTheModelsWhoseNameContainsTheTypeCaseSensitively) {
  const struct {
    TransformType type;
    std::vector<bool> shown;
  } cases[] = {
      {TransformType::Clover, {true, false, false, false, false}},
      {TransformType::Heart, {false, true, false, false, true}},
      {TransformType::Hat, {false, false, true, false, true}},
  };
  for (const auto& c : cases) {
    DoorScene s(c.type, kModels);
    EXPECT_EQ(s.Shown(), c.shown) << TransformTypeName(c.type);
  }
}

TEST(TransformDoorManagerTest, SetTypeReselectsButAPlainFieldChangeWaitsForIt) {
  DoorScene s(TransformType::Clover, kModels);
  s.door->type = TransformType::Hat;
  for (int i = 0; i < 5; ++i) s.world.Step(1.0f / 60);
  EXPECT_EQ(s.Shown(), (std::vector<bool>{true, false, false, false, false}));
  s.door->SetType(TransformType::Heart);
  EXPECT_EQ(s.Shown(), (std::vector<bool>{false, true, false, false, true}));
  EXPECT_EQ(s.door->type, TransformType::Heart);
}

TEST(TransformDoorManagerTest, DumpShowsTheTypeAndTheShownModels) {
  DoorScene s(TransformType::Hat, kModels);
  nlohmann::json out;
  s.door->Dump(out);
  EXPECT_EQ(out.at("transformType"), "Hat");
  // With several matches the single entry is the first in list order.
  EXPECT_EQ(out.at("activeModel"), "HatModel");
  EXPECT_EQ(out.at("activeModels"), nlohmann::json::array({"HatModel", "BigHeartHat"}));
  DoorScene none(TransformType::Clover, {"Plain"});
  // The json still holds the first door's values, so the null also shows that Dump overwrites
  // them.
  none.door->Dump(out);
  EXPECT_TRUE(out.at("activeModel").is_null());
}

TEST(TransformDoorManagerTest, TypeNamesAndAnOutOfRangeType) {
  EXPECT_STREQ(TransformTypeName(TransformType::Clover), "Clover");
  EXPECT_STREQ(TransformTypeName(TransformType::Heart), "Heart");
  EXPECT_STREQ(TransformTypeName(TransformType::Hat), "Hat");
  EXPECT_EQ(static_cast<int>(TransformType::Hat), 2);
  EXPECT_THROW(TransformTypeName(static_cast<TransformType>(3)), std::invalid_argument);
}

TEST(TransformDoorManagerTest, AMissingModelStopsTheSelectionThere) {
  DoorScene s(TransformType::Hat, kModels);
  s.world.DestroyImmediate(*s.models[1]);
  // Selection runs in list order: the clover at 0 is switched on, then the destroyed entry at 1
  // throws, leaving a half-done change.
  EXPECT_THROW(s.door->SetType(TransformType::Clover), engine::MissingObjectError);
  EXPECT_TRUE(s.models[0]->IsActiveSelf());
  // Past the missing one nothing was touched: the hat still shows.
  EXPECT_TRUE(s.models[2]->IsActiveSelf());
}

}  // namespace
