// The build list: the scenes that ship in this build, in build-index order. Index 0 is where the
// runner starts when no --scene is given. Scenes register their builders themselves (scenes/*.cpp).
#pragma once

#include <string>
#include <vector>

namespace courier {

std::vector<std::string> BuildScenes();

}  // namespace courier
