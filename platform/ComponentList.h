// ComponentList: the components of one scene object in the order they were added, and who owns
// each. Entry 0 is the object's own Transform, which lives in the object's own block and is ended
// by the object (GameObject); every later entry was made with new and belongs to this list, which
// is the one place that deletes it. Taking entries out and clearing never touch the transform,
// whatever is asked, so no caller can free memory that was never allocated.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Component.h"

namespace engine {

class ComponentList {
 public:
  using const_iterator = std::vector<Component*>::const_iterator;

  ComponentList() = default;
  ~ComponentList() { Clear(); }
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  // The object's own transform: the first entry, listed but not owned.
  void SetOwn(Component& own) {
    if (!items.empty()) throw std::logic_error("ComponentList: the object's own transform must come first");
    items.push_back(&own);
    this->own = &own;
  }
  // A component made with new; the list owns it from here on.
  void Add(std::unique_ptr<Component> c) {
    items.push_back(c.get());
    c.release();
  }
  // Deletes and takes out every owned entry for which pred(Component&) holds, keeping the order
  // of the rest. The own transform is never among them.
  template <class Pred>
  void EraseIf(Pred pred) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      Component* c = items[i];
      if (c != own && pred(*c)) {
        delete c;
        continue;
      }
      items[kept++] = c;
    }
    items.resize(kept);
  }
  // Deletes every owned entry; the own transform stays listed.
  void Clear() {
    for (Component* c : items)
      if (c != own) delete c;
    items.clear();
    if (own) items.push_back(own);
  }
  void Reserve(std::size_t n) { items.reserve(n); }

  std::size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  Component* operator[](std::size_t i) const { return items[i]; }
  const_iterator begin() const { return items.begin(); }
  const_iterator end() const { return items.end(); }

 private:
  std::vector<Component*> items;
  Component* own = nullptr;
};

}  // namespace engine
