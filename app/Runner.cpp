// The runner of `courier`: reads the options, parses the whole script, opens the store and the
// services, builds the first scene and drives the frame loop: from the script (headless, and for
// --screenshot), or from the window's real frame time (platform/window, when the build has it).
// Exit codes: 0 done, 1 the run could not start, 2 bad option, bad script line or failed command.
#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/BuildList.h"
#include "app/Options.h"
#include "app/Script.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Autosave.h"
#include "platform/Button.h"
#include "platform/Haptics.h"
#include "platform/MemoryPrefs.h"
#include "platform/QuitSignals.h"
#include "platform/RectTransform.h"
#include "platform/ScreenFit.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/LocalStorage.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPrefs.h"
#else
#include "platform/SqlitePrefs.h"
#endif
#include "platform/StateDump.h"
#include "platform/UiSystem.h"
#include "platform/World.h"
#include "shell/SoundManager.h"

#if defined(COURIER_HAS_AUDIO)
#include "platform/audio/OpenAlAudio.h"
#endif
#include "shell/SavedKeys.h"

#if defined(COURIER_HAS_WINDOW)
#include "platform/window/GlfwBackend.h"
#include "platform/window/Renderer.h"
#include "platform/window/Screenshot.h"
#endif

namespace courier {

namespace {

#if defined(COURIER_HAS_WINDOW)
constexpr bool kHasWindowFrontEnd = true;
// The window, its GL context and the renderer; opened before the store and the scene, so that a
// missing display stops the run before anything is touched.
struct FrontEnd {
  std::unique_ptr<engine::GlfwBackend> backend;
  std::unique_ptr<engine::Renderer> renderer;
#if defined(__EMSCRIPTEN__)
  std::unique_ptr<engine::WebPage> page;
#endif
};
#else
// Built without GLFW and GL: `courier` runs headless only.
constexpr bool kHasWindowFrontEnd = false;
struct FrontEnd {};
#endif

// A real frame longer than this (a stall, a breakpoint, a dragged window) steps only this much,
// so the game does not jump.
constexpr double kMaxFrameSeconds = 0.1;

constexpr int kExitOk = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;
// The browser build's window loop goes on after RunMain returns: the page calls each frame.
constexpr int kGoesOnInBrowser = -1;

#if defined(__EMSCRIPTEN__)
// The store is one localStorage value; --prefs names its key.
constexpr const char* kPageStoreKey = "courier-fleet";
constexpr const char* kPageFontPath = "/fonts/DejaVuSans-Bold.ttf";  // embedded by the build
using DeviceHaptics = engine::WebHaptics;
#else
using DeviceHaptics = engine::RecordingHaptics;
#endif

// Something the run needs (a file, the store, a scene) is not there; exit code 1.
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A script larger than this is not a script (or is /dev/zero); reading it would take all memory.
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

// Reads at most kMaxScriptBytes of `in`; an OptionError names `name` when there is more.
std::string ReadScriptText(std::istream& in, const std::string& name) {
  std::string text;
  char buffer[1 << 16];
  while (in) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes)
      throw OptionError("--script: " + name + " is larger than 64 MiB, which no script is; pass a script file");
  }
  return text;
}

// The real clock of the autosave: monotonic, in seconds.
double RealSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::string PathOf(const engine::GameObject& o) {
  std::string path = o.name;
  for (const engine::Transform* t = o.GetTransform().GetParent(); t; t = t->GetParent())
    path = t->GetGameObject().name + "/" + path;
  return path;
}

std::string PurposeOf(const std::string& scene, bool& registered) {
  for (const auto& [name, purpose] : engine::World::RegisteredScenes())
    if (name == scene) {
      registered = true;
      return purpose;
    }
  registered = false;
  return {};
}

int SceneIndex(const Options& o, const std::vector<std::string>& scenes) {
  if (scenes.empty()) throw StartError("the build list is empty; add a scene to app/BuildList.cpp");
  // Without --scene the courier game starts (or the first scene, in a build without it).
  const auto game = std::find(scenes.begin(), scenes.end(), "courier");
  int index = game != scenes.end() ? static_cast<int>(game - scenes.begin()) : 0;
  if (!o.scene.empty()) {
    index = -1;
    for (std::size_t i = 0; i < scenes.size(); ++i)
      if (scenes[i] == o.scene) index = static_cast<int>(i);
    if (index < 0)
      throw OptionError("--scene: no scene " + Quoted(o.scene) + " in the build; the scenes are: " + JoinNames(scenes));
  }
  bool registered = false;
  PurposeOf(scenes.at(static_cast<std::size_t>(index)), registered);
  if (!registered)
    throw StartError("scene " + Quoted(scenes.at(static_cast<std::size_t>(index))) +
                     " is in the build list but no builder registered it; link its scenes/*.cpp");
  return index;
}

