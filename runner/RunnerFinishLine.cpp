// RunnerFinishLine: once per run; the success panel and its event come from the shell.
#include "runner/RunnerFinishLine.h"

#include <nlohmann/json.hpp>

#include "platform/Collider.h"
#include "runner/SwerveInput.h"
#include "shell/Tags.h"
#include "shell/UIBaseManager.h"

void RunnerFinishLine::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& touched = other.GetGameObject();
  if (crossed || !touched.CompareTag(Tags::Player)) return;
  crossed = true;
  touched.GetComponentChecked<SwerveInput>().SetEnabled(false);
  UIBaseManager::Instance()->SuccesGame();
}

void RunnerFinishLine::Dump(nlohmann::json& out) const { out["crossed"] = crossed; }
