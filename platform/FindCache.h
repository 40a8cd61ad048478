// FindCache: the last answer of World::FindObjectOfType for each class looked up, reused while it
// still qualifies (alive, enabled, on an active object). Kept because components look each other
// up when they start (a carried box finds the pool each time it is loaded, a customer its path),
// and a walk over the few thousand objects of a late courier scene for each costs about 26,300
// instructions more per late frame under callgrind. Which of several qualifying components the
// lookup returns is not defined either way. A few dozen classes are looked up, so a short list.
// FindObjectTest checks on a fixed-seed random scene that every answer qualifies and that there is one
// exactly when a walk over every object finds one.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ClassKey.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {

class FindCache {
 public:
  // The component last remembered for `key`, if it still exists (whether it still qualifies is
  // the caller's test).
  Component* Lookup(ClassKey key) const {
    const auto it = std::find_if(entries.begin(), entries.end(), [key](const auto& e) { return e.first == key; });
    return it == entries.end() ? nullptr : it->second.Get();
  }
  void Remember(ClassKey key, Component* c) {
    for (auto& [k, ref] : entries)
      if (k == key) {
        ref = Ref<Component>(c);
        return;
      }
    entries.emplace_back(key, Ref<Component>(c));
  }

 private:
  std::vector<std::pair<ClassKey, Ref<Component>>> entries;
};

}  // namespace engine
