// Ref<T>: a handle to a scene object or component that knows when its target is gone.
// A destroyed target makes the handle compare equal to nullptr; using it through -> or * throws
// MissingObjectError, which the engine turns into "this callback ends here".
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Errors.h"
#include "platform/Object.h"

namespace engine {

// While a hierarchy is being cloned, every handle copied into the clone records where it lives so
// that the clone can point it at the copies instead of the originals.
class CloneRefTracker {
 public:
  static inline std::vector<ObjectId*>* active = nullptr;
  static void Note(ObjectId* id) {
    if (active != nullptr) [[unlikely]]
      NoteWhileCloning(id);
  }

 private:
  [[gnu::noinline]] static void NoteWhileCloning(ObjectId* id) {
    if (!id->IsNull()) active->push_back(id);
  }
};

// The message of a handle used after its target went (or before one was set); kept out of line
// so that every checked use stays a few instructions.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowMissingTarget(bool neverSet, const std::type_info& type);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id(p ? static_cast<const Object*>(p)->Id() : ObjectId{}) {}
  Ref(T& p) : id(static_cast<const Object&>(p).Id()) {}
  Ref(const Ref& other) : id(other.id) { CloneRefTracker::Note(&id); }
  Ref& operator=(const Ref& other) {
    id = other.id;
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : id(other.Id()) {
    CloneRefTracker::Note(&id);
  }

  // The live target, or nullptr when it was destroyed or never set.
  T* Get() const { return static_cast<T*>(ObjectDB::Resolve(id)); }
  bool Valid() const { return Get() != nullptr; }
  explicit operator bool() const { return Valid(); }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  T& Checked() const {
    T* p = Get();
    if (p == nullptr) [[unlikely]]
      ThrowMissingTarget(id.IsNull(), typeid(T));
    return *p;
  }
  ObjectId Id() const { return id; }
  void Reset() { id = {}; }

  friend bool operator==(const Ref& a, const Ref& b) {
    // Two dead handles are equal (both "empty"), as are two handles to the same live object.
    const bool av = a.Valid(), bv = b.Valid();
    if (!av || !bv) return av == bv;
    return a.id == b.id;
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.Valid(); }
  friend bool operator==(const Ref& a, const T* p) { return a.Get() == p && (p != nullptr || !a.Valid()); }

 private:
  ObjectId id;
};

// Checked down-cast of a handle: empty when the target is gone or of another class.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine
