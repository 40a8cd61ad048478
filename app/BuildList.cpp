// The build list of Courier Fleet: index 0 is the engine's demo (never loaded as a level), 1 the
// courier game (the runner's default), 2 the walker area and 3 the runner.
#include "app/BuildList.h"

namespace courier {

std::vector<std::string> BuildScenes() { return {"demo", "courier", "walker", "runner"}; }

}  // namespace courier
