// GlfwBackend: context creation (ES 3.0 first, then desktop 3.3 core), GL loading and the event
// callbacks that turn GLFW's input into the engine's queued pointer events.
#include "platform/window/GlfwBackend.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/World.h"
#include "platform/window/GlApi.h"

namespace engine {

namespace {

std::string lastGlfwError;
bool backendOpen = false;

void RememberError(int /*code*/, const char* description) { lastGlfwError = description ? description : "unknown"; }

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

void* ProcAddress(const char* name) { return reinterpret_cast<void*>(glfwGetProcAddress(name)); }

// A portrait 9:16 window of most of the screen's height, or the asked size if it fits.
glm::ivec2 WindowSizeFor(const WindowOptions& windowOptions) {
  int areaW = 0, areaH = 0;
#if GLFW_VERSION_MAJOR > 3 || (GLFW_VERSION_MAJOR == 3 && GLFW_VERSION_MINOR >= 3)
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    int x = 0, y = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &areaW, &areaH);
  }
#endif
  if (areaW <= 0 || areaH <= 0) {
    areaW = 1080;
    areaH = 1920;
  }
  glm::ivec2 size{windowOptions.width, windowOptions.height};
  if (size.x <= 0 || size.y <= 0) {
    const int h = std::max(320, areaH * 85 / 100);
    size = {h * 9 / 16, h};
  }
  const double fit = std::min({1.0, static_cast<double>(areaW) / size.x, static_cast<double>(areaH) / size.y});
  return {std::max(1, static_cast<int>(size.x * fit)), std::max(1, static_cast<int>(size.y * fit))};
}

}  // namespace

