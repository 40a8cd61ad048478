// World: owns the scene objects of a run, the frame loop, time, the random source, input, the
// screen and the outside services. One World runs at a time; World::Current() is it.
// The frame order and lifecycle rules are written down in platform/Engine.h.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/DestroyQueue.h"
#include "platform/FindCache.h"
#include "platform/GameObject.h"
#include "platform/HookLists.h"
#include "platform/Input.h"
#include "platform/List.h"
#include "platform/Ref.h"
#include "platform/RenderSettings.h"
#include "platform/Routine.h"
#include "platform/RoutineScheduler.h"
#include "platform/SceneRegistry.h"

namespace engine {

class Prefs;
class HapticsBackend;
class AudioBackend;
class Audio;
class AnalyticsSink;
class Random;

struct TimeState {
  float deltaTime = 0;           // this frame's step (the physics step inside FixedUpdate)
  double time = 0;               // game time at the start of this frame, seconds
  float fixedDeltaTime = 0.02f;  // the physics step
  double fixedTime = 0;          // game time of the last physics step
  std::int64_t frameCount = 0;   // frames started so far; the first frame is 1
  bool inFixedStep = false;
  float Time() const { return static_cast<float>(time); }
};

struct ScreenState {
  int width = 1080;
  int height = 1920;
};

// Phases in which engine systems (tweens, triggers, the UI) run; see Engine.h for their place.
enum class Phase : std::uint8_t { Input, AfterFixedStep, Tweens, Count };

class World;
class System {
 public:
  virtual ~System() = default;
  virtual void Run(World& world, Phase phase) = 0;
};

struct WorldConfig {
  std::uint64_t seed = 1;
  ScreenState screen;
  // Not owned; when empty the world makes an in-memory store / recording services of its own.
  Prefs* prefs = nullptr;
  HapticsBackend* haptics = nullptr;
  AudioBackend* audio = nullptr;
  AnalyticsSink* analytics = nullptr;
  // Scene names in build order; index 0 is the first scene of the build.
  std::vector<std::string> buildScenes;
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that is running; throws when there is none (class-wide game calls need one).
  static World& Current();
  static World* CurrentOrNull() { return current; }