Script LoadScript(const Options& o) {
  if (!o.ScriptFromStdin() && !o.script) return Script{"<none>", {}};
  std::string text;
  std::string name;
  if (o.ScriptFromStdin()) {
    name = "<stdin>";
    text = ReadScriptText(std::cin, "standard input");
  } else {
    name = *o.script;
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec))
      throw OptionError("--script: " + Quoted(name) + " is a folder; pass a script file");
    std::ifstream in(name, std::ios::binary);
    if (!in) throw OptionError("--script: cannot read " + Quoted(name) + "; check the path");
    text = ReadScriptText(in, Quoted(name));
  }
  return ParseScript(text, name);
}

// Everything one run owns. Members are declared so that the world goes before its services.
class Run {
 public:
  Run(const Options& options, Script script, FrontEnd& frontEnd)
      : options(options), script(std::move(script)), frontEnd(frontEnd), autosave(options.autosaveSeconds) {
    autosave.log = [](const std::string& line) { std::cerr << "courier: " << line << "\n"; };
  }

  int Execute(int sceneIndex) {
    OpenServices();
    CheckStoredValues();
    engine::WorldConfig config;
    config.seed = options.seed;
    // The game is portrait: a landscape --size holds it as a centred column (ScreenFit).
    const engine::ScreenFit fit = engine::FitPortrait(options.width, options.height);
    config.screen = {fit.width, fit.height};
    config.prefs = prefs.get();
    config.haptics = &haptics;
    config.audio = sound.get();
    config.analytics = tee ? static_cast<engine::AnalyticsSink*>(tee.get()) : &recording;
    config.buildScenes = BuildScenes();
    world = std::make_unique<engine::World>(std::move(config));
    // Sounds are made before the scene is, so the first frame's sounds are ready.
    SoundManager::Prepare(*world);
    if (options.debugFailures)
      world->failureLog = [](const std::string& message) { std::cerr << "courier: failure: " << message << "\n"; };
    try {
      world->BuildScene(sceneIndex);
    } catch (const std::exception& e) {
      throw StartError("scene " + Quoted(world->BuildScenes().at(static_cast<std::size_t>(sceneIndex))) +
                       " could not be built: " + e.what());
    }

    // From here on a quit signal ends the run the normal way, with its save.
    engine::QuitSignals::Install();
    for (const Command& c : script.commands) {
      if (QuitSignalled()) break;
      RunCommand(c);
      autosave.Tick(*world, RealSeconds());
      if (world->HasQuit()) break;
    }
    if (options.OpensWindow() && !world->HasQuit()) return WindowLoop();
    if (options.seconds && !world->HasQuit()) {
      // Game time is frames × step, so the target is a frame count; a paused world cannot get there.
      const std::int64_t target = FramesFor(*options.seconds);
      while (world->time.frameCount < target && !world->IsPaused() && !world->HasQuit()) Frame();
    }
    if (options.screenshot && !world->HasQuit()) TakeScreenshot(*options.screenshot);
    QuitAndSave();
    std::cout.flush();
    return kExitOk;
  }

