// OffscreenTarget: a framebuffer of a given size with a colour and a depth-stencil buffer, bound
// while it lives, so that a picture or a benchmark frame is drawn without a window of that size.
// Needs a current GL context; unbinding and freeing happen in the destructor, whatever was thrown.
#pragma once

#include "platform/window/GlApi.h"

namespace engine {

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  // GL_FRAMEBUFFER_COMPLETE when the driver can draw into it at this size.
  GLenum Status() const { return status; }
  // Binds it again (for drawing and reading), after another framebuffer was bound.
  void Bind() const { Gl().BindFramebuffer(GL_FRAMEBUFFER, fbo); }
  GLuint Framebuffer() const { return fbo; }
  int Width() const { return width; }
  int Height() const { return height; }

 private:
  GLuint fbo = 0, colour = 0, depth = 0;
  GLenum status = 0;
  int width = 0, height = 0;
};

}  // namespace engine
