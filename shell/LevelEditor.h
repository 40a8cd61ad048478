// LevelEditor: an editing aid that remembers a template class-wide so tools can clone it once.
// It does nothing while the game runs.
#pragma once

#include "shell/Singleton.h"

class LevelEditor : public Singleton<LevelEditor> {
 public:
  engine::Ref<engine::GameObject> levelEditorManager;  // a template, set in the scene
  static inline engine::Ref<engine::GameObject> _levelEditorManager;

  // What an editor calls after the component was edited: keeps the template class-wide.
  void OnValidate();
  // Clones the remembered template unless "LevelEditorManager(Clone)" is already in the scene.
  static void CreateLevelEditorManager();
};
