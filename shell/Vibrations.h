// Vibrations: one class-wide shortcut per haptic preset, all through HapticManager::Haptic.
#pragma once

class Vibrations {
 public:
  Vibrations() = delete;

  static void Selection();
  static void Succes();
  static void Warning();
  static void Failure();
  static void Light();
  static void Medium();
  static void Heavy();
  static void Rigid();
  static void Soft();
};
