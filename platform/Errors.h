// Exception types of the engine layer. Every failure that game code meets (a missing object,
// an empty list, an index out of range) is an exception; the engine catches it at the edge of
// the callback or routine step that raised it, and everything else goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A handle whose object was destroyed (or that never pointed anywhere) was used.
class MissingObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Scene content does not provide what a component needs (a named child, a component on it).
class SceneContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