  // --- objects -------------------------------------------------------------------------------
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // An inert template (what other engines call a prefab): clone it to put a copy in the scene.
  GameObject& CreateTemplate(std::string name, Transform* parent = nullptr);
  // Deep clone of an object's hierarchy with all components. Handles inside the copy that point
  // into the original hierarchy are pointed at the copies. The root's name gets "(Clone)".
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                          Transform* parent = nullptr);
  // Destroys at the end of this frame, or once `delay` seconds of game time have passed.
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component, float delay = 0);
  void Destroy(Ref<GameObject> object, float delay = 0);
  // Destroys at once, calling OnDisable/OnDestroy; meant for tools and tests, not game callbacks.
  // Called from a callback anyway, handles go empty at once but the memory waits for the frame's end.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  // Lookups over live, active objects (templates never match).
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  List<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  List<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Root objects of the scene in creation order (templates excluded unless asked).
  std::vector<GameObject*> RootObjects(bool includeTemplates = false) const;
  std::size_t ObjectCount() const { return objects.size(); }

  // --- the frame loop ---------------------------------------------------------------------------
  // Runs one frame of `dt` seconds (see Engine.h for what happens in it). Does nothing while paused.
  void Step(float dt);
  // Pausing also suspends the sound, and resuming resumes it.
  void SetPaused(bool paused);
  bool IsPaused() const { return paused; }
  // Tells every component the application quits, then flushes the preferences store.
  void Quit();
  bool HasQuit() const { return quitted; }

  TimeState time;
  ScreenState screen;
  Input input;
  RenderSettings renderSettings;
  Random& random() { return *rng; }
  Prefs& prefs() { return *prefsStore; }
  HapticsBackend& haptics() { return *hapticsBackend; }
  Audio& audio() { return *audioService; }
  AnalyticsSink& analytics() { return *analyticsSink; }

  // --- scenes -------------------------------------------------------------------------------
  // Replaces the scene at the end of this frame: every object not kept with DontDestroyOnLoad is
  // destroyed, then the scene's builder makes the new content, which wakes together.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  // Builds a scene now, into an empty world (the runner's first scene and tests use this).
  void BuildScene(int buildIndex);
  void BuildContent(const SceneBuilder& builder);
  int SceneCountInBuild() const { return static_cast<int>(buildScenes.size()); }
  int ActiveSceneIndex() const { return activeScene; }
  const std::vector<std::string>& BuildScenes() const { return buildScenes; }
  static void RegisterScene(std::string name, SceneBuilder builder, std::string purpose = {});
  static std::vector<std::pair<std::string, std::string>> RegisteredScenes();  // name, purpose

  // --- systems -----------------------------------------------------------------------------------
  template <class T>
  T& GetSystem();
  template <class T>
  T* FindSystem() const;

  // --- routines (normally reached through Component) --------------------------------------------
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines(const Component& owner);
  bool IsRoutineRunning(RoutineHandle handle) const;
  int RunningRoutineCount(const Component& owner) const;
  int RunningRoutineCount() const;
  void AddInvoke(Component& owner, std::function<void()> fn, float delay, float period);
  void CancelInvokes(const Component& owner);

  // --- failures --------------------------------------------------------------------------------
  // Runs fn; an exception (of any type) ends fn there and is counted (and logged when a logger is set).
  template <class F>
  void SafeCall(const char* what, const Object* where, F&& fn);
  void ReportFailure(const char* what, const Object* where, const std::exception& e);
  std::uint64_t FailureCount() const { return failureCount; }

  // --- what game code made ---------------------------------------------------------------------
  // Instantiate calls, and routines and invokes started, since the world was made. These allocate
  // for the game (the copies, the routine frames, the functions); a frame that makes none of them
  // allocates nothing of the engine's own once the scene is steady.
  std::uint64_t ClonesMade() const { return clonesMade; }
  std::uint64_t RoutinesAndInvokesStarted() const { return scheduler.Started(); }
  std::function<void(const std::string&)> failureLog;

  // --- internal, used by GameObject/Component -------------------------------------------------
  void OnComponentAdded(Component& c);
  void OnEnabledChanged(Component& c);
  void OnActiveChanged(GameObject& root);

 private:
  friend class RoutineScheduler;  // resumes steps under callDepth

  // componentRoom: the components the object is expected to get, its transform included (three
  // fit the smallest heap block anyway).
  GameObject& NewObject(std::string name, Transform* parent, bool asTemplate, std::size_t componentRoom = 3);
  GameObject& CloneHierarchy(const GameObject& original, Transform* parent, std::vector<ObjectId*>& refs,
                             std::vector<std::pair<ObjectId, ObjectId>>& remap, bool isRoot);
  void WakeHierarchy(GameObject& root);
  void WakeComponent(Component& c);
  void RefreshComponentState(Component& c);
  void DestroyNow(GameObject& object);
  // ownerGoes: the whole object is being destroyed (its component list is then left alone).
  void DestroyComponentNow(Component& c, bool ownerGoes = false);
  void DestroyContents(GameObject& object);
  void RunStartQueue();
  // One hook (detail::kHookUpdate, kHookFixed or kHookLate) of every component in the list.
  template <std::uint8_t Bit>
  void RunList(std::vector<Component*>& list);
  // callDepth raised for the lifetime of the guard.
  struct CallDepth {
    int& depth;
    explicit CallDepth(int& d) : depth(d) { ++depth; }
    ~CallDepth() { --depth; }
  };
  // SafeCall without the depth count, for a caller that holds a CallDepth around many calls.
  template <class F>
  void CallCatching(const char* what, const Object* where, F&& fn);
  void RunSystems(Phase phase);
  void FlushDestroys();
  void CompactLists();
  void DoSceneLoad();

  static inline World* current = nullptr;
  std::unique_ptr<Random> rng;
  Prefs* prefsStore = nullptr;
  HapticsBackend* hapticsBackend = nullptr;
  AnalyticsSink* analyticsSink = nullptr;
  std::unique_ptr<Prefs> ownPrefs;
  std::unique_ptr<HapticsBackend> ownHaptics;
  std::unique_ptr<AudioBackend> ownAudio;
  std::unique_ptr<Audio> audioService;
  std::unique_ptr<AnalyticsSink> ownAnalytics;

  std::vector<std::unique_ptr<GameObject>> objects;
  HookLists hooks;
  bool listsDirty = false;
  bool objectsDirty = false;
  std::size_t firstDeadObject = static_cast<std::size_t>(-1);  // lowest worldIndex destroyed since the last compaction
  std::vector<GameObject*> componentsDirty;                    // objects that lost components since the last compaction
  std::vector<std::unique_ptr<GameObject>> graveyardScratch;   // spare storage for CompactLists
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<Component>> startBatch;  // the spare list RunStartQueue swaps with the queue
  RoutineScheduler scheduler{*this};
  std::uint64_t clonesMade = 0;
  DestroyQueue destroyQueue;
  std::vector<ObjectId> dueScratch;
  std::vector<ObjectId*> cloneRefsScratch;
  std::vector<std::pair<ObjectId, ObjectId>> cloneRemapScratch;
  // Few systems per world: a short list searched by class tag beats a map.
  std::vector<std::pair<ClassKey, std::unique_ptr<System>>> systems;
  mutable FindCache findCache;  // the last FindObjectOfType answer per looked-up class
  std::vector<std::pair<Phase, System*>> systemOrder;
  std::vector<std::string> buildScenes;
  int activeScene = -1;
  int pendingScene = -1;
  int deferWake = 0;
  int callDepth = 0;  // game callbacks running now; memory is not released under them
  std::vector<Ref<GameObject>> deferredWake;
  // Scratch stacks for walks over children (see ChildWalk in World.cpp and DestroyContents).
  struct ChildWalk;
  std::vector<Ref<GameObject>> childScratch;
  std::vector<Transform*> destroyScratch;
  bool paused = false;
  bool quitted = false;
  std::uint64_t failureCount = 0;
  double fixedAccumulator = 0;
};

}  // namespace engine

#include "platform/World.inl"