 private:
  // The interactive loop: the desktop calls PlayFrame until it says the run is over; a browser
  // calls it once per display frame instead (the page owns the loop there).
  // Closing the window, `quit` in the game or --seconds of game time end it.
  int WindowLoop() {
#if defined(COURIER_HAS_WINDOW)
    engine::GlfwBackend& backend = *frontEnd.backend;
    backend.Attach(world.get());
    clock = FrameClock{backend.Time(), backend.Time(), 0};
#if defined(__EMSCRIPTEN__)
    frontEnd.page = std::make_unique<engine::WebPage>(*world, *prefs);
    frontEnd.page->RunFrames([this] { return PlayFrame(); }, [this] { EndWindow(); });
    return kGoesOnInBrowser;
#endif
    try {
      while (PlayFrame()) {
      }
    } catch (...) {
      // The drawing failed (the GL driver gave up): keep what the player has got before leaving.
      backend.Attach(nullptr);
      try {
        world->Quit();
      } catch (const std::exception&) {
        // The failure that ends the run is the drawing's; the save's is reported below it.
      }
      throw;
    }
    return EndWindow();
#else
    throw StartError("this build has no window front end");
#endif
  }

#if defined(COURIER_HAS_WINDOW)
 public:
  // One frame of play in real time: the window's events queue their input (or pause and resume
  // the world), the game steps by the real time since the last frame, and the picture is drawn
  // and shown. False once the run is over: the window closed, the game quit or --seconds passed.
  bool PlayFrame() {
    engine::GlfwBackend& backend = *frontEnd.backend;
    if (backend.ShouldClose() || world->HasQuit()) return false;
    backend.PollEvents();
    if (QuitSignalled()) return false;
    autosave.Tick(*world, RealSeconds());
    if (backend.IsIconified()) {
      // Nothing to show; sleep until something happens instead of spinning.
      backend.WaitEvents(0.25);
      clock.last = backend.Time();
      return true;
    }
    const glm::ivec2 fb = backend.FramebufferSize();
    FitScreenTo(fb.x, fb.y, PageInsets());
    const double now = backend.Time();
    const double dt = std::clamp(now - clock.last, 0.0, kMaxFrameSeconds);
    clock.last = now;
    world->Step(static_cast<float>(dt));
    frontEnd.renderer->Render(*world, fb.x, fb.y);
    backend.SwapBuffers();
    ++clock.frames;
    return !(options.seconds && world->time.time >= *options.seconds);
  }

  // A phone's notch and home bar, where the front end knows them (the browser's safe-area insets).
  engine::Insets PageInsets() const {
#if defined(__EMSCRIPTEN__)
    if (frontEnd.page) return frontEnd.page->SafeInsets();
#endif
    return {};
  }

  // After the last frame: the figures --seconds asks for, then quit (the store is flushed).
  int EndWindow() {
    engine::GlfwBackend& backend = *frontEnd.backend;
    backend.Attach(nullptr);
    if (options.seconds) {
      const double wall = backend.Time() - clock.started;
      const glm::ivec2 fb = backend.FramebufferSize();
      std::cerr << "courier: window: " << clock.frames << " frames in " << wall << " s ("
                << (wall > 0 ? static_cast<double>(clock.frames) / wall : 0.0) << " frames per second) at " << fb.x
                << "x" << fb.y << " framebuffer pixels (game screen " << world->screen.width << "x"
                << world->screen.height << "), OpenGL " << backend.Description() << "\n";
    }
    QuitAndSave();
    std::cout.flush();
    return kExitOk;
  }

 private:
  struct FrameClock {
    double started = 0, last = 0;  // wall-clock seconds of the backend
    std::int64_t frames = 0;
  };
  FrameClock clock;
#endif

  // The game's screen follows the window's framebuffer: the overlay is laid out for the pixels the
  // player sees (a landscape window shows the portrait column between bars).
  void FitScreenTo(int width, int height, engine::Insets insets = {}) {
    const engine::ScreenFit fit = engine::FitPortrait(width, height, insets);
    world->screen = {fit.width, fit.height};
    world->GetSystem<engine::UiSystem>().SetSafeArea(fit.safe);
  }

  // Draws the world as it is now into an offscreen image of --size and writes it as a PNG.
  void TakeScreenshot(const std::string& path) {
#if defined(COURIER_HAS_WINDOW)
    const std::vector<std::uint8_t> pixels = frontEnd.renderer->RenderToPixels(*world, options.width, options.height);
    try {
      engine::Screenshot::WritePng(path, options.width, options.height, pixels);
    } catch (const std::exception& e) {
      throw StartError(std::string("--screenshot: ") + e.what());
    }
#else
    (void)path;
    throw StartError("this build has no window front end to draw a screenshot with");
#endif
  }

