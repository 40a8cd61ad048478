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
// The World unregisters what it destroys as soon as destruction begins, so by now the slot is
// usually someone else's; the inline test spares the call then.
Object::~Object() {
  if (ObjectDB::Resolve(id) == this) ObjectDB::Unregister(id);
}

ObjectId ObjectDB::Register(Object* object) {
  std::uint32_t index;
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    if (nextFresh >= 0x80000000u) throw std::length_error("ObjectDB: out of object slots");
    if (nextFresh == slots.size()) {
      // Double, keeping the size a power of two; a fresh slot's first generation is 1.
      const std::size_t from = slots.size();
      slots.resize(from * 2);
      for (std::size_t i = from; i < slots.size(); ++i) slots[i].key = Key(ObjectId{static_cast<std::uint32_t>(i), 1});
      slotData = slots.data();
      slotMask = static_cast<std::uint32_t>(slots.size() - 1);
    }
    index = nextFresh++;
  }
  Slot& s = slots[index];
  s.object = object;
  ++live;
  return ObjectId{index, static_cast<std::uint32_t>(s.key >> 32)};
}

void ObjectDB::Unregister(ObjectId id) {
  if (id.index == 0 || id.index >= nextFresh) return;
  Slot& s = slots[id.index];
  if (s.key != Key(id) || s.object == nullptr) return;
  s.object = nullptr;
  // A bumped generation makes every handle to the old occupant compare as empty.
  std::uint32_t generation = id.generation + 1;
  if (generation == 0) generation = 1;
  s.key = Key(ObjectId{id.index, generation});
  freeList.push_back(id.index);
  --live;
}

}  // namespace engine