std::string GlfwBackend::NoDisplayReason() {
#if defined(__EMSCRIPTEN__)
  return {};  // the page's canvas is the display
#endif
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return {};
  return "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

GlfwBackend::GlfwBackend(const WindowOptions& windowOptions) {
  if (backendOpen) throw std::runtime_error("a window is already open; close the GlfwBackend before opening another");
  glfwSetErrorCallback(RememberError);
  lastGlfwError.clear();
  if (!glfwInit())
    throw std::runtime_error("cannot start GLFW: " + lastGlfwError +
                             " (is a display running? DISPLAY=" + (Set("DISPLAY") ? std::getenv("DISPLAY") : "") + ")");
  backendOpen = true;
  const glm::ivec2 size = WindowSizeFor(windowOptions);
  const auto tryCreate = [&](bool gles, int contextApi) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, windowOptions.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
#if defined(GLFW_SCALE_TO_MONITOR)  // GLFW 3.3; a browser's GLFW (3.2) sizes by the page instead
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    if (gles) {
      glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
      glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    } else {
      glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
      glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
      glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    window = glfwCreateWindow(size.x, size.y, windowOptions.title.c_str(), nullptr, nullptr);
    es = gles;
    return window != nullptr;
  };
  // ES 3.0 is what the phone build will have, so it is tried first: through the native context
  // API (GLX on X11), then EGL; desktop 3.3 core runs the same shaders with another version line.
  // COURIER_GL=desktop skips ES, to check the desktop path on a machine that has both.
  const char* forced = std::getenv("COURIER_GL");
  const bool tryEs = !(forced && std::string(forced) == "desktop");
  if (!(tryEs && (tryCreate(true, GLFW_NATIVE_CONTEXT_API) || tryCreate(true, GLFW_EGL_CONTEXT_API))) &&
      !tryCreate(false, GLFW_NATIVE_CONTEXT_API)) {
    const std::string reason = lastGlfwError;
    backendOpen = false;
    throw std::runtime_error("cannot open an OpenGL ES 3.0 or OpenGL 3.3 window: " + reason +
                             " (on Debian, software GL comes with libgl1-mesa-dri)");
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  try {
    Gl().Load(ProcAddress);
  } catch (...) {
    glfwDestroyWindow(window);
    backendOpen = false;
    throw;
  }
  glfwSetWindowUserPointer(window, this);
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetCursorPosCallback(window, OnCursor);
  glfwSetWindowFocusCallback(window, OnFocus);
  glfwSetWindowIconifyCallback(window, OnIconify);
  glfwSetTime(0.0);
}

GlfwBackend::~GlfwBackend() {
  Gl() = GlApi{};
  glfwDestroyWindow(window);
  // GLFW stays initialised until the process ends: terminating it unloads the GL driver, which
  // leaves allocations behind that leak checkers then report, and buys nothing this late.
  backendOpen = false;
}

std::string GlfwBackend::Description() const {
  const auto text = [](GLenum name) {
    const GLubyte* s = Gl().GetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

glm::ivec2 GlfwBackend::FramebufferSize() const {
  glm::ivec2 s{0, 0};
  glfwGetFramebufferSize(window, &s.x, &s.y);
  return s;
}

glm::ivec2 GlfwBackend::WindowSize() const {
  glm::ivec2 s{0, 0};
  glfwGetWindowSize(window, &s.x, &s.y);
  return s;
}

bool GlfwBackend::ShouldClose() const { return glfwWindowShouldClose(window) != 0; }
void GlfwBackend::PollEvents() { glfwPollEvents(); }
void GlfwBackend::WaitEvents(double timeoutSeconds) { glfwWaitEventsTimeout(timeoutSeconds); }
void GlfwBackend::SwapBuffers() { glfwSwapBuffers(window); }
double GlfwBackend::Time() const { return glfwGetTime(); }
void GlfwBackend::Attach(World* w) { world = w; }

glm::vec2 GlfwBackend::CursorPixels() const {
  double x = 0, y = 0;
  glfwGetCursorPos(window, &x, &y);
  const glm::ivec2 win = WindowSize(), fb = FramebufferSize();
  if (win.x <= 0 || win.y <= 0) return {0.0f, 0.0f};
  // Window coordinates run from the top-left and may be smaller than pixels (HiDPI screens).
  const double sx = static_cast<double>(fb.x) / win.x, sy = static_cast<double>(fb.y) / win.y;
  const glm::vec2 p{static_cast<float>(x * sx), static_cast<float>((win.y - y) * sy)};
  return world ? FramebufferToScreen(p, fb, *world) : p;
}

glm::vec2 GlfwBackend::FramebufferToScreen(glm::vec2 p, glm::ivec2 fb, const World& world) {
  if (fb.x <= 0 || fb.y <= 0) return p;
  // The renderer fits the game's screen into the framebuffer, centred: map the pointer back onto it.
  const float logicalW = static_cast<float>(std::max(world.screen.width, 1));
  const float logicalH = static_cast<float>(std::max(world.screen.height, 1));
  const float fit = std::min(static_cast<float>(fb.x) / logicalW, static_cast<float>(fb.y) / logicalH);
  const glm::vec2 offset{(static_cast<float>(fb.x) - logicalW * fit) * 0.5f,
                         (static_cast<float>(fb.y) - logicalH * fit) * 0.5f};
  return (p - offset) / fit;
}

void GlfwBackend::SetPaused(bool paused) {
  if (!world) return;
  if (paused && pointerHeld) {
    // A press that the pause cut short ends where it was, once the game runs again.
    world->input.QueueMove(CursorPixels());
    world->input.QueueRelease();
    pointerHeld = false;
  }
  world->SetPaused(paused);
}

void GlfwBackend::OnMouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
  auto* self = static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w));
  if (!self || !self->world || button != GLFW_MOUSE_BUTTON_LEFT) return;
  Input& input = self->world->input;
  if (action == GLFW_PRESS && !self->pointerHeld && !self->world->IsPaused()) {
    input.QueuePress(self->CursorPixels());
    self->pointerHeld = true;
  } else if (action == GLFW_RELEASE && self->pointerHeld) {
    input.QueueMove(self->CursorPixels());
    input.QueueRelease();
    self->pointerHeld = false;
  }
}

void GlfwBackend::OnCursor(GLFWwindow* w, double /*x*/, double /*y*/) {
  auto* self = static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w));
  // Only drags matter to the game; hovering would just fill the queue.
  if (self && self->world && self->pointerHeld) self->world->input.QueueMove(self->CursorPixels());
}

void GlfwBackend::OnFocus(GLFWwindow* w, int focused) {
  auto* self = static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w));
  if (!self) return;
  self->focused = focused == GLFW_TRUE;
  self->SetPaused(!self->focused || self->iconified);
}

void GlfwBackend::OnIconify(GLFWwindow* w, int iconified) {
  auto* self = static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w));
  if (!self) return;
  self->iconified = iconified == GLFW_TRUE;
  // Coming back from the taskbar gives the focus back too, whichever event arrives first.
  if (!self->iconified) self->focused = true;
  self->SetPaused(self->iconified || !self->focused);
}

}  // namespace engine
