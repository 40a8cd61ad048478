// Placeholder demo scene.
#include "platform/Engine.h"
