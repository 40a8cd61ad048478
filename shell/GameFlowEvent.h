// GameFlowEvent: one class-wide game-flow event of the UI manager (start, success, fail, retry,
// next level). Each callback is bound to the component that subscribed it; a destroyed subscriber
// is never called, and a subscriber withdraws all its callbacks with Withdraw(*this) in OnDestroy.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Engine.h"

class GameFlowEvent {
 public:
  using GameStatus = std::function<void()>;

  // Adds `callback` at the end of the list, bound to `subscriber`.
  void Subscribe(engine::Component& subscriber, GameStatus callback);
  // Binds one of the subscriber's own operations: Subscribe(*this, &LogManager::LevelStarted).
  // Withdraw with the same pair removes exactly that binding.
  template <class T>
  void Subscribe(T& subscriber, void (T::*operation)());
  template <class T>
  void Withdraw(T& subscriber, void (T::*operation)());
  // Removes every callback `subscriber` put on this event.
  void Withdraw(const engine::Component& subscriber);

  // Calls every callback once, in subscription order. Callbacks added or withdrawn meanwhile do
  // not change this raise (it keeps the list it started with), except that a subscriber destroyed
  // in the meantime is skipped. A throwing callback ends only itself (counted as a World failure).
  void Raise() const;
  // Callbacks whose subscriber is still alive.
  std::size_t Count() const;

 private:
  struct Entry {
    engine::Ref<engine::Component> subscriber;
    GameStatus callback;
    // Identity of a bound member operation (null for plain callbacks), so Withdraw can find it.
    const std::type_info* operationType = nullptr;
    std::shared_ptr<const void> operation;
  };
  using EntryList = std::vector<Entry>;

  // Lists are replaced whole, never edited in place, so a raise in progress keeps its own copy.
  void Replace(EntryList next);
  EntryList LiveEntries() const;

  std::shared_ptr<const EntryList> entries;
};

template <class T>
void GameFlowEvent::Subscribe(T& subscriber, void (T::*operation)()) {
  static_assert(std::is_base_of_v<engine::Component, T>, "subscribers are components");
  using Operation = void (T::*)();
  EntryList next = LiveEntries();
  engine::Ref<T> self(subscriber);
  next.push_back(Entry{engine::Ref<engine::Component>(subscriber), [self, operation] { ((*self).*operation)(); },
                       &typeid(Operation), std::make_shared<const Operation>(operation)});
  Replace(std::move(next));
}

template <class T>
void GameFlowEvent::Withdraw(T& subscriber, void (T::*operation)()) {
  using Operation = void (T::*)();
  EntryList next = LiveEntries();
  const engine::ObjectId id = subscriber.Id();
  std::erase_if(next, [&](const Entry& e) {
    return e.subscriber.Id() == id && e.operationType && *e.operationType == typeid(Operation) &&
           *static_cast<const Operation*>(e.operation.get()) == operation;
  });
  Replace(std::move(next));
}
