// The build list of Courier Fleet. Only the engine's demo for now; the game's scenes join it as
// they are written, and the courier scene then takes index 0.
#include "app/BuildList.h"

namespace courier {

std::vector<std::string> BuildScenes() { return {"demo"}; }

}  // namespace courier
