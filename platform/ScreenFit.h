// ScreenFit: where the portrait game's screen sits in a framebuffer of any shape, and which part of
// it is safe from notches and rounded corners. The game is portrait: a framebuffer wider than
// kWidestPortrait (a tablet's 3:4) shows the game as a centred column with bars at the sides; a
// narrower one (every phone) is the game's screen whole. Pure arithmetic: every front end (the
// window, screenshots, the browser) asks it, and headless runs use it for --size.
#pragma once

namespace engine {

// Pixels kept clear along each edge (a phone's notch, home bar, rounded corners).
struct Insets {
  float left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

inline constexpr float kWidestPortrait = 3.0f / 4.0f;

struct ScreenFit {
  int x = 0, y = 0;           // the game's lower-left corner in the framebuffer, pixels
  int width = 1, height = 1;  // the game's screen, pixels
  Insets safe;                // the framebuffer's insets, as they fall on the game's screen
};

// The game's screen inside a `framebufferWidth` x `framebufferHeight` framebuffer whose safe area
// leaves `insets` free. Sizes below 1 count as 1.
ScreenFit FitPortrait(int framebufferWidth, int framebufferHeight, Insets insets = {},
                      float widestAspect = kWidestPortrait);

}  // namespace engine
