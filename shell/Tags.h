// Tags: the scene-object tags the game compares or looks up, plus "NewArea", a child name.
// Plain C strings so they pass to std::string and std::string_view parameters alike.
#pragma once

class Tags {
 public:
  Tags() = delete;

  static constexpr const char* Motor = "Motor";
  static constexpr const char* Money = "Money";
  static constexpr const char* RafBallArea = "RafBallArea";
  static constexpr const char* ReleaseArea = "ReleaseArea";
  static constexpr const char* PathCams = "PathCams";
  static constexpr const char* Player = "Player";
  static constexpr const char* UpgradeSpeed = "UpgradeSpeed";
  static constexpr const char* Platform = "Platform";
  static constexpr const char* Untagged = "Untagged";
  static constexpr const char* Joystick = "Joystick";
  // A child name, not a tag: the content a purchase zone reveals.
  static constexpr const char* NewArea = "NewArea";
};
