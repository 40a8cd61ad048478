// OffscreenTarget: the framebuffer and its two render buffers, made and bound on construction.
#include "platform/window/OffscreenTarget.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int w, int h) : width(w), height(h) {
  const GlApi& gl = Gl();
  gl.GenFramebuffers(1, &fbo);
  gl.GenRenderbuffers(1, &colour);
  gl.GenRenderbuffers(1, &depth);
  // Storage and attachment calls act on whatever is bound, so each buffer is bound before it is
  // sized and attached. The framebuffer stays bound afterwards.
  gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl.BindRenderbuffer(GL_RENDERBUFFER, colour);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  // An incomplete framebuffer does not throw; the caller has to check Status() before drawing.
  status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
}

OffscreenTarget::~OffscreenTarget() {
  const GlApi& gl = Gl();
  // Goes back to the default framebuffer, not to one that was bound before construction.
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.DeleteRenderbuffers(1, &colour);
  gl.DeleteRenderbuffers(1, &depth);
  gl.DeleteFramebuffers(1, &fbo);
}

}  // namespace engine
