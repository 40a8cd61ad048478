// TweenAction: a tween's completion action, kept without allocating. It stays a class of its own
// because a steady frame must allocate nothing of the engine's own: std::function keeps only
// about two pointers in place, and the completion lambdas of game code (a few handles) are larger,
// so every tween started with one would go to the heap. TweenTest runs actions of every kind and
// size (inline, too big for inline, std::function, empty) and checks that each runs once and lets
// go of what it holds.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// A tween's completion action as the system keeps it. A callable of up to kInline bytes (a lambda
// holding a few handles) lives inside it, so starting and ending such a tween allocates nothing; a
// bigger one is kept on the heap. A function pointer that is null, or an empty std::function, makes
// an empty action, as std::function does. Move-only; a moved-from action is empty. The callable is
// moved when it is stored, when it is taken out to run or to be dropped, and when the handle table
// grows; a move that throws there ends the program. Handles never throw on those moves (a copied
// Ref only notes itself while a hierarchy is being cloned, when no tween code runs).
class TweenAction {
 public:
  static constexpr std::size_t kInline = 48;

  TweenAction() = default;
  TweenAction(TweenAction&& other) noexcept { Take(other); }
  TweenAction& operator=(TweenAction&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  TweenAction(const TweenAction&) = delete;
  TweenAction& operator=(const TweenAction&) = delete;
  ~TweenAction() { Reset(); }

  // Stores `f` (the action must be empty). Throws only what copying or moving `f` throws, or
  // std::bad_alloc for one kept on the heap.
  template <class F>
  void Emplace(F&& f) {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || std::is_same_v<D, std::function<void()>>) {
      if (f == nullptr) return;
    }
    if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) && std::is_move_constructible_v<D>) {
      ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
      call = [](void* p) { (*static_cast<D*>(p))(); };
      manage = [](void* p, void* to) noexcept {
        D* d = static_cast<D*>(p);
        if (to != nullptr) ::new (to) D(std::move(*d));
        d->~D();
      };
    } else {
      Emplace(Boxed<D>{std::make_unique<D>(std::forward<F>(f))});
    }
  }

  explicit operator bool() const { return call != nullptr; }
  void operator()() { call(storage); }
  // Destroys the callable, if any.
  void Reset() noexcept {
    if (manage == nullptr) return;
    const auto destroy = manage;
    call = nullptr;
    manage = nullptr;
    destroy(storage, nullptr);
  }

 private:
  template <class D>
  struct Boxed {
    std::unique_ptr<D> callable;
    void operator()() { (*callable)(); }
  };

  void Take(TweenAction& other) noexcept {
    if (other.manage == nullptr) return;
    other.manage(other.storage, storage);
    call = other.call;
    manage = other.manage;
    other.call = nullptr;
    other.manage = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage[kInline];
  void (*call)(void*) = nullptr;
  // Moves the callable to `to` when that is not null, and destroys it where it is.
  void (*manage)(void*, void* to) noexcept = nullptr;
};

}  // namespace engine
