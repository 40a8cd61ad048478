// World: object creation, cloning and destruction, component wake-up and teardown, the frame
// loop and scene loading. Routines and repeating calls are the RoutineScheduler's, the per-frame
// hook lists HookLists', waiting destroys the DestroyQueue's and the scene table SceneRegistry's.
#include "platform/World.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Haptics.h"
#include "platform/MemoryPrefs.h"
#include "platform/Random.h"
#include "platform/SceneRegistry.h"

namespace engine {

namespace {
// Game time is a double sum of frame steps; waits compare against it with this slack so that
// thirty steps of 1/60 s count as half a second even when the sum lands a hair below 0.5.
constexpr double kTimeSlack = 1e-6;

std::string ObjectPath(const GameObject& o) {
  std::string path = o.name;
  for (const Transform* t = o.GetTransform().GetParent(); t; t = t->GetParent())
    path = t->GetGameObject().name + "/" + path;
  return path;
}
}  // namespace

World::World(WorldConfig config)
    : screen(config.screen),
      rng(std::make_unique<Random>(config.seed)),
      prefsStore(config.prefs),
      hapticsBackend(config.haptics),
      analyticsSink(config.analytics),
      buildScenes(std::move(config.buildScenes)) {
  if (!prefsStore) {
    ownPrefs = std::make_unique<MemoryPrefs>();
    prefsStore = ownPrefs.get();
  }
  if (!hapticsBackend) {
    ownHaptics = std::make_unique<RecordingHaptics>();
    hapticsBackend = ownHaptics.get();
  }
  if (!analyticsSink) {
    ownAnalytics = std::make_unique<RecordingAnalytics>();
    analyticsSink = ownAnalytics.get();
  }
  AudioBackend* audioBackend = config.audio;
  if (!audioBackend) {
    ownAudio = std::make_unique<RecordingAudio>();
    audioBackend = ownAudio.get();
  }
  audioService = std::make_unique<Audio>(*audioBackend);
  current = this;
}

World::~World() {
  // Component destructors may ask for the current world; afterwards the one that was running stays.
  World* const running = current == this ? nullptr : current;
  current = this;
  // Routines first: their frames may hold handles, never raw pointers, so order is otherwise free.
  scheduler.Clear();
  for (auto& o : objects) {
    o->beingDestroyed = true;
    for (Component* c : o->components) {
      c->beingDestroyed = true;
      c->ticking = false;
    }
  }
  objects.clear();
  systems.clear();
  current = running;
}

World& World::Current() {
  if (!current) throw MissingObjectError("no World is running; create one before using class-wide game calls");
  return *current;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& World::NewObject(std::string name, Transform* parent, bool asTemplate, std::size_t componentRoom) {
  auto obj = std::unique_ptr<GameObject>(new GameObject());
  GameObject& o = *obj;
  o.world = this;
  o.name = std::move(name);
  o.isTemplate = asTemplate || (parent && parent->GetGameObject().IsTemplate());
  // With the room taken first, nothing below can throw once the transform stands in its block.
  o.components.Reserve(componentRoom);
  o.AttachOwnTransform();
  o.worldIndex = objects.size();
  objects.push_back(std::move(obj));
  if (parent) {
    o.transform->parent = parent;
    parent->children.push_back(o.transform);
  }
  o.RefreshActiveInHierarchy(parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
  return o;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  if (parent && parent->GetGameObject().IsTemplate()) return NewObject(std::move(name), parent, true);
  return NewObject(std::move(name), parent, false);
}

GameObject& World::CreateTemplate(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, true);
}

GameObject& World::CloneHierarchy(const GameObject& original, Transform* parent, std::vector<ObjectId*>& refs,
                                  std::vector<std::pair<ObjectId, ObjectId>>& remap, bool isRoot) {
  // Room for every component, and one more: copies are often given a component of their own.
  GameObject& copy =
      NewObject({}, parent, parent && parent->GetGameObject().IsTemplate(), original.components.size() + 1);
  copy.name = original.name;  // one copy, where a by-value argument would make two
  copy.tag = original.tag;
  copy.activeSelf = original.activeSelf;
  const Transform& ot = original.GetTransform();
  copy.transform->localPosition = ot.localPosition;
  copy.transform->localRotation = ot.localRotation;
  copy.transform->localScale = ot.localScale;
  remap.emplace_back(original.Id(), copy.Id());
  remap.emplace_back(ot.Id(), copy.transform->Id());
  // Room for every child at once, instead of growing one by one.
  copy.transform->children.reserve(ot.children.size());
  for (const Component* c : original.components) {
    if (c == original.transform || c->IsBeingDestroyed()) continue;
    if (!c->cloner) continue;
    std::unique_ptr<Component> cc(c->cloner(*c));
    const ObjectId copyId = cc->Id();
    copy.AttachComponent(std::move(cc), c->concreteClass, c->hookMask, c->cloner);
    remap.emplace_back(c->Id(), copyId);
  }
  for (const Transform* child : ot.children) {
    if (child->GetGameObject().IsBeingDestroyed()) continue;
    CloneHierarchy(child->GetGameObject(), copy.transform, refs, remap, false);
  }
  (void)isRoot;
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  if (original.IsBeingDestroyed())
    throw MissingObjectError("Instantiate: \"" + original.name + "\" is being destroyed; clone a live object");
  // Both lists borrow the world's spares (a copy made while cloning finds them empty), so a
  // steady stream of clones allocates neither.
  ++clonesMade;
  std::vector<ObjectId*> refs;
  refs.swap(cloneRefsScratch);
  refs.clear();
  // Original id -> copy id, every original once; sorted after the copy for the lookups below.
  std::vector<std::pair<ObjectId, ObjectId>> remap;
  remap.swap(cloneRemapScratch);
  remap.clear();
  GameObject* root = nullptr;
  const std::size_t firstNew = objects.size();
  ++deferWake;
  {
    std::vector<ObjectId*>* saved = CloneRefTracker::active;
    CloneRefTracker::active = &refs;
    try {
      root = &CloneHierarchy(original, parent, refs, remap, true);
    } catch (...) {
      CloneRefTracker::active = saved;
      --deferWake;
      // Take the half-made copy out again; nothing in it has woken, so no game code runs.
      if (objects.size() > firstNew) {
        DestroyNow(*objects[firstNew]);
        if (callDepth == 0) CompactLists();
      }
      throw;
    }
    CloneRefTracker::active = saved;
  }
  --deferWake;
  std::sort(remap.begin(), remap.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (ObjectId* id : refs) {
    auto it = std::lower_bound(remap.begin(), remap.end(), *id,
                               [](const std::pair<ObjectId, ObjectId>& e, ObjectId key) { return e.first < key; });
    if (it != remap.end() && it->first == *id) *id = it->second;
  }
  cloneRefsScratch.swap(refs);
  cloneRemapScratch.swap(remap);
  root->name += "(Clone)";
  root->RefreshActiveInHierarchy(parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
  if (deferWake == 0) WakeHierarchy(*root);
  return *root;
}

GameObject& World::Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
  // Place the copy before it wakes, so Awake and OnEnable already see where it stands.
  ++deferWake;
  GameObject* root;
  try {
    root = &Instantiate(original, parent);
  } catch (...) {
    --deferWake;
    throw;
  }
  root->GetTransform().SetPosition(position);
  root->GetTransform().SetRotation(rotation);
  --deferWake;
  if (deferWake == 0) WakeHierarchy(*root);
  return *root;
}

// The children of an object as handles, pushed on the world's scratch stack: callbacks while
// walking them may create or destroy objects, and nested walks push above and pop back, so a
// steady stream of activations allocates nothing.
struct World::ChildWalk {
  World& world;
  std::size_t begin, end;
  ChildWalk(World& w, const GameObject& parent) : world(w), begin(w.childScratch.size()) {
    for (Transform* t : parent.transform->children) world.childScratch.emplace_back(&t->GetGameObject());
    end = world.childScratch.size();
  }
  ~ChildWalk() { world.childScratch.resize(begin); }
};

void World::WakeHierarchy(GameObject& root) {
  if (!root.IsActiveInHierarchy()) return;
  // Components may create or destroy objects while waking: copy the child list first.
  for (std::size_t i = 0; i < root.components.size(); ++i) {
    Component* c = root.components[i];
    if (c->IsBeingDestroyed()) continue;
    if (!c->awoken)
      WakeComponent(*c);
    else
      RefreshComponentState(*c);
    if (!root.IsActiveInHierarchy()) return;
  }
  ChildWalk kids(*this, root);
  for (std::size_t k = kids.begin; k < kids.end; ++k)
    if (GameObject* g = childScratch[k].Get()) WakeHierarchy(*g);
}

void World::WakeComponent(Component& c) {
  if (!c.awoken) {
    c.awoken = true;
    SafeCall("Awake", &c, [&] { c.Awake(); });
  }
  RefreshComponentState(c);
}

void World::RefreshComponentState(Component& c) {
  if (c.IsBeingDestroyed() || !c.awoken) return;
  const bool want = c.enabled && c.owner->IsActiveInHierarchy();
  if (want && !c.enabledCalled) {
    c.enabledCalled = true;
    c.RefreshTicking();
    if (!c.started && !c.startQueued) {
      c.startQueued = true;
      startQueue.emplace_back(&c);
    }
    SafeCall("OnEnable", &c, [&] { c.OnEnable(); });
  } else if (!want && c.enabledCalled) {
    c.enabledCalled = false;
    c.ticking = false;
    SafeCall("OnDisable", &c, [&] { c.OnDisable(); });
  }
}

void World::OnComponentAdded(Component& c) {
  hooks.Add(c);
  if (deferWake > 0 || c.owner->IsTemplate()) return;
  if (c.owner->IsActiveInHierarchy()) WakeComponent(c);
}

void World::OnEnabledChanged(Component& c) {
  if (deferWake > 0 || !c.awoken) return;
  RefreshComponentState(c);
}

void World::OnActiveChanged(GameObject& root) {
  if (deferWake > 0 || root.IsTemplate()) return;
  if (root.IsActiveInHierarchy()) {
    WakeHierarchy(root);
    return;
  }
  // Going inactive: OnDisable for everything below that was enabled, parents first. By index:
  // an OnDisable may add components to the object.
  for (std::size_t i = 0; i < root.components.size(); ++i) RefreshComponentState(*root.components[i]);
  ChildWalk kids(*this, root);
  for (std::size_t k = kids.begin; k < kids.end; ++k)
    if (GameObject* g = childScratch[k].Get()) OnActiveChanged(*g);
}

void World::DontDestroyOnLoad(GameObject& object) {
  object.GetTransform().GetRoot()->GetGameObject().keepOnLoad = true;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(GameObject& object, float delay) {
  destroyQueue.Add(object.Id(), time.time + std::max(0.0f, delay));
}
void World::Destroy(Ref<GameObject> object, float delay) {
  if (GameObject* g = object.Get()) Destroy(*g, delay);
}
void World::Destroy(Component& component, float delay) {
  if (component.ConcreteClass() == ClassKeyOf<Transform>())
    throw std::invalid_argument("Destroy: a Transform cannot be removed; destroy its object instead");
  destroyQueue.Add(component.Id(), time.time + std::max(0.0f, delay));
}

// Called from game code, the memory must outlive the callback (and the frame's walk over the
// component lists) that asked: it is then released at the end of the frame instead.
void World::DestroyImmediate(GameObject& object) {
  DestroyNow(object);
  if (callDepth == 0) CompactLists();
}
void World::DestroyImmediate(Component& component) {
  if (component.ConcreteClass() == ClassKeyOf<Transform>())
    throw std::invalid_argument("DestroyImmediate: a Transform cannot be removed; destroy its object instead");
  DestroyComponentNow(component);
  if (callDepth == 0) CompactLists();
}

void World::DestroyComponentNow(Component& c, bool ownerGoes) {
  if (c.beingDestroyed) return;
  if (c.enabledCalled) {
    c.enabledCalled = false;
    c.ticking = false;
    SafeCall("OnDisable", &c, [&] { c.OnDisable(); });
  }
  if (c.awoken) SafeCall("OnDestroy", &c, [&] { c.OnDestroy(); });
  c.beingDestroyed = true;
  c.ticking = false;
  if (c.owner && (c.hookMask & detail::kHookTriggers)) --c.owner->triggerListeners;
  StopAllRoutines(c);
  CancelInvokes(c);
  // Handles go dead now; the memory is released when the lists are compacted.
  ObjectDB::Unregister(c.id);
  listsDirty = true;
  hooks.Dying(c);
  // An object on its way out keeps its list until it is freed whole: no need to visit it.
  if (c.owner && !ownerGoes) componentsDirty.push_back(c.owner);
}

void World::DestroyContents(GameObject& object) {
  // The children as they are now, on the shared scratch stack (callbacks below may re-parent).
  const std::size_t begin = destroyScratch.size();
  destroyScratch.insert(destroyScratch.end(), object.transform->children.begin(), object.transform->children.end());
  const std::size_t end = destroyScratch.size();
  struct Pop {
    std::vector<Transform*>& stack;
    std::size_t to;
    ~Pop() { stack.resize(to); }
  } pop{destroyScratch, begin};
  for (std::size_t k = begin; k < end; ++k) DestroyContents(destroyScratch[k]->GetGameObject());
  // Last added first. OnDisable/OnDestroy may add components, so walk by index and go round
  // again until none is left: a component missed here would be freed while still listed.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = object.components.size(); i-- > 0;) {
      if (object.components[i]->beingDestroyed) continue;
      DestroyComponentNow(*object.components[i], true);
      again = true;
    }
  }
  object.beingDestroyed = true;
  object.activeInHierarchy = false;
  firstDeadObject = std::min(firstDeadObject, object.worldIndex);
  ObjectDB::Unregister(object.id);
}

void World::DestroyNow(GameObject& object) {
  if (object.beingDestroyed) return;
  if (Transform* p = object.transform->parent) {
    auto& sib = p->children;
    sib.erase(std::remove(sib.begin(), sib.end(), object.transform), sib.end());
    object.transform->parent = nullptr;
  }
  DestroyContents(object);
  listsDirty = true;
  objectsDirty = true;
}

void World::FlushDestroys() {
  const double limit = time.time + kTimeSlack;
  if (!destroyQueue.AnyDue(limit)) return;
  // The scratch list is borrowed so a steady stream of destroys allocates nothing. Taking the due
  // ones runs no game code; destroying them does.
  std::vector<ObjectId> due;
  due.swap(dueScratch);
  due.clear();
  destroyQueue.TakeDue(limit, due);
  for (const ObjectId id : due) {
    Object* o = ObjectDB::Resolve(id);
    if (!o) continue;
    // An object is a scene object or a component, and says which (no type test, no class-tree walk).
    if (o->isGameObject)
      DestroyNow(static_cast<GameObject&>(*o));
    else
      DestroyComponentNow(static_cast<Component&>(*o));
  }
  dueScratch.swap(due);
}

void World::CompactLists() {
  if (!listsDirty) return;
  listsDirty = false;
  hooks.Compact();
  std::erase_if(startQueue, [](const Ref<Component>& r) { return !r.Valid(); });
  // Only the objects that lost a component are visited; a scene of thousands of objects loses a
  // carried box's follower every few frames, and a walk over all of them costs about 46,000
  // instructions more per late courier frame under callgrind.
  // The walk works on the list's own storage, which goes back afterwards unless a destructor run by
  // the erasing queued new work meanwhile.
  std::vector<GameObject*> owners;
  owners.swap(componentsDirty);
  for (GameObject* o : owners)
    if (!o->beingDestroyed) {
      o->ForgetLookups();
      // The list never erases the object's own transform, which goes only with its object.
      o->components.EraseIf([](const Component& c) { return c.beingDestroyed; });
    }
  owners.clear();
  if (componentsDirty.empty()) componentsDirty.swap(owners);
  if (!objectsDirty) return;
  objectsDirty = false;
  // Objects before the first destroyed one keep their place: the walk starts there. Customers
  // come and go all the time and were made late, so this is usually a short tail (a walk from the
  // start costs about 750 instructions more per late courier frame).
  const std::size_t from = std::min(firstDeadObject, objects.size());
  firstDeadObject = std::numeric_limits<std::size_t>::max();
  std::vector<std::unique_ptr<GameObject>> graveyard;
  graveyard.swap(graveyardScratch);
  // No game code runs in this walk, so the list stays where it is. A kept object trades places
  // with the emptied slot below it: a swap, where a move would test that slot for an object to free.
  std::unique_ptr<GameObject>* const items = objects.data();
  const std::size_t count = objects.size();
  std::size_t kept = from;
  for (std::size_t i = from; i < count; ++i) {
    GameObject* const g = items[i].get();
    if (g->beingDestroyed) {
      graveyard.push_back(std::move(items[i]));
      continue;
    }
    g->worldIndex = kept;
    if (kept != i) items[kept].swap(items[i]);
    ++kept;
  }
  objects.resize(kept);
  graveyard.clear();
  graveyardScratch.swap(graveyard);
}

// ---------------------------------------------------------------------------------------------
// Lookups

GameObject* World::Find(std::string_view nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  for (const auto& o : objects) {
    if (o->isTemplate || o->beingDestroyed || !o->activeInHierarchy || o->name != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (o->transform->parent) continue;  // a path starts at a root object
    Transform* t = o->transform->Find(nameOrPath.substr(slash + 1));
    if (t && t->GetGameObject().IsActiveInHierarchy()) return &t->GetGameObject();
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects)
    if (!o->isTemplate && !o->beingDestroyed && o->activeInHierarchy && o->tag == tag) return o.get();
  return nullptr;
}

List<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  List<GameObject*> out;
  for (const auto& o : objects)
    if (!o->isTemplate && !o->beingDestroyed && o->activeInHierarchy && o->tag == tag) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::RootObjects(bool includeTemplates) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects)
    if (!o->beingDestroyed && !o->transform->parent && (includeTemplates || !o->isTemplate)) out.push_back(o.get());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Routines and repeating calls (RoutineScheduler)

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  return scheduler.Start(owner, std::move(routine));
}
void World::StopRoutine(RoutineHandle handle) { scheduler.Stop(handle); }
void World::StopAllRoutines(const Component& owner) { scheduler.StopAll(owner); }
bool World::IsRoutineRunning(RoutineHandle handle) const { return scheduler.IsRunning(handle); }
int World::RunningRoutineCount(const Component& owner) const { return scheduler.RunningCount(owner); }
int World::RunningRoutineCount() const { return scheduler.RunningCount(); }
void World::AddInvoke(Component& owner, std::function<void()> fn, float delay, float period) {
  scheduler.AddInvoke(owner, std::move(fn), delay, period);
}
void World::CancelInvokes(const Component& owner) { scheduler.CancelInvokes(owner); }

// ---------------------------------------------------------------------------------------------
// The frame

void World::RunStartQueue() {
  if (startQueue.empty()) return;
  // The batch borrows the spare list, and the queue gets the batch's emptied one back, so steady
  // starts allocate nothing.
  std::vector<Ref<Component>> batch;
  batch.swap(startBatch);
  for (int round = 0; round < 64 && !startQueue.empty(); ++round) {
    batch.clear();
    batch.swap(startQueue);
    for (auto& ref : batch) {
      Component* c = ref.Get();
      if (!c) continue;
      c->startQueued = false;
      if (c->started || !c->enabledCalled) continue;  // requeued when it is next enabled
      c->started = true;
      c->RefreshTicking();
      SafeCall("Start", c, [&] { c->Start(); });
    }
  }
  batch.clear();
  startBatch.swap(batch);
}

template <std::uint8_t Bit>
void World::RunList(std::vector<Component*>& list) {
  // By index and up to the size at the start: hooks may add components, which wait a frame.
  const std::size_t n = list.size();
  // One depth count around the whole walk instead of one per hook (SafeCall's): between two hooks
  // no game code runs, so nothing can tell, and inside each hook the depth is what SafeCall would
  // have made it. About 500 instructions of a late courier frame.
  const CallDepth inCalls(callDepth);
  constexpr const char* kWhat = Bit == detail::kHookUpdate  ? "Update"
                                : Bit == detail::kHookFixed ? "FixedUpdate"
                                                            : "LateUpdate";
  for (std::size_t i = 0; i < n; ++i) {
    // A hook may have grown the list and moved it.
    Component* const* items = list.data();
    Component* c = items[i];
    if (!c || !c->ticking) continue;
    CallCatching(kWhat, c, [c] {
      if constexpr (Bit == detail::kHookUpdate)
        c->Update();
      else if constexpr (Bit == detail::kHookFixed)
        c->FixedUpdate();
      else
        c->LateUpdate();
    });
  }
}

void World::RunSystems(Phase phase) {
  for (std::size_t i = 0; i < systemOrder.size(); ++i)
    if (systemOrder[i].first == phase) {
      System* s = systemOrder[i].second;
      SafeCall("engine system", nullptr, [&] { s->Run(*this, phase); });
    }
}

void World::Step(float dt) {
  if (paused || quitted) return;
  if (!(dt >= 0.0f)) throw std::invalid_argument("World::Step: the frame time must be a non-negative number");
  current = this;
  input.BeginFrame();
  ++time.frameCount;
  time.deltaTime = dt;
  time.time += dt;

  RunStartQueue();

  fixedAccumulator += dt;
  while (fixedAccumulator + kTimeSlack >= time.fixedDeltaTime) {
    fixedAccumulator -= time.fixedDeltaTime;
    time.fixedTime += time.fixedDeltaTime;
    time.inFixedStep = true;
    time.deltaTime = time.fixedDeltaTime;
    RunList<detail::kHookFixed>(hooks.fixed);
    RunSystems(Phase::AfterFixedStep);
    time.inFixedStep = false;
    time.deltaTime = dt;
  }

  RunSystems(Phase::Input);
  RunList<detail::kHookUpdate>(hooks.update);
  scheduler.RunInvokes();
  scheduler.RunRoutines();
  RunSystems(Phase::Tweens);
  RunList<detail::kHookLate>(hooks.late);

  FlushDestroys();
  CompactLists();
  if (pendingScene >= 0) DoSceneLoad();
}

void World::SetPaused(bool value) {
  if (paused == value || quitted) return;
  paused = value;
  current = this;
  audioService->SetSuspended(value);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject& o = *objects[i];
    if (o.isTemplate || o.beingDestroyed) continue;
    for (std::size_t k = 0; k < o.components.size(); ++k) {
      Component* c = o.components[k];
      if (c->awoken && !c->beingDestroyed) SafeCall("OnApplicationPause", c, [&] { c->OnApplicationPause(value); });
    }
  }
}

