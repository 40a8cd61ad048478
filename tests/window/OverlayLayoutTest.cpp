// The overlays of the courier, walker and runner scenes laid out at the screens players have
// (phones from 540x960 to 1170x2532, a 3:4 tablet and a landscape desktop window), in the states
// that matter, and judged from the laid-out rects and the font's measured text: nothing off the
// screen, every text inside its rect at no less than half its designed size, no two texts on top
// of each other, and every text at a contrast of at least 4.5:1 against what is drawn behind it
// (the layers under it over either a black or a white scene). World-space signs: their words in
// their places. No GL: only the font file is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/MemoryPrefs.h"
#include "platform/RectTransform.h"
#include "platform/ScreenFit.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "platform/World.h"
#include "platform/window/Font.h"
#include "platform/window/OverlayLook.h"
#include "shell/UIBaseManager.h"
#include "shell/UIManager.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::World;
namespace look = engine::look;
namespace colors = engine::colors;

constexpr float kFrame = 1.0f / 60;

const engine::Font& TheFont() {
  static const engine::Font font(engine::Font::FindFontFile());
  return font;
}

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{540, 960},   {720, 1280},  {1080, 1920}, {1170, 2532},
                           {1080, 2400}, {1536, 2048}, {1280, 720}};

struct Game {
  engine::MemoryPrefs prefs;
  std::unique_ptr<World> world;
  Game(const std::string& scene, Size size, const std::function<void(engine::Prefs&)>& store) {
    if (store) store(prefs);
    engine::WorldConfig c;
    c.prefs = &prefs;
    c.buildScenes = {"courier", "walker", "runner"};
    // As the runner does for --size: a landscape size holds the portrait game as a column.
    const engine::ScreenFit fit = engine::FitPortrait(size.w, size.h);
    c.screen = {fit.width, fit.height};
    world = std::make_unique<World>(c);
    const auto& scenes = world->BuildScenes();
    world->BuildScene(static_cast<int>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin()));
    Run(2 * kFrame);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world->Step(kFrame);
  }
  // A tap on the middle of a button, as a finger gives it.
  void Tap(const char* name) {
    GameObject* button = world->Find(name);
    ASSERT_NE(button, nullptr) << name;
    world->input.QueuePress(button->GetComponent<engine::RectTransform>()->GetScreenRect().Center());
    Run(kFrame);
    world->input.QueueRelease();
    Run(0.5f);
  }
  void Start() { Tap("FullscreenButton"); }
};

struct State {
  const char* name;
  const char* scene;
  std::function<void(engine::Prefs&)> store;
  std::function<void(Game&)> play;
};

// A player well into the courier game: the second road, three level-1 motors (the merge card
// shows), high levels and five-figure prices, and money for everything.
void MidGameStore(engine::Prefs& p) {
  p.SetInt("whichPath", 1);
  p.SetInt("tutControl", 8);
  p.SetInt("firstLamb", 1);
  p.SetInt("MotorsCount", 3);
  for (int i = 0; i < 3; ++i) p.SetInt("Motor" + std::to_string(i), 1);
  const char* buttons[] = {"Button1", "Button2", "Button3", "Button4"};
  const float prices[] = {12400, 98700, 45600, 250000};
  for (int b = 0; b < 4; ++b) {
    p.SetInt(std::string(buttons[b]) + "_Level", b == 3 ? 2 : 25);
    p.SetFloat(std::string(buttons[b]) + "_Money", prices[b]);
  }
  p.SetFloat("Money", 999999);
}

// Every hint of the cards shown at once, as the tutorial shows them one at a time.
void ShowCardHints(Game& g) {
  for (const char* card : {"Upgrade1", "Upgrade2", "Upgrade3", "Upgrade4"}) {
    GameObject* c = g.world->Find(card);
    if (!c) continue;
    for (engine::Transform* child : c->GetTransform().Children())
      if (child->GetGameObject().name.rfind("TapTap", 0) == 0) child->GetGameObject().SetActive(true);
  }
  g.Run(2 * kFrame);
}

