// JoystickControl: the walker's frame step (move, turn, animate, then note whether the stick rests)
// and its switch-on at the start of play.
#include "walker/JoystickControl.h"

#include <nlohmann/json.hpp>

#include "platform/Animator.h"
#include "platform/CharacterController.h"
#include "platform/Joystick.h"
#include "shell/Tags.h"
#include "shell/UIManager.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTypes.h"

namespace {
// How long the "drag to move" hint stays up when the walker first gets going.
constexpr float kDragHintSeconds = 4.0f;
}  // namespace

void JoystickControl::Awake() { UIManager::OnStart.Subscribe(*this, &JoystickControl::GameStarted); }

void JoystickControl::OnDestroy() { UIManager::OnStart.Withdraw(*this); }

void JoystickControl::Start() {
  engine::GameObject& self = GetGameObject();
  controller = self.GetComponentChecked<engine::CharacterController>();
  animator = self.GetComponentChecked<engine::Animator>();
  engine::GameObject* stick = GetWorld().FindWithTag(Tags::Joystick);
  if (!stick)
    throw engine::SceneContentError("JoystickControl on \"" + self.name + "\": no active object is tagged \"" +
                                    std::string(Tags::Joystick) + "\"; the overlay needs the on-screen joystick");
  joystick = stick->GetComponentChecked<engine::Joystick>();
  TutorialManager::Instance()->OpenTutorial(TutorialTypes::DragAndMove, kDragHintSeconds, 0);
}

void JoystickControl::Update() {
  engine::Transform& t = GetTransform();
  const float dt = GetWorld().time.deltaTime;

  // The stick vector as it comes, laid on the ground: a half-pushed stick walks at half speed.
  controller->Move(glm::vec3(joystick->Horizontal() * movSpeed * dt, 0.0f, joystick->Vertical() * movSpeed * dt));
  const glm::vec3 p = t.GetPosition();
  t.SetPosition(glm::vec3(p.x, kWalkHeight, p.z));

  // Turning and animation go by last frame's flag, so they trail the stick by one frame.
  if (!isRelase) {
    const glm::quat target = engine::math::LookRotation(glm::vec3(joystick->Horizontal(), 0.0f, joystick->Vertical()));
    t.SetRotation(engine::math::RotateTowards(t.GetRotation(), target, rotSpeed * dt));
  }
  if (isRelase) {
    animator->SetBool("Walk", false);
    animator->SetBool("Idle", true);
  } else {
    animator->SetBool("Idle", false);
    animator->SetBool("Walk", true);
  }

  // Exact zeros: the faintest push counts as moving.
  isRelase = joystick->Vertical() == 0.0f && joystick->Horizontal() == 0.0f;
}

void JoystickControl::GameStarted() {
  JoystickControl* walker = GetWorld().FindObjectOfType<JoystickControl>(true);
  engine::Ref<JoystickControl>(walker)->SetEnabled(true);
}

void JoystickControl::Dump(nlohmann::json& out) const {
  const glm::vec3 p = GetTransform().GetPosition();
  out["position"] = {p.x, p.y, p.z};
  out["movSpeed"] = movSpeed;
  out["rotSpeed"] = rotSpeed;
  out["isRelase"] = isRelase;
}