  void OpenServices() {
    // A player in a window hears the game; a headless run or a screenshot only records its sounds.
#if defined(COURIER_HAS_AUDIO)
    if (options.OpensWindow()) speaker = std::make_unique<engine::OpenAlAudio>(nullptr, &std::cerr);
#endif
    sound = std::make_unique<engine::RecordingAudio>(speaker.get());
    if (options.memoryPrefs) {
      prefs = std::make_unique<engine::MemoryPrefs>();
    } else {
#if defined(__EMSCRIPTEN__)
      auto page = std::make_unique<engine::WebPrefs>(pageStorage, options.prefsPath.value_or(kPageStoreKey));
      if (!page->Problem().empty()) std::cerr << "courier: " << page->Problem() << "\n";
      prefs = std::move(page);
#else
      std::string path;
      try {
        path = options.prefsPath ? *options.prefsPath : engine::DefaultPrefsPath();
        prefs = std::make_unique<engine::SqlitePrefs>(path);
      } catch (const std::exception& e) {
        throw StartError(std::string("the preferences store is not usable: ") + e.what() +
                         " (pass --prefs PATH or --memory-prefs)");
      }
#endif
    }
    if (options.analyticsPath) {
      try {
        jsonLines = std::make_unique<engine::JsonLinesAnalytics>(*options.analyticsPath);
      } catch (const std::exception& e) {
        throw StartError(std::string("--analytics: ") + e.what());
      }
      tee = std::make_unique<engine::TeeAnalytics>(recording, *jsonLines);
    }
  }

  std::int64_t FramesFor(double seconds) const {
    return static_cast<std::int64_t>(std::ceil(seconds * options.fps - 1e-9));
  }

  void Frame() {
    world->Step(1.0f / static_cast<float>(options.fps));
    if (QuitSignalled()) return;
    autosave.Tick(*world, RealSeconds());
  }

  // True once SIGTERM, SIGINT or SIGHUP came; the world has then quit and saved.
  bool QuitSignalled() {
    if (engine::QuitSignals::Received() == 0) return false;
    if (!world->HasQuit()) QuitAndSave();
    return true;
  }

  // Values outside what the game can live with are put right before the scene reads them, and the
  // fix is stored at once, so it is reported once.
  void CheckStoredValues() {
    const std::vector<std::string> fixes = SavedKeys::CheckStoredValues(*prefs);
    for (const std::string& line : fixes) std::cerr << "courier: " << line << "\n";
    if (!fixes.empty()) prefs->TrySave();
  }

  // Quits the world (components save, the store is flushed). A flush that fails is tried once more;
  // if that fails too the run ends with exit 1, saying what was not saved and how to fix it.
  void QuitAndSave() {
    try {
      world->Quit();
      return;
    } catch (const std::exception&) {
    }
    if (prefs->TrySave()) return;
    const std::vector<std::string> keys = prefs->PendingKeys();
    std::string list;
    for (std::size_t i = 0; i < keys.size() && i < 12; ++i) list += (i ? ", " : "") + keys[i];
    if (keys.size() > 12) list += ", …";
    throw StartError("the progress of this session was not saved: " + prefs->LastSaveFailureDetail() +
                     ". Not saved: " + std::to_string(keys.size()) + " changed value(s) (" + list +
                     "); the store keeps the game as it was at its last save. Fix that and play again");
  }

  void Frames(std::int64_t n) {
    // While paused a frame advances nothing, so there is nothing to run.
    for (std::int64_t i = 0; i < n && !world->IsPaused() && !world->HasQuit(); ++i) Frame();
  }

  [[noreturn]] void Fail(const Command& c, const std::string& message) const {
    throw ScriptError(script.fileName, c.line, message);
  }

  void RunCommand(const Command& c) {
    switch (c.kind) {
      case CommandKind::Wait: Frames(FramesFor(c.seconds)); break;
      case CommandKind::Frames: Frames(c.frames); break;
      case CommandKind::Click: Click(c); break;
      case CommandKind::Press: world->input.QueuePress({c.x, c.y}); break;
      case CommandKind::Move: world->input.QueueMove({c.x, c.y}); break;
      case CommandKind::Release: world->input.QueueRelease(); break;
      case CommandKind::Tap:
        world->input.QueuePress({c.x, c.y});
        Frames(1);
        world->input.QueueRelease();
        Frames(1);
        break;
      case CommandKind::Pause: world->SetPaused(true); break;
      case CommandKind::Resume: world->SetPaused(false); break;
      case CommandKind::Quit: QuitAndSave(); break;
      case CommandKind::Dump: {
        engine::DumpOptions d;
        d.haptics = &haptics;
        d.audio = sound.get();
        d.analytics = &recording;
        // A key that is not valid UTF-8 (a hand-edited store) shows with U+FFFD instead of ending the run.
        std::cout << engine::DumpWorld(*world, d).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  << '\n';
        break;
      }
    }
  }

