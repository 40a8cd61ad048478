// The overlays of the courier, walker and runner scenes laid out at the screens players have
// (phones from 540x960 to 1170x2532, a 3:4 tablet and a landscape desktop window), in the states
// that matter, and judged from the laid-out rects and the font's measured text: nothing off the
// screen (nor, on a phone with a notch, outside its safe area), every text inside its rect at no
// less than half its designed size, no two texts on top of each other, and every text at a
// contrast of at least 4.5:1 against whatever lies under any point of its box: the pieces the
// renderer draws there (OverlayLook: a button's base, face, rim and gloss, rounded corners, a fill
// bar's cut) in their order, over a scene of any brightness, and under whatever is drawn over the
// text. World-space signs: their words in their places. No GL: only the font file is needed.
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
#include "scenes/SceneKit.h"
#include "shell/UIBaseManager.h"
#include "shell/UIManager.h"
#include "walker/BuyNewArea.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::World;
namespace look = engine::look;

constexpr float kFrame = 1.0f / 60;

const engine::Font& TheFont() {
  static const engine::Font font(engine::Font::FindFontFile());
  return font;
}

struct Size {
  int w, h;
  engine::Insets safe{};  // a notch above and a home bar below, pixels
};
constexpr Size kSizes[] = {
    {540, 960},   {720, 1280}, {1080, 1920}, {1170, 2532, {0, 0, 141, 102}}, {1080, 2400, {0, 0, 110, 0}},
    {1536, 2048}, {1280, 720}};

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
    world->GetSystem<engine::UiSystem>().SetSafeArea(size.safe);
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
    {"courier mid-game at night, every card and hint", "courier", MidGameStore,
     [](Game& g) {
       g.Start();
       g.Run(31);
       ShowCardHints(g);
     }},
    {"courier mid-game, money for two cards of four", "courier",
     [](engine::Prefs& p) {
       MidGameStore(p);
       p.SetFloat("Money", 50000);
     },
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
    {"walker at a zone it cannot pay for", "walker", nullptr,
     [](Game& g) {
       g.Start();
       g.Run(1);
       g.world->Find("ParkZone")->GetComponentChecked<BuyNewArea>().UnlockNewArea();
       g.Run(0.2f);
       EXPECT_TRUE(g.world->Find("ParkZone")->Child("Canvas/NotEnough").IsActiveInHierarchy());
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

// One piece the overlay draws (OverlayLook), with the place of its object in the draw order.
struct Layer {
  look::Piece piece;
  std::size_t drawn = 0;
  std::string what;
  bool backdrop = false;  // half the screen or more: a dimming layer over the screen behind a panel
};

// The pieces of an image as the renderer draws them (nothing pressed).
look::Pieces PiecesOf(const World& world, const GameObject& o, const engine::Image& image, float alpha,
                      const Rect& rect) {
  return look::PiecesOf(look::LookOfImage(world, o, image, rect, alpha));
}

struct Checked {
  std::string what;
  Rect box;
  Color ink;
  std::size_t drawn = 0;  // place in the draw order
};

Rect Intersection(const Rect& a, const Rect& b) {
  const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::min(a.XMax(), b.XMax()) - x, std::min(a.YMax(), b.YMax()) - y};
}

// Points that sample `box` finely enough to meet every piece that overlaps it: a grid, plus both
// sides of every edge, corner and cut of those pieces, so a thin strip or a corner is never
// stepped over.
std::vector<glm::vec2> Samples(const Rect& box, const std::vector<const Layer*>& near) {
  std::vector<float> xs, ys;
  const auto grid = [](std::vector<float>& out, float from, float size) {
    const int n = std::clamp(static_cast<int>(size / 3), 2, 40);
    for (int i = 0; i < n; ++i) out.push_back(from + size * (static_cast<float>(i) + 0.5f) / static_cast<float>(n));
    out.push_back(from + 0.01f);
    out.push_back(from + size - 0.01f);
  };
  grid(xs, box.x, box.width);
  grid(ys, box.y, box.height);
  const auto edge = [](std::vector<float>& out, float at) {
    out.push_back(at - 0.25f);
    out.push_back(at + 0.25f);
  };
  for (const Layer* l : near) {
    const look::Piece& p = l->piece;
    const float inset[] = {0, p.radius, p.border, p.radius + p.border};
    for (float d : inset) {
      edge(xs, p.rect.x + d), edge(xs, p.rect.XMax() - d);
      edge(ys, p.rect.y + d), edge(ys, p.rect.YMax() - d);
    }
    edge(xs, p.rect.Center().x + p.clipX);
  }
  const auto keep = [](std::vector<float>& v, float from, float to) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](float t) { return t <= from || t >= to; }), v.end());
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  keep(xs, box.x, box.XMax());
  keep(ys, box.y, box.YMax());
  std::vector<glm::vec2> out;
  for (float y : ys)
    for (float x : xs) out.push_back({x, y});
  return out;
}

