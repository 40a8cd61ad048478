// SettingsPanel: the gear button on a scene's overlay and the small panel it opens, with sound
// on/off, vibration on/off and the volume. Choices go to PlayerSettings (their own keys in the
// preferences store) and apply at once. The panel changes nothing of the game: it does not pause,
// and its card takes the taps that land on it, so they never reach the play area beneath.
#pragma once

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Text.h"

class SettingsPanel : public engine::Component {
 public:
  // Set by the scene builder.
  engine::Ref<engine::Button> gearButton;
  engine::Ref<engine::GameObject> panel;  // hidden until the gear is tapped
  engine::Ref<engine::Button> soundButton, vibrationButton, volumeDownButton, volumeUpButton, closeButton;
  engine::Ref<engine::Text> soundLabel, vibrationLabel, volumeLabel;

  // Wires the buttons, applies the saved choices to the sound and shows them.
  void Awake() override;

  void Toggle();
  void Open(bool open);
  bool IsOpen() const;
  void ToggleSound();
  void ToggleVibration();
  void ChangeVolume(int steps);
  // The labels from the saved choices: "ON"/"OFF", and the volume in percent.
  void Refresh();

  void Dump(nlohmann::json& out) const override;
};
