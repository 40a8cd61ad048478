// WebPage: the page's callbacks (html5.h), the canvas size and the browser's frame loop.
#include "platform/web/WebPage.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <vector>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/Prefs.h"
#include "platform/RectTransform.h"
#include "platform/StateDump.h"
#include "platform/World.h"
#include "platform/window/GlfwBackend.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";
WebPage* currentPage = nullptr;
enum TouchKind { kStart, kMove, kEnd };

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* page = static_cast<WebPage*>(user);
  std::vector<TouchPointer::Touch> changed;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    // CSS pixels from the canvas's top-left corner, mapped below.
    changed.push_back({t.identifier, {static_cast<float>(t.targetX), static_cast<float>(t.targetY)}});
  }
  const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? kStart : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMove : kEnd;
  page->Touch(kind, changed);
  return EM_TRUE;  // preventDefault: no scrolling, no zoom, and no mouse events made up from the touch
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  static_cast<WebPage*>(user)->SetHidden(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
  static_cast<WebPage*>(user)->Resize();
  return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
  static_cast<WebPage*>(user)->Resize();
  return EM_FALSE;
}

}  // namespace

}  // namespace engine

// The page's pagehide and pageshow listeners call these (visibilitychange does not always come
// before a page is unloaded or frozen, pagehide does).
extern "C" EMSCRIPTEN_KEEPALIVE void courier_page_hidden(int hidden) {
  if (engine::currentPage) engine::currentPage->SetHidden(hidden != 0);
}

// The page's window.courier.dump() and .locate(name); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* courier_page_dump() {
  static std::string text;
  text = engine::currentPage ? engine::currentPage->Dump() : std::string("null");
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* courier_page_locate(const char* name) {
  static std::string text;
  const auto at = engine::currentPage && name ? engine::currentPage->Locate(name) : std::nullopt;
  text = at ? "[" + std::to_string(at->x) + "," + std::to_string(at->y) + "]" : std::string("null");
  return text.c_str();
}

namespace engine {

glm::ivec2 WebPage::BackingSize(glm::dvec2 cssSize, double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  ratio = std::min(ratio, kMaxPixelRatio);
  const double area = std::max(cssSize.x, 1.0) * std::max(cssSize.y, 1.0);
  ratio = std::min(ratio, std::sqrt(kMaxPixels / area));
  const auto side = [&](double v) { return std::max(1, static_cast<int>(std::lround(std::max(v, 0.0) * ratio))); };
  return {side(cssSize.x), side(cssSize.y)};
}

WebPage::WebPage(World& w, Prefs& p) : world(w), prefs(p) {
  if (currentPage) throw std::runtime_error("a WebPage is already open");
  currentPage = this;
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
  emscripten_set_orientationchange_callback(this, EM_FALSE, OnOrientation);
  // JavaScript inside: the C++ formatter would break it.
  // clang-format off
  EM_ASM({
    // emscripten's GLFW turns each touch into mouse presses of its own (two per tap, the first at
    // a stale spot, and no drags): touches come through the callbacks above instead.
    if (typeof GLFW !== 'undefined' && Module['canvas']) {
      var canvas = Module['canvas'];
      canvas.removeEventListener('touchmove', GLFW.onMousemove, true);
      canvas.removeEventListener('touchstart', GLFW.onMouseButtonDown, true);
      canvas.removeEventListener('touchcancel', GLFW.onMouseButtonUp, true);
      canvas.removeEventListener('touchend', GLFW.onMouseButtonUp, true);
    }
    // Browsers start a page's sound only after a user gesture, and a touch counts only as it ends
    // (emscripten's OpenAL listens for touchstart, too early on a phone): resume on the gestures.
    var resumeSound = function() {
      var context = typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
      if (context && context.state === 'suspended') context.resume();
    };
    document.addEventListener('touchend', resumeSound, true);
    document.addEventListener('pointerup', resumeSound, true);
    document.addEventListener('keydown', resumeSound, true);
    window.addEventListener('pagehide', function() { _courier_page_hidden(1); });
    window.addEventListener('pageshow', function() { _courier_page_hidden(document.hidden ? 1 : 0); });
  });
  // clang-format on
  Resize();
}

WebPage::~WebPage() {
  emscripten_cancel_main_loop();
  emscripten_html5_remove_all_event_listeners();
  currentPage = nullptr;
}

void WebPage::Resize() {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w <= 0 || h <= 0) return;
  css = {w, h};
  const glm::ivec2 size = BackingSize(css, emscripten_get_device_pixel_ratio());
  // The page's CSS turns env(safe-area-inset-*) into the padding of #safe.
  const auto inset = [](int side) {
    // JavaScript inside: the C++ formatter would break it.
    // clang-format off
    return EM_ASM_DOUBLE(
        {
          var safe = document.getElementById('safe');
          if (!safe) return 0;
          var style = getComputedStyle(safe);
          var value = $0 == 0 ? style.paddingTop : $0 == 1 ? style.paddingRight : $0 == 2 ? style.paddingBottom : style.paddingLeft;
          return parseFloat(value) || 0;
        },
        side);
    // clang-format on
  };
  const float sx = static_cast<float>(size.x / w), sy = static_cast<float>(size.y / h);
  safe = Insets{static_cast<float>(inset(3)) * sx, static_cast<float>(inset(1)) * sx, static_cast<float>(inset(0)) * sy,
                static_cast<float>(inset(2)) * sy};
  if (size == backing) return;
  backing = size;
  emscripten_set_canvas_element_size(kCanvas, size.x, size.y);
  // GLFW's framebuffer size is its window's size, told here rather than through glfwSetWindowSize,
  // which asks for fullscreen when the size equals the screen's and leaves fullscreen otherwise.
  // JavaScript inside: the C++ formatter would break it.
  // clang-format off
  EM_ASM(
      {
        if (typeof GLFW !== 'undefined' && GLFW.active) {
          GLFW.active.width = $0;
          GLFW.active.height = $1;
        }
      },
      size.x, size.y);
  // clang-format on
}

