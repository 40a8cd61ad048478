// DestroyQueue: the destroys asked for (World::Destroy, with or without a delay) waiting for
// their time, in the order they were asked. The earliest time is kept, so a frame in which
// nothing is due costs one comparison instead of a walk over every waiting destroy.
#pragma once

#include <limits>
#include <vector>

#include "platform/Object.h"

namespace engine {

class DestroyQueue {
 public:
  void Add(ObjectId target, double at) {
    pending.push_back({target, at});
    if (at < nextAt) nextAt = at;
  }
  bool AnyDue(double limit) const { return !pending.empty() && nextAt <= limit; }
  // Moves the targets due by `limit` to `due`, in the order they were asked for; the others keep
  // their order.
  void TakeDue(double limit, std::vector<ObjectId>& due) {
    double next = std::numeric_limits<double>::infinity();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      const Pending d = pending[i];
      if (d.at > limit) {
        pending[kept++] = d;
        if (d.at < next) next = d.at;
      } else {
        due.push_back(d.target);
      }
    }
    pending.resize(kept);
    nextAt = next;
  }

 private:
  struct Pending {
    ObjectId target;
    double at;
  };
  std::vector<Pending> pending;
  double nextAt = std::numeric_limits<double>::infinity();  // the earliest time in `pending`
};

}  // namespace engine
