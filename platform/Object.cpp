// Object and ObjectDB: slot allocation with generations.
#include "platform/Object.h"

#include "platform/Errors.h"
#include "platform/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace engine {

void ThrowMissingTarget(bool neverSet, const std::type_info& type) {
  throw MissingObjectError(std::string(neverSet ? "empty handle to " : "destroyed ") + ReadableTypeName(type) +
                           " used; keep the handle and check Valid() before use");
}

std::string ReadableTypeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop namespaces, but not those inside template arguments.
  const auto lt = name.find('<');
  const auto colon = name.rfind("::", lt == std::string::npos ? std::string::npos : lt);
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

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
    slotData = slots.data();
    slotCount = slots.size();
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
