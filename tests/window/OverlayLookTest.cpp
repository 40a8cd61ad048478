// The pieces an overlay image is drawn as (OverlayLook): a plain image is one rounded piece cut
// by its fill; a button is a darker base, a lit face and a gloss, with round ends when short and
// card corners when tall; and the CPU form of the shader's shapes covers what the shapes cover.
#include "platform/window/OverlayLook.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

look::ImageLook On1080x1920(Rect rect, bool button) {
  look::ImageLook in;
  in.rect = rect;
  in.color = {0.9f, 0.9f, 0.92f, 1};
  in.roundness = 0.2f;
  in.button = button;
  in.screen = {1080, 1920};
  return in;
}

TEST(OverlayLookTest, APlainImageIsOnePieceCutByItsFill) {
  look::ImageLook in = On1080x1920({100, 100, 400, 40}, false);
  in.fill = 0.25f;
  const look::Pieces p = look::PiecesOf(in);
  ASSERT_EQ(p.count, 1);
  EXPECT_FLOAT_EQ(p.piece[0].radius, 8);  // 0.2 of the shorter side
  EXPECT_EQ(look::CoverageAt(p.piece[0], {150, 120}), 1.0f);
  EXPECT_EQ(look::CoverageAt(p.piece[0], {250, 120}), 0.0f) << "past the fill";
  EXPECT_EQ(look::CoverageAt(p.piece[0], {100.5f, 100.5f}), 0.0f) << "the rounded corner";
}

// Round ends on a short button; a tall card or panel keeps a plain image's corners (3 % of the
// screen's height) and a gloss no deeper than a short button's, along its top.
TEST(OverlayLookTest, ButtonsHaveRoundEndsWhenShortAndCardCornersWhenTall) {
  const struct {
    const char* name;
    Rect rect;
    float radius, glossHeight;
  } cases[] = {
      {"a short button", {0, 0, 360, 120}, 38.4f, 48},
      {"a square icon", {0, 0, 110, 110}, 35.2f, 44},
      {"an upgrade card", {0, 0, 336, 308}, 57.6f, 115.2f},
      {"a settings panel", {0, 0, 760, 820}, 57.6f, 115.2f},
  };
  for (const auto& c : cases) {
    const look::Pieces p = look::PiecesOf(On1080x1920(c.rect, true));
    ASSERT_EQ(p.count, 3) << c.name;
    const look::Piece &base = p.piece[0], &face = p.piece[1], &gloss = p.piece[2];
    EXPECT_LT(base.rect.y, face.rect.y) << c.name << ": the base shows below the face";
    EXPECT_LT(look::Brightness(base.top), look::Brightness(face.bottom)) << c.name;
    EXPECT_GT(look::Brightness(face.top), look::Brightness(face.bottom)) << c.name << ": lit from above";
    EXPECT_NEAR(face.radius, c.radius, 0.01f) << c.name;
    EXPECT_NEAR(gloss.rect.height, c.glossHeight, 0.01f) << c.name;
    EXPECT_GT(gloss.rect.y, face.rect.Center().y) << c.name << ": the gloss lies on the upper half";
    EXPECT_LT(gloss.rect.YMax(), face.rect.YMax()) << c.name;
  }
}

TEST(OverlayLookTest, TheFaceIsDarkerAlongItsRimAndTheHandAndDiscCoverTheirShapes) {
  const look::Pieces p = look::PiecesOf(On1080x1920({0, 0, 360, 120}, true));
  const look::Piece& face = p.piece[1];
  const Color middle = look::ColourAt(face, {180, 60}), rim = look::ColourAt(face, {180, 1});
  EXPECT_LT(look::Brightness(rim), look::Brightness(middle));
  look::Piece disc{{0, 0, 100, 100}, colors::White, colors::White, look::kEllipse, 0, 1e30f, 0};
  EXPECT_EQ(look::CoverageAt(disc, {50, 50}), 1.0f);
  EXPECT_EQ(look::CoverageAt(disc, {5, 5}), 0.0f);
  // The hand points up: its finger is above the palm's left half, the space beside it is clear.
  look::Piece hand{{0, 0, 100, 100}, colors::White, colors::White, look::kHand, 0, 1e30f, 0};
  EXPECT_EQ(look::CoverageAt(hand, {40, 85}), 1.0f) << "the finger";
  EXPECT_EQ(look::CoverageAt(hand, {75, 85}), 0.0f) << "beside the finger";
  EXPECT_EQ(look::CoverageAt(hand, {55, 25}), 1.0f) << "the palm";
  // A soft blob fades from its middle.
  look::Piece blob{{0, 0, 100, 100}, colors::White, colors::White, look::kBlob, 0, 1e30f, 0};
  EXPECT_GT(look::CoverageAt(blob, {50, 50}), look::CoverageAt(blob, {75, 50}));
  EXPECT_LT(look::CoverageAt(blob, {99, 50}), 0.01f);
}

}  // namespace
