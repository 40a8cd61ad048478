// GlfwBackend: the window, its GL context (ES 3.0, the level of a phone browser's WebGL 2, else
// desktop 3.3 core; COURIER_GL=desktop forces the latter) and the player's input, through GLFW.
// Feeds pointer, focus and minimise events to an attached World. One at a time; not for game code.
#pragma once

#include <string>

#include <glm/glm.hpp>

struct GLFWwindow;

namespace engine {

class World;

struct WindowOptions {
  // 0 x 0: a portrait 9:16 window as tall as most of the screen. A given size is kept, shrunk
  // (same shape) only when it would not fit on the screen.
  int width = 0, height = 0;
  std::string title = "Courier Fleet";
  bool visible = true;  // false: an invisible window, just for its context (offscreen rendering)
};

class GlfwBackend {
 public:
  // Why no window can be opened here, or "" when a display seems to be there.
  static std::string NoDisplayReason();

  // Opens the window and makes its context current; throws std::runtime_error with GLFW's reason
  // when there is no display, no usable GL driver, or another backend is open.
  explicit GlfwBackend(const WindowOptions& windowOptions);
  ~GlfwBackend();
  GlfwBackend(const GlfwBackend&) = delete;
  GlfwBackend& operator=(const GlfwBackend&) = delete;

  bool IsEs() const { return es; }
  // "#version 300 es" or "#version 330 core": the first line of every shader for this context.
  std::string GlslVersionLine() const { return es ? "#version 300 es" : "#version 330 core"; }
  // GL version and renderer strings, for messages.
  std::string Description() const;

  glm::ivec2 FramebufferSize() const;
  glm::ivec2 WindowSize() const;
  bool ShouldClose() const;
  bool IsIconified() const { return iconified; }
  void PollEvents();
  void WaitEvents(double timeoutSeconds);
  void SwapBuffers();
  double Time() const;  // seconds since the backend opened (the wall clock: front end only)

  // Pointer, focus and minimise events go to this world from now on (nullptr: nowhere):
  // mouse button 0 press, drag and release become its input (framebuffer pixels from the
  // bottom-left corner); losing focus or minimising pauses it, getting them back resumes it.
  void Attach(World* world);
  // The cursor in framebuffer pixels from the bottom-left corner.
  glm::vec2 CursorPixels() const;
  // A point of the framebuffer (pixels from its bottom-left corner, `fb` its size) on the world's
  // screen, as the renderer fits that screen into the framebuffer.
  static glm::vec2 FramebufferToScreen(glm::vec2 p, glm::ivec2 fb, const World& world);

 private:
  static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void OnCursor(GLFWwindow* w, double x, double y);
  static void OnFocus(GLFWwindow* w, int focused);
  static void OnIconify(GLFWwindow* w, int iconified);
  void SetPaused(bool paused);

  GLFWwindow* window = nullptr;
  World* world = nullptr;
  bool es = false;
  bool focused = true;
  bool iconified = false;
  bool pointerHeld = false;
};

}  // namespace engine