const State kStates[] = {
    {"courier start", "courier", nullptr, nullptr},
    {"courier first play, nothing affordable", "courier", nullptr, [](Game& g) { g.Start(); }},
    {"courier mid-game, every card and hint", "courier", MidGameStore,
     [](Game& g) {
       g.Start();
       g.Run(1);
       ShowCardHints(g);
     }},
    {"courier at night", "courier", nullptr,
     [](Game& g) {
       g.Start();
       g.Run(31);
     }},
    {"courier settings open", "courier", nullptr,
     [](Game& g) {
       g.Start();
       g.Tap("SettingsButton");
     }},
    {"walker start", "walker", nullptr, nullptr},
    {"walker zones", "walker", nullptr,
     [](Game& g) {
       g.Start();
       g.Run(1);
     }},
    {"runner playing", "runner", nullptr,
     [](Game& g) {
       g.Start();
       g.Run(1);
     }},
    {"runner finish", "runner", nullptr,
     [](Game& g) {
       g.Start();
       g.world->FindObjectOfType<UIBaseManager>()->SuccesGame();
       g.Run(0.5f);
     }},
};

std::string PathOf(const GameObject& o) {
  std::string path = o.name;
  for (const engine::Transform* t = o.GetTransform().GetParent(); t; t = t->GetParent())
    path = t->GetGameObject().name + "/" + path;
  return path;
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.XMax() <= outer.XMax() + slack &&
         inner.YMax() <= outer.YMax() + slack;
}

float Overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.XMax(), b.XMax()) - std::max(a.x, b.x);
  const float h = std::min(a.YMax(), b.YMax()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The colours an image lays over what is under it: a raised button face has a lighter top, a
// darker bottom and a gloss; a plain image is its sprite's colour tinted by its own.
std::vector<Color> LayerColours(const World& world, const GameObject& o, const engine::Image& image, float alpha,
                                const Rect& rect) {
  Color c = world.renderSettings.sprites.Of(image.sprite).color * image.color;
  c.w *= alpha;
  const engine::Button* button = o.GetComponent<engine::Button>();
  const float screen = static_cast<float>(world.screen.width) * static_cast<float>(world.screen.height);
  if (!button || !button->IsEnabled() || rect.width * rect.height >= 0.5f * screen) return {c};
  const look::ButtonFace face = look::FaceOf(c, button->interactable && engine::GroupsAllowInteraction(o));
  Color g = look::Over({1, 1, 1, face.glossAlpha}, face.top);  // the gloss on the face's upper part
  g.w = face.top.w;
  return {face.top, face.bottom, g};
}

struct Checked {
  std::string what;
  Rect box;
  std::size_t drawn = 0;  // place in the draw order
};

Rect Intersection(const Rect& a, const Rect& b) {
  const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::min(a.XMax(), b.XMax()) - x, std::min(a.YMax(), b.YMax()) - y};
}

// Everything the overlay of `g` draws, judged as the file comment says; failures name the state,
// the screen and the object.
// Returns how many texts it judged.
std::size_t CheckOverlay(Game& g, const std::string& where) {
  World& w = *g.world;
  engine::UiSystem& ui = w.GetSystem<engine::UiSystem>();
  ui.LayoutIfNeeded();
  const Rect screen{0, 0, static_cast<float>(w.screen.width), static_cast<float>(w.screen.height)};
  const std::vector<GameObject*> order = ui.DrawOrder();
  struct Layer {
    Rect rect;
    std::vector<Color> colours;
    std::size_t drawn = 0;
    bool opaque = false;
  };
  std::vector<Layer> layers;
  std::vector<Checked> texts;
  for (std::size_t index = 0; index < order.size(); ++index) {
    GameObject* o = order[index];
    const engine::RectTransform* rt = o->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const float alpha = engine::EffectiveAlpha(*o);
    if (alpha <= 0.001f) continue;
    const Rect rect = rt->GetScreenRect();
    const std::string what = where + ": " + PathOf(*o);
    const engine::Image* image = o->GetComponent<engine::Image>();
    if (image && image->IsEnabled() && image->color.w * alpha > 0.001f) {
      EXPECT_TRUE(Inside(rect, screen, 0.5f)) << what << " is off the screen";
      layers.push_back({rect, LayerColours(w, *o, *image, alpha, rect), index, image->color.w * alpha >= 0.95f});
    }
    const engine::Text* text = o->GetComponent<engine::Text>();
    if (!text || !text->IsEnabled() || text->text.empty()) continue;
    const float scale = std::fabs(o->GetTransform().GetLossyScale().y);
    const engine::Font::Fitted fitted = TheFont().Fit(*text, rect, scale);
    EXPECT_TRUE(Inside(fitted.box, rect, 0.5f)) << what << " \"" << text->text << "\" spills out of its rect";
    EXPECT_TRUE(Inside(fitted.box, screen, 0.5f)) << what << " \"" << text->text << "\" is off the screen";
    EXPECT_GE(fitted.size, 0.5f * text->fontSize * scale)
        << what << " \"" << text->text << "\" had to shrink below half its size to fit";
    texts.push_back({what + " \"" + text->text + "\"", fitted.box, index});
    // What lies behind the words: the layers drawn before them that cover their middle, over a
    // scene as dark or as bright as it gets.
    std::vector<Color> behind = {colors::Black, colors::White};
    const glm::vec2 middle = fitted.box.Center();
    for (const Layer& l : layers) {
      if (!l.rect.Contains(middle)) continue;
      std::vector<Color> next;
      for (const Color& under : behind)
        for (const Color& c : l.colours) next.push_back(look::Over(c, under));
      behind = next;
    }
    Color ink = text->color;
    ink.w *= alpha;
    float worst = 21;
    for (const Color& b : behind) worst = std::min(worst, look::ContrastRatio(look::Over(ink, b), b));
    EXPECT_GE(worst, 4.5f) << what << " \"" << text->text << "\": contrast " << worst << ":1";
  }
  // Two texts must not share pixels, unless an opaque layer drawn between them (a card opened over
  // the screen) hides the first where they meet.
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (Overlap(texts[i].box, texts[j].box) <= 1.0f) continue;
      const Rect shared = Intersection(texts[i].box, texts[j].box);
      bool hidden = false;
      for (const Layer& l : layers)
        hidden =
            hidden || (l.opaque && l.drawn > texts[i].drawn && l.drawn <= texts[j].drawn && Inside(shared, l.rect, 0));
      EXPECT_TRUE(hidden) << texts[i].what << " overlaps " << texts[j].what;
    }
  return texts.size();
}

