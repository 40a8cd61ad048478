// RunnerFinishLine: once per run; the success and fail panels and their events come from the shell.
#include "runner/RunnerFinishLine.h"

#include <nlohmann/json.hpp>

#include "platform/Collider.h"
#include "runner/MainPlatformManager.h"
#include "runner/SwerveInput.h"
#include "shell/Tags.h"
#include "shell/UIBaseManager.h"

void RunnerFinishLine::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& touched = other.GetGameObject();
  if (crossed || !touched.CompareTag(Tags::Player)) return;
  crossed = true;
  touched.GetComponentChecked<SwerveInput>().SetEnabled(false);
  // The chain's element 0 is the player itself.
  const MainPlatformManager* chain = touched.GetComponent<MainPlatformManager>();
  if (chain != nullptr && chain->platformList.Count() <= 1)
    UIBaseManager::Instance()->FailGame();
  else
    UIBaseManager::Instance()->SuccesGame();
}

void RunnerFinishLine::Dump(nlohmann::json& out) const { out["crossed"] = crossed; }