std::string WebPage::Dump() const { return DumpWorld(world, DumpOptions{}).dump(); }

std::optional<glm::dvec2> WebPage::Locate(const std::string& name) const {
  const GameObject* object = world.Find(name);
  const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
  if (!rect || backing.x <= 0 || backing.y <= 0) return std::nullopt;
  const glm::vec2 p = rect->GetScreenRect().Center();
  // The inverse of GlfwBackend::FramebufferToScreen, then framebuffer pixels to CSS pixels.
  const float w = static_cast<float>(std::max(world.screen.width, 1)),
              h = static_cast<float>(std::max(world.screen.height, 1));
  const float fit = std::min(static_cast<float>(backing.x) / w, static_cast<float>(backing.y) / h);
  const glm::vec2 fb = p * fit + glm::vec2((static_cast<float>(backing.x) - w * fit) * 0.5f,
                                           (static_cast<float>(backing.y) - h * fit) * 0.5f);
  return glm::dvec2(fb.x / backing.x * css.x, (backing.y - fb.y) / backing.y * css.y);
}

void WebPage::Touch(int kind, const std::vector<TouchPointer::Touch>& changed) {
  if (hidden || css.x <= 0 || css.y <= 0) return;
  std::vector<TouchPointer::Touch> mapped = changed;
  for (TouchPointer::Touch& t : mapped) {
    const glm::vec2 fb{static_cast<float>(t.position.x / css.x * backing.x),
                       static_cast<float>((css.y - t.position.y) / css.y * backing.y)};
    t.position = GlfwBackend::FramebufferToScreen(fb, backing, world);
  }
  if (kind == kStart)
    touch.Start(mapped, world.input);
  else if (kind == kMove)
    touch.Move(mapped, world.input);
  else
    touch.End(mapped, world.input);
}

void WebPage::SetHidden(bool nowHidden) {
  if (nowHidden == hidden) return;
  hidden = nowHidden;
  if (hidden) {
    touch.Cancel(world.input);
    // The game saves its fleet as it pauses; the flush after it makes sure all of it is stored.
    world.SetPaused(true);
    try {
      prefs.Save();
    } catch (const std::exception& e) {
      std::cerr << "courier: the game could not be saved: " << e.what() << "\n";
    }
  } else {
    world.SetPaused(false);
  }
}

void WebPage::RunFrames(std::function<bool()> frameFunction, std::function<void()> endFunction) {
  frame = std::move(frameFunction);
  end = std::move(endFunction);
  emscripten_set_main_loop_arg(Tick, this, 0, EM_FALSE);
}

void WebPage::Tick(void* self) {
  auto* page = static_cast<WebPage*>(self);
  bool goOn = false;
  try {
    goOn = page->frame();
  } catch (const std::exception& e) {
    std::cerr << "courier: the game stopped: " << e.what() << "\n";
  }
  // Frames shown so far and when the first one was, for the page's tests and benchmarks.
  // JavaScript inside: the C++ formatter would break it.
  // clang-format off
  EM_ASM(
      {
        Module['framesShown'] = (Module['framesShown'] || 0) + 1;
        if (Module['framesShown'] === 1) Module['firstFrameMs'] = performance.now();
      });
  // clang-format on
  if (goOn) return;
  emscripten_cancel_main_loop();
  if (page->end) page->end();
}

}  // namespace engine
