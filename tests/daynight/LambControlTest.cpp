// Tests of the lamps: which are switched on for the saved path and first-lamp flag, and the night
// and day lighting of the lamps that are on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Light.h"
#include "tests/economy/CourierScene.h"

namespace {

using namespace couriertest;

// Reads the active flag of each lamp object itself, in child order, so position i in the result is
// child i of the lamp holder.
std::vector<bool> LampsOn(const CourierScene& s) {
  std::vector<bool> on;
  for (engine::Transform* lamp : s.lamps->GetTransform().Children()) on.push_back(lamp->GetGameObject().IsActiveSelf());
  return on;
}

// The preferences are written before Build because start-up reads them. A path above 0 switches on
// that many lamps plus one: path 2 gives lamps 0 to 2. On path 0 only the flag decides, and it
// affects lamp 0 alone.
TEST(LambControlTest, StartUpSwitchesOnTheLampsOfThePathsReached) {
  struct Case {
    int firstLamb;
    int whichPath;
    std::vector<bool> on;
  };
  const Case cases[] = {
      {0, 0, {false, false, false, false}}, {1, 0, {true, false, false, false}}, {0, 1, {true, true, false, false}},
      {0, 2, {true, true, true, false}},    {0, 3, {true, true, true, true}},    {1, 3, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    CourierScene s;
    s.prefs.SetInt("firstLamb", c.firstLamb);
    s.prefs.SetInt("whichPath", c.whichPath);
    s.Build();
    EXPECT_EQ(LampsOn(s), c.on) << "firstLamb " << c.firstLamb << " whichPath " << c.whichPath;
  }
}

TEST(LambControlTest, PathStepLightsItsLampsWithoutTheFirstLamp) {
  CourierScene s;
  s.prefs.SetInt("whichPath", 1);
  s.Build();
  // Proves that the flag is still 0, so lamp 0 can only be lit because of the path.
  ASSERT_EQ(s.prefs.GetInt("firstLamb"), 0);
  s.prefs.SetInt("whichPath", 2);
  // The path was changed after start-up, so the lamps follow it only once this call reads the
  // preference again.
  s.lamps->Lambs();
  EXPECT_EQ(LampsOn(s), (std::vector<bool>{true, true, true, false}));
}

TEST(LambControlTest, LightingChangesOnlyLampsThatAreOn) {
  CourierScene s;
  s.prefs.SetInt("whichPath", 1);
  s.Build();
  auto intensity = [&](int lamp) {
    return s.lamps->GetGameObject().Child(lamp).Child("Point Light").GetComponentChecked<engine::Light>().intensity;
  };
  // Lamp 3 is off on path 1. Its value 2 differs from both the night value 5 and the day value 1,
  // so a write by either call would show.
  s.lamps->GetGameObject().Child(3).Child("Point Light").GetComponentChecked<engine::Light>().intensity = 2;
  s.lamps->LightControl(true);
  EXPECT_EQ(intensity(0), 5.0f);
  EXPECT_EQ(intensity(1), 5.0f);
  EXPECT_EQ(intensity(3), 2.0f);
  s.lamps->LightControl(false);
  EXPECT_EQ(intensity(0), 1.0f);
  EXPECT_EQ(intensity(3), 2.0f);
  EXPECT_EQ(s.fogGround->GetComponentChecked<engine::SpriteRenderer>().color, engine::colors::White);
}

TEST(LambControlTest, MissingBackgroundEndsTheLightingAtThatStep) {
  CourierScene s;
  s.Build();
  s.lamps->_Backgrounds.clear();
  // The call throws partway and does not roll back, so the skybox and the shadow setting keep
  // their night state.
  EXPECT_THROW(s.lamps->LightControl(true), std::out_of_range);
  // Everything before the backgrounds was applied.
  EXPECT_EQ(s.world->renderSettings.skybox, s.lamps->_Night);
  EXPECT_FALSE(s.shadowUI->IsActiveSelf());
}

}  // namespace
