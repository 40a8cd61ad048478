// Object and ObjectDB: slot allocation with generations.
#include "platform/Object.h"

#include <stdexcept>

namespace engine {

Object::Object() : id(ObjectDB::Register(this)) {}
Object::Object(const Object& other, int) : id(ObjectDB::Register(this)), world(other.world) {}
Object::~Object() { ObjectDB::Unregister(id); }

ObjectId ObjectDB::Register(Object* object) {
  std::uint32_t index;
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    if (slots.size() >= 0xFFFFFFF0u) throw std::length_error("ObjectDB: out of object slots");
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = object;
  ++live;
  return ObjectId{index, slots[index].generation};
}

void ObjectDB::Unregister(ObjectId id) {
  if (id.index == 0 || id.index >= slots.size()) return;
  Slot& s = slots[id.index];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  // A bumped generation makes every handle to the old occupant compare as empty.
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  freeList.push_back(id.index);
  --live;
}

}  // namespace engine
