// GlApi: loading the GL entry points by name from the current context.
#include "platform/window/GlApi.h"

#include <stdexcept>
#include <string>

namespace engine {

void GlApi::Load(void* (*getProc)(const char*)) {
#define ENGINE_GL_LOAD(name, upper)                                 \
  name = reinterpret_cast<PFNGL##upper##PROC>(getProc("gl" #name)); \
  if (!name)                                                        \
    throw std::runtime_error("the OpenGL driver has no gl" #name    \
                             "; an OpenGL ES 3.0 or OpenGL 3.3 driver is needed (on Debian: libgl1-mesa-dri)");
  ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
}

GlApi& Gl() {
  static GlApi api;
  return api;
}

}  // namespace engine
