// DoorPassSound: the runner itself (tag "Player") sounds the door; its chain of platforms does not.
#include "runner/DoorPassSound.h"

#include "platform/Collider.h"
#include "shell/SoundManager.h"
#include "shell/Tags.h"

void DoorPassSound::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().CompareTag(Tags::Player)) SoundManager::Play(SoundType::Door);
}
