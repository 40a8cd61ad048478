// LevelEditor: keeps the editing template class-wide; inert during play.
#include "shell/LevelEditor.h"

void LevelEditor::OnValidate() { _levelEditorManager = levelEditorManager; }

void LevelEditor::CreateLevelEditorManager() {
  engine::World& world = engine::World::Current();
  if (world.Find("LevelEditorManager(Clone)") != nullptr) return;
  world.Instantiate(*_levelEditorManager);
}
