// A GoogleTest fixture for in-process renders: one hidden 64x64 window and its renderer for the
// whole suite (GLFW allows one context at a time), and a skip when there is no display.
// Test-only; header-only.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/window/GlfwBackend.h"
#include "platform/window/Renderer.h"

namespace testsupport {

inline bool HaveDisplay() { return engine::GlfwBackend::NoDisplayReason().empty(); }

class OffscreenRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveDisplay()) return;
    engine::WindowOptions windowOptions;
    windowOptions.visible = false;
    windowOptions.width = windowOptions.height = 64;
    backend = std::make_unique<engine::GlfwBackend>(windowOptions);
    renderer = std::make_unique<engine::Renderer>(backend->GlslVersionLine());
  }
  static void TearDownTestSuite() {
    renderer.reset();
    backend.reset();
  }
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run -a";
  }

  static inline std::unique_ptr<engine::GlfwBackend> backend;
  static inline std::unique_ptr<engine::Renderer> renderer;
};

}  // namespace testsupport
