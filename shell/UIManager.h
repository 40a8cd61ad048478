// UIManager: the scene's UI manager. Runs the UIBaseManager flow and announces it through five
// class-wide events, which outlive scenes. Subscribers subscribe on creation and withdraw in
// OnDestroy (UIManager::WithdrawAll(*this) removes a component from all five).
#pragma once

#include "shell/GameFlowEvent.h"
#include "shell/UIBaseManager.h"

class UIManager : public UIBaseManager {
 public:
  static inline GameFlowEvent OnStart;
  static inline GameFlowEvent OnSuccess;
  static inline GameFlowEvent OnFail;
  static inline GameFlowEvent OnRetry;
  static inline GameFlowEvent OnLoadNextLevel;

  static void WithdrawAll(const engine::Component& subscriber);

  void Start() override;
  void TapToContinue() override;
  void TapToRetry() override;
  void TapToStart() override;
  void SuccesGame() override;
  void FailGame() override;
};
