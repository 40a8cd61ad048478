// HapticManager: hands presets straight to the World's haptics backend.
#include "shell/HapticManager.h"

#include "platform/Haptics.h"
#include "shell/PlayerSettings.h"

void HapticManager::Awake() { GetWorld().DontDestroyOnLoad(GetGameObject()); }

void HapticManager::Haptic(HapticType hapticType) {
  if (hapticType == HapticType::None) return;
  engine::World& world = engine::World::Current();
  // The player can switch vibration off in the settings panel; the game goes on asking.
  if (!PlayerSettings::VibrationOn(world.prefs())) return;
  // The values match the backend's presets one to one; the backend rejects anything outside them.
  world.haptics().Play(static_cast<engine::HapticPreset>(static_cast<int>(hapticType)));
}
