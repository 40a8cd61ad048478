// TutorialTypes: the names of the hint overlays under the TutorialManager's object.
// Only names; TutorialManager::OpenTutorial takes them.
#pragma once

class TutorialTypes {
 public:
  TutorialTypes() = delete;

  static constexpr const char* TapAndHold = "TapAndHold";
  static constexpr const char* TapTap = "TapTap";
  static constexpr const char* Swerve = "Swerve";
  static constexpr const char* DragAndMove = "DragAndMove";
  static constexpr const char* SlideLeft = "SlideLeft";
  static constexpr const char* SlideRight = "SlideRight";
};
