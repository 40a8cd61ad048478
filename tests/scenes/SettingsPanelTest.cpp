// The settings panel in the scenes, through the runner: its toggles and volume steps, the choices
// kept in the store across a restart under keys of their own, sound and vibration off silencing
// every scene, and taps on the panel never reaching the play area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/CourierProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Component;
using testsupport::ProcessResult;

class SettingsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("courier-settings"); }
  void TearDown() override { testsupport::RemoveDir(dir); }

  ProcessResult Run(const std::vector<std::string>& extra, const std::string& script) {
    std::vector<std::string> args = {"--headless", "--prefs", (dir / "prefs.sqlite").string(), "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    ProcessResult r = testsupport::RunCourier(dir, args, script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
  }

  fs::path dir;
};

// Clicks a finger would make, a little apart (a tick has a minimum interval of its own).
const char* const kSwitchEverythingOff =
    "wait 0.5\n"
    "click SettingsButton\nwait 0.1\n"
    "click SoundToggle\nwait 0.1\n"
    "click VibrationToggle\nwait 0.1\n"
    "click VolumeDown\nwait 0.1\n"
    "click VolumeDown\nwait 0.1\n"
    "dump\n"
    "click CloseSettings\nwait 0.1\n"
    "dump\n";

TEST_F(SettingsPanelTest, TogglesApplyAtOnceAndAreKeptAcrossARestartUnderTheirOwnKeys) {
  const ProcessResult first = Run({}, kSwitchEverythingOff);
  const std::vector<json> dumps = first.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  const json& open = dumps[0];
  const json& panel = Component(open, "SettingsButton", "SettingsPanel");
  EXPECT_EQ(panel.at("open"), true);
  EXPECT_EQ(panel.at("sound"), false);
  EXPECT_EQ(panel.at("vibration"), false);
  EXPECT_DOUBLE_EQ(panel.at("volume").get<double>(), 0.4);
  EXPECT_EQ(open.at("audio").at("on"), false);
  EXPECT_DOUBLE_EQ(open.at("audio").at("volume").get<double>(), 0.4);
  const json& toggle = testsupport::Object(open, "SoundToggle");
  ASSERT_EQ(toggle.at("children").size(), 1u);
  EXPECT_EQ(toggle.at("children").at(0).at("components").at(1).at("text"), "OFF");
  EXPECT_EQ(Component(open, "VolumeValue", "Text").at("text"), "40%");
  // Only the gear's tick was heard: switching the sound off is already silent, and so is all after it.
  EXPECT_EQ(open.at("sounds"), json::array({"Button"}));
  EXPECT_EQ(Component(dumps[1], "SettingsButton", "SettingsPanel").at("open"), false);

  // White text on the card and on its buttons reads at 4.5:1 or better.
  auto luminance = [](const json& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.at(0)) + 0.7152 * channel(c.at(1)) + 0.0722 * channel(c.at(2));
  };
  for (const char* fill : {"SettingsPanel", "SoundToggle", "SettingsButton"}) {
    SCOPED_TRACE(fill);
    const double l = luminance(Component(open, fill, "Image").at("color"));
    EXPECT_GE((1.0 + 0.05) / (l + 0.05), 4.5);
  }

  // The store holds three keys of the settings' own, and the game's keys are those of any first start.
  const json& prefs = dumps[1].at("prefs");
  EXPECT_EQ(prefs.at("SettingsSound"), (json{{"type", "int"}, {"value", 0}}));
  EXPECT_EQ(prefs.at("SettingsVibration"), (json{{"type", "int"}, {"value", 0}}));
  EXPECT_EQ(prefs.at("SettingsVolume"), (json{{"type", "float"}, {"value", 0.4}}));

  // A restart reads them before the first frame.
  const ProcessResult second =
      Run({}, "frames 1\ndump\nclick SettingsButton\nwait 0.1\nclick SoundToggle\nwait 0.1\ndump\n");
  const std::vector<json> again = second.Dumps();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].at("audio").at("on"), false);
  EXPECT_DOUBLE_EQ(again[0].at("audio").at("volume").get<double>(), 0.4);
  EXPECT_EQ(Component(again[0], "SettingsButton", "SettingsPanel").at("vibration"), false);
  // Sound back on: the toggle answers with a tick.
  EXPECT_EQ(again[1].at("audio").at("on"), true);
  EXPECT_EQ(again[1].at("sounds"), json::array({"Button"}));
}