std::vector<const Layer*> Near(const std::vector<Layer>& layers, const Rect& box) {
  std::vector<const Layer*> out;
  for (const Layer& l : layers)
    if (Overlap(l.piece.rect, box) > 0) out.push_back(&l);
  return out;
}

// What a point of the screen shows as an affine function of the scene's colour S behind the
// overlay: a * S + b, for the pieces in `near` drawn from `after` (exclusive) to `upTo`.
struct Stack {
  float a = 1;
  glm::vec3 b{0.0f};
  const Layer* top = nullptr;  // the last piece that covers the point
  bool dimmed = false;         // a backdrop covers it
  void Add(const Layer& l, glm::vec2 p) {
    const Color c = look::ColourAt(l.piece, p);
    if (c.w <= 0.001f) return;
    dimmed = dimmed || l.backdrop;
    b = b * (1 - c.w) + glm::vec3(c) * c.w;
    a *= 1 - c.w;
    top = &l;
  }
};

// The worst contrast of a text's ink against what lies under any point of its box, over a scene
// of any brightness; what is drawn over the text later (a hint's bubble) lies over both. Points
// that an opaque piece drawn later hides do not count, nor do those under a backdrop drawn later:
// that screen is dimmed behind the one the player reads now (a panel, the start). `where` says which point was worst.
float WorstContrast(const std::vector<Layer>& layers, const Checked& text, std::string& where) {
  const std::vector<const Layer*> near = Near(layers, text.box);
  float worst = 21;
  for (const glm::vec2 p : Samples(text.box, near)) {
    Stack under, over;
    for (const Layer* l : near) (l->drawn <= text.drawn ? under : over).Add(*l, p);
    if (over.a < 0.05f || over.dimmed) continue;
    for (int step = 0; step <= (under.a > 0.0001f ? 20 : 0); ++step) {
      const float scene = static_cast<float>(step) / 20;
      const glm::vec3 behind = under.b + under.a * glm::vec3(scene);
      const glm::vec3 inked = glm::mix(behind, glm::vec3(text.ink), text.ink.w);
      const Color seenBehind{over.b + over.a * behind, 1}, seenInk{over.b + over.a * inked, 1};
      const float ratio = look::ContrastRatio(seenInk, seenBehind);
      if (ratio < worst) {
        worst = ratio;
        where = "at (" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) +
                ") over " + (under.top ? under.top->what : std::string("the scene")) +
                (under.a > 0.0001f ? " and a scene of brightness " + std::to_string(scene) : std::string()) +
                (over.top ? ", under " + over.top->what : std::string());
      }
    }
  }
  return worst;
}

