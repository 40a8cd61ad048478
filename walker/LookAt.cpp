// LookAt: copies the main camera's world rotation every frame.
#include "walker/LookAt.h"

#include "platform/Camera.h"

void LookAt::Update() { GetTransform().SetRotation(engine::Camera::MainChecked().GetTransform().GetRotation()); }
