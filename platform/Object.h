// Object: the base of everything the engine can destroy (scene objects and components), and
// ObjectDB, the process-wide table that turns versioned ids into live pointers.
// Handles (Ref<T>) store ids, never pointers, so a destroyed target is detected, not dereferenced.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class World;

// A class name as people write it, without namespaces ("engine::Button" -> "Button"), for messages.
std::string ReadableTypeName(const std::type_info& type);

// Slots count from one, leaving index zero for the null id.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool IsNull() const { return index == 0; }
  friend bool operator==(ObjectId a, ObjectId b) { return a.index == b.index && a.generation == b.generation; }
  friend bool operator<(ObjectId a, ObjectId b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
  }
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId Id() const { return id; }
  World& GetWorld() const { return *world; }
  // Set once destruction has begun: OnDisable/OnDestroy callbacks may still run, nothing else.
  bool IsBeingDestroyed() const { return beingDestroyed; }

 private:
  // Only the two kinds derive from here, so an object that is not a scene object is a component.
  friend class Component;
  friend class GameObject;
  friend class World;
  Object();
  // Components are cloned through their copy constructor; each copy gets its own slot.
  Object(const Object& other, int);

  ObjectId id;
  World* world = nullptr;
  bool beingDestroyed = false;
  bool isGameObject = false;  // set by GameObject; tells the two kinds apart without RTTI
};

struct ObjectSlot {
  Object* object = nullptr;
  // The id of the occupant, or of the next one while the slot is free, as one number: the low
  // half is the index, the high half the generation.
  std::uint64_t key = 0;
};

// Single-threaded: the whole game runs on the main thread.
class ObjectDB {
 public:
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
  static Object* Resolve(ObjectId id) {
    // Every handle use comes here, a thousand times a frame. The table's size is a power of two,
    // so a masked index stays inside it whatever the id; and as each slot keeps its occupant's
    // whole id, one compare checks the generation and that the id really belongs to this slot
    // (an index beyond the table lands on a slot of another index). Slot 0 is never registered
    // and the null id's generation 0 is never handed out, so the null id needs no test of its own.
    const Slot& s = slotData[id.index & slotMask];
    return s.key == Key(id) ? s.object : nullptr;
  }
  static std::size_t LiveCount() { return live; }

 private:
  using Slot = ObjectSlot;
  static std::uint64_t Key(ObjectId id) { return std::uint64_t{id.generation} << 32 | id.index; }
  static inline std::vector<Slot> slots = std::vector<Slot>(1, Slot{nullptr, std::uint64_t{1} << 32});
  static inline const Slot* slotData = slots.data();
  static inline std::uint32_t slotMask = 0;   // slots.size() - 1
  static inline std::uint32_t nextFresh = 1;  // the first slot never used
  static inline std::vector<std::uint32_t> freeList;
  static inline std::size_t live = 0;
};

}  // namespace engine
