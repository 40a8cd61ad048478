// IncomeControl: a marker component of the scene with no fields and no behaviour.
#pragma once

#include "platform/Engine.h"

class IncomeControl : public engine::Component {};
