// TouchPointer: following the first finger.
#include "platform/web/TouchPointer.h"

#include "platform/Input.h"

namespace engine {

// The result points into `changed`, so it must not outlive that list; null means no finger is held
// or the event concerns other fingers.
const TouchPointer::Touch* TouchPointer::Ours(const std::vector<Touch>& changed) const {
  if (!finger) return nullptr;
  for (const Touch& t : changed)
    if (t.id == *finger) return &t;
  return nullptr;
}

void TouchPointer::Start(const std::vector<Touch>& changed, Input& input) {
  if (finger || changed.empty()) return;
  finger = changed.front().id;
  last = changed.front().position;
  input.QueuePress(last);
}

void TouchPointer::Move(const std::vector<Touch>& changed, Input& input) {
  const Touch* t = Ours(changed);
  if (!t || t->position == last) return;
  last = t->position;
  input.QueueMove(last);
}

void TouchPointer::End(const std::vector<Touch>& changed, Input& input) {
  const Touch* t = Ours(changed);
  if (!t) return;
  // The lift may report a spot that Move never saw, so the move is queued before the release.
  if (t->position != last) input.QueueMove(t->position);
  input.QueueRelease();
  finger.reset();
}

void TouchPointer::Cancel(Input& input) {
  if (!finger) return;
  input.QueueRelease();
  // With the finger forgotten, a late End for it matches nothing and cannot queue a second
  // release.
  finger.reset();
}

}  // namespace engine