  engine::GameObject& FindForClick(const Command& c) const {
    if (engine::GameObject* g = world->Find(c.name)) return *g;
    // World::Find sees only active objects; look again over all of them to say why it failed.
    const bool isPath = c.name.find('/') != std::string::npos;
    for (engine::Transform* t : world->FindObjectsOfType<engine::Transform>(true)) {
      const engine::GameObject& g = t->GetGameObject();
      if (isPath ? PathOf(g) != c.name : g.name != c.name) continue;
      std::string inactive = PathOf(g);
      for (const engine::Transform* a = &g.GetTransform(); a; a = a->GetParent())
        if (!a->GetGameObject().IsActiveSelf()) inactive = PathOf(a->GetGameObject());
      Fail(c, "click: " + Quoted(PathOf(g)) + " is not active (" + Quoted(inactive) +
                  " is switched off); only active buttons can be clicked");
    }
    Fail(c, "click: no object " + Quoted(c.name) +
                " in the scene; names are case-sensitive and paths start at a root object (\"Canvas/Play\"); "
                "a dump lists the objects");
  }

  void Click(const Command& c) {
    engine::GameObject& g = FindForClick(c);
    if (!g.GetComponent<engine::Button>())
      Fail(c, "click: " + Quoted(PathOf(g)) + " has no Button; click an object that has one, or use tap X Y");
    const engine::RectTransform* rect = g.GetComponent<engine::RectTransform>();
    if (!rect)
      Fail(c, "click: " + Quoted(PathOf(g)) + " has no RectTransform, so it has no place on the screen; use tap X Y");
    // Before the first frame nothing is laid out yet: lay out what is new, and only that, so
    // overlay objects that code has placed since the last layout stay where they are.
    if (auto* ui = world->FindSystem<engine::UiSystem>()) ui->LayoutIfNeeded();
    // A real press and release at the centre: the hit test decides, so a covered or disabled
    // button is not clicked, just as a finger would not click it.
    world->input.QueuePress(rect->GetScreenRect().Center());
    Frames(1);
    world->input.QueueRelease();
    Frames(1);
  }

  const Options& options;
  Script script;
  FrontEnd& frontEnd;
#if defined(__EMSCRIPTEN__)
  engine::LocalStorage pageStorage;
#endif
  DeviceHaptics haptics;
  std::unique_ptr<engine::AudioBackend> speaker;  // the sound device, in a window
  std::unique_ptr<engine::RecordingAudio> sound;
  engine::RecordingAnalytics recording;
  std::unique_ptr<engine::JsonLinesAnalytics> jsonLines;
  std::unique_ptr<engine::TeeAnalytics> tee;
  std::unique_ptr<engine::Prefs> prefs;
  std::unique_ptr<engine::World> world;
  engine::Autosave autosave;
};

#if defined(COURIER_HAS_WINDOW)
void OpenFrontEnd(const Options& options, FrontEnd& frontEnd) {
  const std::string noDisplay = engine::GlfwBackend::NoDisplayReason();
  if (!noDisplay.empty()) {
    if (options.screenshot)
      throw StartError("--screenshot needs a display for its OpenGL context: " + noDisplay +
                       "; run it under a virtual one: xvfb-run -a courier --screenshot ... (package xvfb)");
    throw StartError(noDisplay + "; to run without a window use courier --headless (courier --help shows its options)");
  }
  engine::WindowOptions windowOptions;
  windowOptions.visible = options.OpensWindow();
  if (options.sizeGiven || options.screenshot) {
    // The offscreen image has its own framebuffer; the invisible window only carries the context.
    windowOptions.width = options.screenshot ? 64 : options.width;
    windowOptions.height = options.screenshot ? 64 : options.height;
  }
  try {
    frontEnd.backend = std::make_unique<engine::GlfwBackend>(windowOptions);
#if defined(__EMSCRIPTEN__)
    frontEnd.renderer = std::make_unique<engine::Renderer>(frontEnd.backend->GlslVersionLine(), kPageFontPath);
#else
    frontEnd.renderer = std::make_unique<engine::Renderer>(frontEnd.backend->GlslVersionLine());
#endif
  } catch (const std::exception& e) {
    frontEnd.renderer.reset();
    frontEnd.backend.reset();
    throw StartError(std::string(options.screenshot ? "--screenshot: " : "cannot open the window: ") + e.what() +
                     (options.screenshot ? "" : "; courier --headless runs without one"));
  }
}
#endif

