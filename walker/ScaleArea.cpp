// ScaleArea: the one grow tween.
#include "walker/ScaleArea.h"

#include "platform/Tweens.h"

void ScaleArea::Start() { engine::Tweens::Scale(GetTransform(), glm::vec3(kGrownScale), kGrowSeconds); }
