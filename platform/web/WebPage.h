// WebPage: what the browser page adds around the window (GlfwBackend, on emscripten's GLFW):
// - the canvas's backing store follows the page's size and orientation at the device's pixel
//   ratio, capped so a phone's software GL stays fast; the renderer fits the game into it unstretched;
// - touches are the pointer (platform/web/TouchPointer), a mouse stays GLFW's;
// - hiding the page (visibilitychange, pagehide) pauses the game and flushes the store, and
//   showing it again resumes: the browser gives GLFW no focus or iconify events;
// - the frame loop belongs to the browser: RunFrames hands it a frame function.
// Browser build only. One page at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/ScreenFit.h"
#include "platform/web/TouchPointer.h"

namespace engine {

class World;
class Prefs;

class WebPage {
 public:
  // Past this ratio the backing store stops growing: a 3x phone draws at 2x, scaled up by the page;
  // and it never holds more pixels than a 720x1280 screen, which software GL still draws smoothly.
  static constexpr double kMaxPixelRatio = 2.0;
  static constexpr double kMaxPixels = 720.0 * 1280.0;

  // Installs the page's callbacks for `world`, whose store is `prefs`, and sizes the canvas.
  WebPage(World& world, Prefs& prefs);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // Returns at once: from now on the browser calls `frame` once per display frame until it
  // returns false (or throws), then calls `end` once.
  void RunFrames(std::function<bool()> frame, std::function<void()> end);

  // The backing store for a canvas of `css` CSS pixels on a screen of `ratio` device pixels each.
  static glm::ivec2 BackingSize(glm::dvec2 css, double ratio);

  // The page's safe-area insets (notch, home bar) in framebuffer pixels.
  Insets SafeInsets() const { return safe; }

  // For the page's tests and tools (window.courier in index.html): the state dump as JSON, and
  // where an overlay object's centre is on the page, in CSS pixels from the canvas's top-left.
  std::string Dump() const;
  std::optional<glm::dvec2> Locate(const std::string& name) const;

  // Called by the page's own JavaScript and the browser's callbacks; not for game code.
  void Resize();
  void SetHidden(bool hidden);
  void Touch(int kind, const std::vector<TouchPointer::Touch>& changed);

 private:
  static void Tick(void* self);

  World& world;
  Prefs& prefs;
  TouchPointer touch;
  bool hidden = false;
  glm::ivec2 backing{0, 0};
  glm::dvec2 css{0.0, 0.0};
  Insets safe;
  std::function<bool()> frame;
  std::function<void()> end;
};

}  // namespace engine
