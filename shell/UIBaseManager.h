// UIBaseManager: the screen overlay's flow (start button, success and fail panels, level label)
// and the start of play. UIManager derives from it and raises the game-flow events; this class
// raises none. Reaches the fleet, tutorial and night-and-day cycle, found at start-up.
#pragma once

#include <functional>

#include "platform/Engine.h"
#include "shell/Singleton.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class GManager;
class TutorialControl;
class GeceGunduz;

class UIBaseManager : public Singleton<UIBaseManager> {
 public:
  using GameStatus = std::function<void()>;

  // The first six are filled at start-up from the overlay's children, replacing scene values.
  engine::Ref<engine::Button> tapToStartBtn;
  engine::Ref<engine::Button> tapToRetryBtn;
  engine::Ref<engine::Button> tapToContinue;
  engine::Ref<engine::GameObject> successPanel;
  engine::Ref<engine::GameObject> failPanel;
  engine::Ref<engine::Text> levelText;
  // Video-recording mode: the overlay turns fully transparent at start-up.
  bool isCpiVideo = false;
  engine::Ref<GManager> gman;
  engine::Ref<TutorialControl> tutControl;
  engine::Ref<GeceGunduz> geceGunduz;

  void Start() override;
  virtual void TapToContinue();
  virtual void TapToRetry();
  virtual void TapToStart();
  virtual void SuccesGame();
  virtual void FailGame();

  void InitObjects();
  void AddListeners();
  void CPIVideo();
};
