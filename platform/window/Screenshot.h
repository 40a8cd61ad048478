// Screenshot: writes a rendered frame as a PNG file (stb_image_write). Pixels come from the
// Renderer's offscreen pass; nothing here touches GL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
 public:
  // RGBA, 4 bytes a pixel, rows from the bottom as glReadPixels returns them; the file gets them
  // top row first. Throws std::invalid_argument for a size that does not match the pixels and
  // std::runtime_error when the file cannot be written.
  static void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp);
};

}  // namespace engine
