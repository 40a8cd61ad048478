// ClassKey and ComponentCast: finding a component of a class without dynamic_cast on every try.
// Each component remembers the address of a per-class tag of its concrete class. A lookup of the
// concrete class itself is one pointer comparison; a lookup of a base class asks dynamic_cast
// once per pair of classes and remembers the answer in a small table per looked-up class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

namespace detail {
template <class T>
inline constexpr char kClassTag = 0;

// Answers of "is a component of concrete class K also a T?", per T. Open addressing; when the
// table is full the caller falls back to dynamic_cast, so a full table is slow, never wrong.
// Single-threaded like the rest of the engine.
struct CastMemo {
  static constexpr std::size_t kSlots = 64;
  const void* key[kSlots] = {};
  bool isA[kSlots] = {};
};
template <class T>
inline CastMemo castMemo;
}  // namespace detail

using ClassKey = const void*;

template <class T>
constexpr ClassKey ClassKeyOf() {
  return &detail::kClassTag<std::remove_cv_t<T>>;
}

// `c` as a T, or nullptr. C is Component (or a const Component); it must provide ConcreteClass().
template <class T, class C>
T* ComponentCast(C* c) {
  const ClassKey k = c->ConcreteClass();
  if (k == ClassKeyOf<T>()) return static_cast<T*>(c);
  if constexpr (std::is_final_v<T>) {
    return nullptr;
  } else {
    if (k == nullptr) return dynamic_cast<T*>(c);
    detail::CastMemo& m = detail::castMemo<std::remove_cv_t<T>>;
    std::size_t h = (reinterpret_cast<std::uintptr_t>(k) >> 3) & (detail::CastMemo::kSlots - 1);
    for (std::size_t probe = 0; probe < detail::CastMemo::kSlots; ++probe) {
      if (m.key[h] == k) return m.isA[h] ? static_cast<T*>(c) : nullptr;
      if (m.key[h] == nullptr) {
        T* t = dynamic_cast<T*>(c);
        m.key[h] = k;
        m.isA[h] = t != nullptr;
        return t;
      }
      h = (h + 1) & (detail::CastMemo::kSlots - 1);
    }
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine
