// LitPrograms: programs made on first use, kept until the renderer goes.
#include "platform/window/LitPrograms.h"

#include <algorithm>
#include <utility>

#include "platform/window/GlApi.h"

namespace engine {

LitPrograms::LitPrograms(Builder builder)
    : build(std::move(builder)), programs((kMaxDirectional + 1) * (kMaxPoint + 1), 0) {}

// Deleting goes through the loaded GL functions, so when none are loaded the programs are left
// alone; otherwise the context that made them must still be current.
LitPrograms::~LitPrograms() {
  const GlApi& gl = Gl();
  if (!gl.Loaded()) return;
  for (unsigned p : programs)
    if (p) gl.DeleteProgram(p);
  if (plain) gl.DeleteProgram(plain);
}

std::string LitPrograms::Defines(int directional, int point) {
  return "#define DIR_COUNT " + std::to_string(std::clamp(directional, 0, kMaxDirectional)) + "\n#define POINT_COUNT " +
         std::to_string(std::clamp(point, 0, kMaxPoint)) + "\n";
}

unsigned LitPrograms::For(int directional, int point) {
  directional = std::clamp(directional, 0, kMaxDirectional);
  point = std::clamp(point, 0, kMaxPoint);
  // Rows of nine point counts: (2, 3) lands in slot 2 * 9 + 3 = 21, and (7, 20) clamps to (4, 8),
  // slot 44, the last.
  unsigned& p = programs[static_cast<std::size_t>(directional * (kMaxPoint + 1) + point)];
  if (!p) {
    // If the builder throws, the slot stays 0 and the count is unchanged, so the next call tries
    // again.
    p = build(Defines(directional, point));
    ++built;
  }
  return p;
}

unsigned LitPrograms::Plain() {
  if (!plain) {
    plain = build("");
    ++built;
  }
  return plain;
}

}  // namespace engine
