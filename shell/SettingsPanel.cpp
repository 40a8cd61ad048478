// SettingsPanel: button wiring, the three choices, the labels.
#include "shell/SettingsPanel.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Prefs.h"
#include "shell/PlayerSettings.h"
#include "shell/SoundManager.h"

namespace {

// Turns button taps into saved choices: a handler reads the current value from the store, passes
// the changed one to PlayerSettings, then calls Refresh so the labels show what was stored. The
// panel keeps no copy of a choice, so nothing here can drift from the store. Awake must run first,
// as it wires the buttons.
const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void SettingsPanel::Awake() {
  const engine::Ref<SettingsPanel> self(*this);
  gearButton->AddListener([self] { self->Toggle(); });
  closeButton->AddListener([self] { self->Open(false); });
  soundButton->AddListener([self] { self->ToggleSound(); });
  vibrationButton->AddListener([self] { self->ToggleVibration(); });
  volumeDownButton->AddListener([self] { self->ChangeVolume(-1); });
  volumeUpButton->AddListener([self] { self->ChangeVolume(1); });
  PlayerSettings::Apply(GetWorld());
  Refresh();
}

void SettingsPanel::Toggle() { Open(!IsOpen()); }

void SettingsPanel::Open(bool open) {
  panel->SetActive(open);
  // Labels are reread only on opening, so a choice changed elsewhere while the panel is hidden
  // still shows correctly.
  if (open) Refresh();
  SoundManager::Play(SoundType::Button);
}

// An unset panel counts as closed, so Dump can report without one.
bool SettingsPanel::IsOpen() const { return panel.Valid() && panel->IsActiveSelf(); }

void SettingsPanel::ToggleSound() {
  engine::World& world = GetWorld();
  PlayerSettings::SetSoundOn(world, !PlayerSettings::SoundOn(world.prefs()));
  Refresh();
  // After the switch: turning sound on answers with a tick, turning it off is already silent.
  SoundManager::Play(SoundType::Button);
}

void SettingsPanel::ToggleVibration() {
  engine::World& world = GetWorld();
  PlayerSettings::SetVibrationOn(world, !PlayerSettings::VibrationOn(world.prefs()));
  Refresh();
  SoundManager::Play(SoundType::Button);
}

void SettingsPanel::ChangeVolume(int steps) {
  engine::World& world = GetWorld();
  // SetVolume clamps the sum, so a step may overshoot: 0.9 plus one step is 1.1 and is stored as
  // 1.
  PlayerSettings::SetVolume(
      world, PlayerSettings::Volume(world.prefs()) + static_cast<float>(steps) * PlayerSettings::kVolumeStep);
  Refresh();
  SoundManager::Play(SoundType::Button);
}

void SettingsPanel::Refresh() {
  const engine::Prefs& prefs = GetWorld().prefs();
  soundLabel->text = OnOff(PlayerSettings::SoundOn(prefs));
  vibrationLabel->text = OnOff(PlayerSettings::VibrationOn(prefs));
  // Rounds rather than truncates, so a product just under 60 shows "60%" and not "59%".
  volumeLabel->text = std::to_string(static_cast<int>(std::lround(PlayerSettings::Volume(prefs) * 100))) + "%";
  // The ends of the scale cannot be passed.
  volumeDownButton->interactable = PlayerSettings::Volume(prefs) > 0.0f;
  volumeUpButton->interactable = PlayerSettings::Volume(prefs) < 1.0f;
}

void SettingsPanel::Dump(nlohmann::json& out) const {
  const engine::Prefs& prefs = GetWorld().prefs();
  out["open"] = IsOpen();
  out["sound"] = PlayerSettings::SoundOn(prefs);
  out["vibration"] = PlayerSettings::VibrationOn(prefs);
  // Written as the 0..1 fraction, not the label's percentage: 0.6 where the label says "60%".
  out["volume"] = PlayerSettings::Volume(prefs);
}
