// HapticManager: hands presets straight to the World's haptics backend.
#include "shell/HapticManager.h"

#include "platform/Haptics.h"

void HapticManager::Awake() { GetWorld().DontDestroyOnLoad(GetGameObject()); }

void HapticManager::Haptic(HapticType hapticType) {
  if (hapticType == HapticType::None) return;
  // The values match the backend's presets one to one; the backend rejects anything outside them.
  engine::World::Current().haptics().Play(static_cast<engine::HapticPreset>(static_cast<int>(hapticType)));
}