void World::Quit() {
  if (quitted) return;
  current = this;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject& o = *objects[i];
    if (o.isTemplate || o.beingDestroyed) continue;
    for (std::size_t k = 0; k < o.components.size(); ++k) {
      Component* c = o.components[k];
      if (c->awoken && !c->beingDestroyed) SafeCall("OnApplicationQuit", c, [&] { c->OnApplicationQuit(); });
    }
  }
  quitted = true;
  prefsStore->Save();
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::RegisterScene(std::string name, SceneBuilder builder, std::string purpose) {
  SceneRegistry::Register(std::move(name), std::move(builder), std::move(purpose));
}

std::vector<std::pair<std::string, std::string>> World::RegisteredScenes() { return SceneRegistry::List(); }

void World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuild())
    throw std::out_of_range("LoadScene: build index " + std::to_string(buildIndex) + " outside the " +
                            std::to_string(SceneCountInBuild()) + " scenes of the build");
  pendingScene = buildIndex;
}

void World::LoadScene(std::string_view name) {
  for (int i = 0; i < SceneCountInBuild(); ++i)
    if (buildScenes[static_cast<std::size_t>(i)] == name) return LoadScene(i);
  throw std::out_of_range("LoadScene: no scene \"" + std::string(name) + "\" in the build");
}