// Whether every point of `area` is hidden by an opaque piece drawn after `from` and up to `to`.
bool HiddenBetween(const std::vector<Layer>& layers, const Rect& area, std::size_t from, std::size_t to) {
  const std::vector<const Layer*> near = Near(layers, area);
  for (const glm::vec2 p : Samples(area, near)) {
    Stack between;
    for (const Layer* l : near)
      if (l->drawn > from && l->drawn <= to) between.Add(*l, p);
    if (between.a > 0.05f) return false;
  }
  return true;
}

// What the judge of an overlay found: how many texts it judged and every fault, each naming the
// state, the screen and the object.
struct Verdict {
  std::size_t texts = 0;
  std::vector<std::string> faults;
};

// Everything the overlay of `w` draws, judged as the file comment says.
Verdict CheckOverlay(World& w, const std::string& where) {
  Verdict verdict;
  const auto fault = [&verdict](bool ok, const std::string& what) {
    if (!ok) verdict.faults.push_back(what);
  };
  engine::UiSystem& ui = w.GetSystem<engine::UiSystem>();
  ui.LayoutIfNeeded();
  const Rect screen{0, 0, static_cast<float>(w.screen.width), static_cast<float>(w.screen.height)};
  const Rect safe = ui.SafeRect();
  const auto backdrop = [&screen](const Rect& r) { return r.width * r.height >= 0.5f * screen.width * screen.height; };
  const std::vector<GameObject*> order = ui.DrawOrder();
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
      const look::Pieces pieces = PiecesOf(w, *o, *image, alpha, rect);
      for (int i = 0; i < pieces.count; ++i) {
        const look::Piece& p = pieces.piece[static_cast<std::size_t>(i)];
        fault(Inside(p.rect, screen, 0.5f), what + " is off the screen");
        layers.push_back({p, index, PathOf(*o), backdrop(rect)});
      }
      const engine::Button* button = o->GetComponent<engine::Button>();
      if (button && button->IsEnabled() && !backdrop(rect))
        fault(Inside(rect, safe, 0.5f), what + " is outside the safe area");
    }
    const engine::Text* text = o->GetComponent<engine::Text>();
    if (!text || !text->IsEnabled() || text->text.empty()) continue;
    const float scale = std::fabs(o->GetTransform().GetLossyScale().y);
    const engine::Font::Fitted fitted = TheFont().Fit(*text, rect, scale);
    const std::string named = what + " \"" + text->text + "\"";
    fault(Inside(fitted.box, rect, 0.5f), named + " spills out of its rect");
    fault(Inside(fitted.box, screen, 0.5f), named + " is off the screen");
    fault(Inside(fitted.box, safe, 0.5f), named + " is outside the safe area");
    fault(fitted.size >= 0.5f * text->fontSize * scale, named + " had to shrink below half its size to fit");
    Color ink = text->color;
    ink.w *= alpha;
    texts.push_back({named, fitted.box, ink, index});
  }
  for (const Checked& t : texts) {
    std::string worstAt;
    const float worst = WorstContrast(layers, t, worstAt);
    fault(worst >= 4.5f, t.what + ": contrast " + std::to_string(worst) + ":1 " + worstAt);
  }
  // Two texts must not share pixels, unless opaque pieces drawn between them (a card opened over
  // the screen) hide the first where they meet.
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (Overlap(texts[i].box, texts[j].box) <= 1.0f) continue;
      fault(HiddenBetween(layers, Intersection(texts[i].box, texts[j].box), texts[i].drawn, texts[j].drawn),
            texts[i].what + " overlaps " + texts[j].what);
    }
  verdict.texts = texts.size();
  return verdict;
}