TEST_F(SettingsPanelTest, WithSoundAndVibrationOffNoSceneMakesASoundOrAVibration) {
  const std::string root = COURIER_SOURCE_DIR;
  struct Case {
    const char* scene;
    std::string script;
  };
  const Case cases[] = {
      {"courier", "wait 0.5\nclick FullscreenButton\nclick TapArea\nwait 90\nclick Upgrade1\nwait 1\ndump\n"},
      {"walker", testsupport::ReadFile(root + "/tests/walker/scripts/playthrough.txt")},
      {"runner", testsupport::ReadFile(root + "/tests/runner/scripts/playthrough.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    testsupport::RemoveDir(dir / "prefs.sqlite");
    Run({"--scene", c.scene}, kSwitchEverythingOff);
    const ProcessResult r = Run({"--scene", c.scene}, c.script);
    int dumps = 0;
    for (const json& d : r.Dumps()) {
      ++dumps;
      EXPECT_EQ(d.at("sounds"), json::array());
      EXPECT_EQ(d.at("haptics"), json::array());
    }
    EXPECT_GT(dumps, 0);
  }
}

TEST_F(SettingsPanelTest, ATapOnTheOpenPanelDoesNotBoost) {
  // At 1080x1920 the card's title is at (540, 1480): on the play area while the panel is closed.
  const std::string start = "wait 0.5\nclick FullscreenButton\nwait 1\n";
  const json closedTap = Run({}, start + "tap 540 1480\ndump\n").LastDump();
  EXPECT_EQ(Component(closedTap, "GameManager", "SpeedUp").at("cnt"), true);  // the play area boosts

  testsupport::RemoveDir(dir / "prefs.sqlite");
  const json openTap = Run({}, start + "click SettingsButton\ntap 540 1480\ndump\n").LastDump();
  EXPECT_EQ(Component(openTap, "GameManager", "SpeedUp").at("cnt"), false);  // the card took it
  EXPECT_EQ(openTap.at("haptics"), json::array());
  for (const json& sound : openTap.at("sounds")) EXPECT_NE(sound, "Boost");  // no whoosh either
}

TEST_F(SettingsPanelTest, GesturesOnThePanelLeaveEverySceneExactlyWhereItWouldHaveBeen) {
  // A tap, or a drag from the card's title at (540, 1480) across the screen: with the panel open
  // it must change nothing of the game, frame for frame, against the same frames without it.
  const std::string tap = "tap 540 1480\nframes 1\n";
  const std::string drag = "press 540 1480\nframes 1\nmove 900 1480\nframes 1\nrelease\nframes 1\n";
  struct Case {
    const char* scene;
    std::string start, gesture;
  };
  const Case cases[] = {
      {"courier", "wait 0.5\nclick FullscreenButton\nwait 1\n", tap},
      {"courier", "wait 0.5\nclick FullscreenButton\nwait 1\n", drag},  // no camera pan either
      {"runner", "wait 0.5\nclick Canvas/FullscreenButton\nwait 1\n", drag},
      {"walker", "wait 0.5\nclick Canvas/FullscreenButton\nwait 1\n", drag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ": " + c.gesture);
    testsupport::RemoveDir(dir / "prefs.sqlite");
    const json with = Run({"--scene", c.scene},
                          c.start + "click SettingsButton\n" + c.gesture + "click CloseSettings\nwait 2\ndump\n")
                          .LastDump();
    testsupport::RemoveDir(dir / "prefs.sqlite");
    constexpr int gestureFrames = 3;  // the tap and the drag alike
    const json without =
        Run({"--scene", c.scene}, c.start + "frames " + std::to_string(2 + gestureFrames + 2) + "\nwait 2\ndump\n")
            .LastDump();
    EXPECT_EQ(with.at("frame"), without.at("frame"));
    EXPECT_EQ(with.at("prefs"), without.at("prefs"));
    EXPECT_EQ(with.at("objects"), without.at("objects"));
    EXPECT_EQ(with.at("tweens"), without.at("tweens"));
    EXPECT_EQ(with.at("haptics"), without.at("haptics"));
  }
}

}  // namespace