void World::BuildScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuild())
    throw std::out_of_range("BuildScene: build index " + std::to_string(buildIndex) + " outside the " +
                            std::to_string(SceneCountInBuild()) + " scenes of the build");
  const std::string& name = buildScenes[static_cast<std::size_t>(buildIndex)];
  const SceneBuilder* builder = SceneRegistry::Find(name);
  if (!builder) throw std::out_of_range("BuildScene: scene \"" + name + "\" is not registered");
  activeScene = buildIndex;
  BuildContent(*builder);
}

void World::BuildContent(const SceneBuilder& builder) {
  current = this;
  ++deferWake;
  try {
    builder(*this);
  } catch (...) {
    --deferWake;
    throw;
  }
  --deferWake;
  // Everything the builder made wakes together, in creation order, once its values are set.
  std::vector<Ref<GameObject>> roots;
  for (const auto& o : objects)
    if (!o->isTemplate && !o->beingDestroyed && !o->transform->parent) roots.emplace_back(o.get());
  for (auto& r : roots)
    if (GameObject* g = r.Get()) WakeHierarchy(*g);
}

void World::DoSceneLoad() {
  const int index = pendingScene;
  pendingScene = -1;
  std::vector<Ref<GameObject>> doomed;
  for (const auto& o : objects)
    if (!o->beingDestroyed && !o->transform->parent && !o->keepOnLoad) doomed.emplace_back(o.get());
  for (auto& d : doomed)
    if (GameObject* g = d.Get()) DestroyNow(*g);
  CompactLists();
  BuildScene(index);
}

// ---------------------------------------------------------------------------------------------
// Failures

void World::ReportFailure(const char* what, const Object* where, const std::exception& e) {
  ++failureCount;
  if (!failureLog) return;
  std::ostringstream msg;
  msg << "frame " << time.frameCount << ": " << what;
  if (auto* c = dynamic_cast<const Component*>(where)) {
    msg << " of " << c->TypeName();
    if (c->owner) msg << " on \"" << ObjectPath(*c->owner) << "\"";
  } else if (auto* g = dynamic_cast<const GameObject*>(where)) {
    msg << " on \"" << ObjectPath(*g) << "\"";
  }
  msg << " ended: " << e.what();
  failureLog(msg.str());
}

}  // namespace engine
