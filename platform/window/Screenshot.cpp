// Screenshot: the PNG writer, with stb_image_write compiled into this file alone.
#include "platform/window/Screenshot.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {

void Screenshot::WritePng(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& rgbaBottomUp) {
  if (width <= 0 || height <= 0 ||
      rgbaBottomUp.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    throw std::invalid_argument("Screenshot::WritePng: " + std::to_string(rgbaBottomUp.size()) + " bytes are not a " +
                                std::to_string(width) + "x" + std::to_string(height) +
                                " RGBA image; pass width × height × 4 bytes");
  // A negative stride walks the rows from the last (the top of the picture) to the first.
  const std::uint8_t* topRow = rgbaBottomUp.data() + static_cast<std::size_t>(height - 1) * width * 4;
  if (!stbi_write_png(path.c_str(), width, height, 4, topRow, -width * 4))
    throw std::runtime_error("cannot write the screenshot \"" + path +
                             "\"; check that its folder exists and is writable");
}

}  // namespace engine
