// LambScale: the pop-in runs at start-up, which for a lamp is the frame after it is first activated.
#include "daynight/LambScale.h"

#include "platform/Tweens.h"

void LambScale::Start() { engine::Tweens::Scale(GetTransform(), glm::vec3(kPopScale), kPopTime); }