// A world-space sign: its words fit their rects and do not overlap; the title stands above the
// price (in the sign's own up direction).
void CheckSigns(Game& g, const std::string& where, int& signs) {
  for (engine::Canvas* c : g.world->GetSystem<engine::UiSystem>().Canvases(true)) {
    GameObject& sign = c->GetGameObject();
    if (!sign.IsActiveInHierarchy()) continue;
    std::vector<Checked> words;
    float titleY = 0, priceY = 0;
    bool title = false, price = false;
    for (engine::Transform* t : sign.GetTransform().Children()) {
      GameObject& o = t->GetGameObject();
      const engine::Text* text = o.GetComponent<engine::Text>();
      const engine::RectTransform* rt = o.GetComponent<engine::RectTransform>();
      if (!o.IsActiveInHierarchy() || !text || !rt) continue;
      const glm::vec3 at = t->GetLocalPosition();
      const Rect local = rt->GetLocalRect();
      const Rect rect{at.x + local.x, at.y + local.y, local.width, local.height};
      const engine::Font::Fitted f = TheFont().Fit(*text, rect);
      EXPECT_TRUE(Inside(f.box, rect, 0.5f)) << where << ": " << PathOf(o) << " spills out of its rect";
      if (!text->text.empty()) words.push_back({PathOf(o), f.box});
      if (o.name == "Title") title = true, titleY = f.box.y;
      if (o.name == "TextMP") price = true, priceY = f.box.YMax();
    }
    for (std::size_t i = 0; i < words.size(); ++i)
      for (std::size_t j = i + 1; j < words.size(); ++j)
        EXPECT_LE(Overlap(words[i].box, words[j].box), 1.0f)
            << where << ": " << words[i].what << " overlaps " << words[j].what;
    if (title && price) {
      ++signs;
      EXPECT_GE(titleY, priceY) << where << ": " << PathOf(sign) << " shows its title below its price";
    }
  }
}

TEST(OverlayLayoutTest, EveryOverlayFitsReadsAndKeepsItsTextsApartOnEveryScreen) {
  for (const State& state : kStates) {
    for (const Size& size : kSizes) {
      const std::string where =
          std::string(state.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
      Game g(state.scene, size, state.store);
      if (state.play) state.play(g);
      ASSERT_EQ(g.world->FailureCount(), 0u) << where;
      // Every state shows at least the wallet and the level, or the start and finish words.
      EXPECT_GE(CheckOverlay(g, where), 2u) << where << ": the overlay draws almost nothing";
      int signs = 0;
      CheckSigns(g, where, signs);
      if (std::string(state.name) == "walker zones") {
        EXPECT_EQ(signs, 3) << where << ": the three zones' signs";
      }
    }
  }
}

}  // namespace
