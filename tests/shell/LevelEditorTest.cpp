// Tests of the editing aid: the remembered template is cloned at most once per scene.
#include "shell/LevelEditor.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelEditorTest, CreatesTheEditorManagerOnceFromTheRememberedTemplate) {
  engine::World world;
  engine::GameObject& templ = world.CreateTemplate("LevelEditorManager");
  LevelEditor& editor = world.CreateObject("Editor").AddComponent<LevelEditor>();
  editor.levelEditorManager = templ;
  editor.OnValidate();
  EXPECT_EQ(LevelEditor::_levelEditorManager.Get(), &templ);

  LevelEditor::CreateLevelEditorManager();
  LevelEditor::CreateLevelEditorManager();
  EXPECT_EQ(world.FindGameObjectsWithTag("Untagged").size(), 2u);  // the editor and one clone
  EXPECT_NE(world.Find("LevelEditorManager(Clone)"), nullptr);
}

TEST(LevelEditorTest, WithoutALiveTemplateCreatingThrowsAMissingObjectError) {
  // Whatever an earlier world remembered is gone with it.
  engine::World world;
  EXPECT_THROW(LevelEditor::CreateLevelEditorManager(), engine::MissingObjectError);
}

}  // namespace