// A world-space sign: its words fit their rects, do not overlap, and read at 4.5:1 against the
// sign's boards and bars under them (drawn as a plain image is, parents first) over any scene; the
// title stands above the price (in the sign's own up direction).
void CheckSigns(Game& g, const std::string& where, int& signs) {
  for (engine::Canvas* c : g.world->GetSystem<engine::UiSystem>().Canvases(true)) {
    GameObject& sign = c->GetGameObject();
    if (!sign.IsActiveInHierarchy()) continue;
    std::vector<Checked> words;
    std::vector<Layer> layers;
    float titleY = 0, priceY = 0;
    bool title = false, price = false;
    // In the sign's own units: each piece's rect at its local position.
    const auto addImage = [&](const GameObject& o, const Rect& rect, std::size_t drawn) {
      const engine::Image* image = o.GetComponent<engine::Image>();
      if (!image || !image->IsEnabled()) return;
      // As a world canvas draws it: a plain image, with no screen-sized corners in the world.
      look::ImageLook in = look::LookOfImage(*g.world, o, *image, rect, engine::EffectiveAlpha(o));
      in.button = false;
      in.screen = glm::vec2(1e9f);
      const look::Pieces pieces = look::PiecesOf(in);
      for (int i = 0; i < pieces.count; ++i)
        layers.push_back({pieces.piece[static_cast<std::size_t>(i)], drawn, PathOf(o)});
    };
    if (const engine::RectTransform* rt = sign.GetComponent<engine::RectTransform>())
      addImage(sign, rt->GetLocalRect(), 0);
    std::size_t drawn = 0;
    for (engine::Transform* t : sign.GetTransform().Children()) {
      GameObject& o = t->GetGameObject();
      const engine::RectTransform* rt = o.GetComponent<engine::RectTransform>();
      if (!o.IsActiveInHierarchy() || !rt) continue;
      ++drawn;
      const glm::vec3 at = t->GetLocalPosition();
      const Rect local = rt->GetLocalRect();
      const Rect rect{at.x + local.x, at.y + local.y, local.width, local.height};
      addImage(o, rect, drawn);
      const engine::Text* text = o.GetComponent<engine::Text>();
      if (!text || !text->IsEnabled()) continue;
      const engine::Font::Fitted f = TheFont().Fit(*text, rect);
      EXPECT_TRUE(Inside(f.box, rect, 0.5f)) << where << ": " << PathOf(o) << " spills out of its rect";
      Color ink = text->color;
      ink.w *= engine::EffectiveAlpha(o);
      if (!text->text.empty()) words.push_back({PathOf(o) + " \"" + text->text + "\"", f.box, ink, drawn});
      if (o.name == "Title") title = true, titleY = f.box.y;
      if (o.name == "TextMP") price = true, priceY = f.box.YMax();
    }
    for (const Checked& word : words) {
      std::string worstAt;
      const float worst = WorstContrast(layers, word, worstAt);
      EXPECT_GE(worst, 4.5f) << where << ": " << word.what << ": contrast " << worst << ":1 " << worstAt;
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

// The judge itself, on small overlays whose faults lie away from the middles of the texts: a
// label partly off its card, words in a pill's rounded end, a bubble over part of a label, and
// two labels on top of each other with and without a panel opened between them.
TEST(OverlayLayoutTest, TheJudgeSeesWhatLiesUnderEveryPartOfATextsBox) {
  namespace kit = scenes::kit;
  using engine::TextAlignment;
  const Color dark{0.08f, 0.09f, 0.14f, 1};
  struct Case {
    const char* name;
    std::function<void(World&, GameObject& canvas)> build;
    const char* fault;  // a word of the one fault the judge must find; empty: none
  };
  const auto card = [&dark](World& w, GameObject& canvas, const char* sprite, float height = 200) -> GameObject& {
    return kit::Picture(w, "Card", canvas, kit::kCentre, {0, 0}, {600, height}, sprite, dark).GetGameObject();
  };
  const Case cases[] = {
      {"white words inside a dark card",
       [&](World& w, GameObject& canvas) {
         kit::Label(w, "Words", card(w, canvas, "Plain"), kit::kCentre, {0, 0}, {400, 90}, "READ ME", 70);
       },
       ""},
      {"words running off the card's right edge",
       [&](World& w, GameObject& canvas) {
         kit::Label(w, "Words", card(w, canvas, "Plain"), kit::kCentre, {250, 0}, {300, 90}, "READ ME", 70);
       },
       "contrast"},
      {"words reaching into a pill's round end",
       [&](World& w, GameObject& canvas) {
         kit::Label(w, "Words", card(w, canvas, "Pill", 100), kit::kStretch, {0, 0}, {0, 0}, "READ ME", 70,
                    TextAlignment::MiddleLeft);
       },
       "contrast"},
      {"a light bubble drawn over the words' end",
       [&](World& w, GameObject& canvas) {
         kit::Label(w, "Words", card(w, canvas, "Plain"), kit::kCentre, {0, 0}, {400, 90}, "READ ME", 70);
         kit::Picture(w, "Bubble", canvas, kit::kCentre, {200, 0}, {120, 120}, "Plain", {1, 1, 1, 0.8f});
       },
       "under Canvas/Bubble"},
      {"two labels on top of each other",
       [&](World& w, GameObject& canvas) {
         GameObject& c = card(w, canvas, "Plain");
         kit::Label(w, "First", c, kit::kCentre, {0, 0}, {400, 90}, "FIRST", 70);
         kit::Label(w, "Second", c, kit::kCentre, {60, 20}, {400, 90}, "SECOND", 70);
       },
       "overlaps"},
      {"a panel opened over a label, with its own",
       [&](World& w, GameObject& canvas) {
         kit::Label(w, "Below", card(w, canvas, "Plain"), kit::kCentre, {0, 0}, {400, 90}, "BELOW", 70);
         GameObject& panel =
             kit::Picture(w, "Panel", canvas, kit::kCentre, {0, 0}, {700, 300}, "Plain", dark).GetGameObject();
         kit::Label(w, "Above", panel, kit::kCentre, {0, 0}, {400, 90}, "ABOVE", 70);
       },
       ""},
  };
  for (const Case& c : cases) {
    engine::MemoryPrefs prefs;
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.screen = {1080, 1920};
    World w(config);
    w.renderSettings.sprites.Define("Pill", {engine::SpriteShape::Rounded, engine::colors::White, 0.5f});
    c.build(w, kit::OverlayCanvas(w));
    w.Step(kFrame);
    const Verdict verdict = CheckOverlay(w, c.name);
    if (std::string(c.fault).empty()) {
      EXPECT_TRUE(verdict.faults.empty()) << c.name << ": " << verdict.faults.front();
    } else {
      ASSERT_EQ(verdict.faults.size(), 1u) << c.name;
      EXPECT_NE(verdict.faults[0].find(c.fault), std::string::npos) << verdict.faults[0];
    }
  }
}

TEST(OverlayLayoutTest, EveryOverlayFitsReadsAndKeepsItsTextsApartOnEveryScreen) {
  for (const State& state : kStates) {
    for (const Size& size : kSizes) {
      const std::string where = std::string(state.name) + " at " + std::to_string(size.w) + "x" +
                                std::to_string(size.h) + (size.safe.top > 0 ? " with a notch" : "");
      Game g(state.scene, size, state.store);
      if (state.play) state.play(g);
      ASSERT_EQ(g.world->FailureCount(), 0u) << where;
      const Verdict verdict = CheckOverlay(*g.world, where);
      for (const std::string& f : verdict.faults) ADD_FAILURE() << f;
      // Every state shows at least the wallet and the level, or the start and finish words.
      EXPECT_GE(verdict.texts, 2u) << where << ": the overlay draws almost nothing";
      int signs = 0;
      CheckSigns(g, where, signs);
      if (std::string(state.name).rfind("walker", 0) == 0 && std::string(state.name) != "walker start") {
        EXPECT_EQ(signs, 3) << where << ": the three zones' signs";
      }
    }
  }
}

}  // namespace
