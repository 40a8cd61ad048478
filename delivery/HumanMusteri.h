// HumanMusteri: a marker component on customers; it has no fields and does nothing.
#pragma once

#include "platform/Engine.h"

// Its start-up and per-frame steps are empty, so it overrides neither: the engine then never
// schedules it, which matters with a hundred customers in the scene.
class HumanMusteri : public engine::Component {};
