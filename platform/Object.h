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

 protected:
  Object();
  // Components are cloned through their copy constructor; each copy gets its own slot.
  Object(const Object& other, int);

 private:
  friend class World;
  friend class GameObject;
  ObjectId id;
  World* world = nullptr;
  bool beingDestroyed = false;
};

struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// Single-threaded: the whole game runs on the main thread.
class ObjectDB {
 public:
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
  static Object* Resolve(ObjectId id) {
    // Every handle use comes here: the table's start and size are kept apart from the vector so
    // that a lookup is a compare and two loads. Slot 0 is never registered (its generation 1 never
    // matches the null id's 0), so the null id needs no test of its own.
    if (id.index >= slotCount) return nullptr;
    const Slot& s = slotData[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  static std::size_t LiveCount() { return live; }

 private:
  using Slot = ObjectSlot;
  static inline std::vector<Slot> slots = std::vector<Slot>(1);
  static inline const Slot* slotData = slots.data();
  static inline std::size_t slotCount = slots.size();
  static inline std::vector<std::uint32_t> freeList;
  static inline std::size_t live = 0;
};

}  // namespace engine