// The runner's own output files are never the player's store or a file SQLite keeps beside it:
// a PNG or JSON lines written there would destroy the saved game.
void CheckOutputsAreNotTheStore(const Options& o) {
#if defined(__EMSCRIPTEN__)
  (void)o;  // the page keeps its store in localStorage, out of every file's way
#else
  if (o.memoryPrefs || (!o.screenshot && !o.analyticsPath)) return;
  std::string store;
  try {
    store = o.prefsPath ? *o.prefsPath : engine::DefaultPrefsPath();
  } catch (const std::exception&) {
    return;  // no store to protect; opening it reports the problem
  }
  namespace fs = std::filesystem;
  auto same = [](const std::string& a, const std::string& b) {
    std::error_code ec;
    // Existing files: hard links and symbolic links count as the same file.
    if (fs::equivalent(a, b, ec)) return true;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && pa == pb;
  };
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {{"--screenshot", &o.screenshot},
                                                                               {"--analytics", &o.analyticsPath}};
  for (const auto& [flag, target] : outputs) {
    if (!*target) continue;
    for (const char* suffix : {"", "-journal", "-wal", "-shm", ".lock"}) {
      if (same(**target, store + suffix))
        throw OptionError(std::string(flag) + ": " + Quoted(**target) +
                          (*suffix ? " is the preferences store's file " + Quoted(store + suffix)
                                   : " is the preferences store " + Quoted(store)) +
                          "; writing there would destroy the saved game; choose another file");
    }
  }
#endif
}

int ListScenes() {
  const std::vector<std::string> scenes = BuildScenes();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    bool registered = false;
    const std::string purpose = PurposeOf(scenes[i], registered);
    std::cout << i << "  " << scenes[i] << "  " << (registered ? purpose : "(not registered in this build)") << "\n";
  }
  return kExitOk;
}

}  // namespace

int RunMain(int argc, char** argv) {
  try {
    auto ownedOptions =
        std::make_unique<const Options>(ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)));
    const Options& options = *ownedOptions;
    if (options.help) {
      std::cout << HelpText();
      return kExitOk;
    }
    if (options.listScenes) return ListScenes();
    if (!options.headless && !kHasWindowFrontEnd) {
      if (options.screenshot) {
        std::cerr << "courier: --screenshot needs the window front end, which this build lacks; install its packages "
                     "(scripts/deps.sh window) and build again\n";
        return kExitUsage;
      }
      std::cerr << "courier: this build has no window front end yet; run it with --headless\n";
      return kExitUsage;
    }
    CheckOutputsAreNotTheStore(options);
    const int sceneIndex = SceneIndex(options, BuildScenes());
    // The whole script is read and checked before the store is opened or a frame runs.
    Script script = LoadScript(options);
    auto frontEnd = std::make_unique<FrontEnd>();
#if defined(COURIER_HAS_WINDOW)
    if (options.OpensWindow() || options.screenshot) OpenFrontEnd(options, *frontEnd);
#endif
    auto run = std::make_unique<Run>(options, std::move(script), *frontEnd);
    const int code = run->Execute(sceneIndex);
    if (code == kGoesOnInBrowser) {
      // The page's frame loop runs this game from now on, for as long as the page lives.
      (void)ownedOptions.release();
      (void)frontEnd.release();
      (void)run.release();
      return kExitOk;
    }
    return code;
  } catch (const OptionError& e) {
    std::cerr << "courier: " << e.what() << "\n";
    return kExitUsage;
  } catch (const ScriptError& e) {
    // No Quit and no Save on this path: the store stays as it was at its last flush.
    std::cout.flush();
    std::cerr << "courier: " << e.what() << "\n";
    return kExitUsage;
  } catch (const StartError& e) {
    std::cerr << "courier: " << e.what() << "\n";
    return kExitCannotStart;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "courier: the run stopped: " << e.what() << "\n";
    return kExitCannotStart;
  }
}

}  // namespace courier
