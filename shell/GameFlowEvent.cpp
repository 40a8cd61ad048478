// GameFlowEvent: copy-on-write callback lists bound to their subscribing components.
#include "shell/GameFlowEvent.h"

#include <utility>

void GameFlowEvent::Subscribe(engine::Component& subscriber, GameStatus callback) {
  EntryList next = LiveEntries();
  next.push_back(Entry{engine::Ref<engine::Component>(subscriber), std::move(callback), nullptr, nullptr});
  Replace(std::move(next));
}

void GameFlowEvent::Withdraw(const engine::Component& subscriber) {
  EntryList next = LiveEntries();
  const engine::ObjectId id = subscriber.Id();
  std::erase_if(next, [&](const Entry& e) { return e.subscriber.Id() == id; });
  Replace(std::move(next));
}

void GameFlowEvent::Raise() const {
  // Holding our own reference keeps this list alive even if a callback replaces `entries`.
  const std::shared_ptr<const EntryList> snapshot = entries;
  if (!snapshot) return;
  for (const Entry& e : *snapshot) {
    engine::Component* target = e.subscriber.Get();
    // A subscriber destroyed by an earlier callback of this raise must not be reached.
    if (!target || target->IsBeingDestroyed()) continue;
    target->GetWorld().SafeCall("game-flow event callback", target, e.callback);
  }
}

std::size_t GameFlowEvent::Count() const {
  std::size_t n = 0;
  if (entries)
    for (const Entry& e : *entries)
      if (e.subscriber.Valid()) ++n;
  return n;
}

void GameFlowEvent::Replace(EntryList next) {
  // Main thread only, so a plain store is the whole compare-and-swap.
  entries = std::make_shared<const EntryList>(std::move(next));
}

GameFlowEvent::EntryList GameFlowEvent::LiveEntries() const {
  EntryList out;
  if (!entries) return out;
  out.reserve(entries->size() + 1);
  // Subscribers of a world that was torn down without OnDestroy are dropped here.
  for (const Entry& e : *entries)
    if (e.subscriber.Valid()) out.push_back(e);
  return out;
}
