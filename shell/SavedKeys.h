// SavedKeys: every key the game reads from the preferences store, with the range of values the game
// can live with, and the load-time check that holds a store to them. Any backend (the SQLite file,
// the browser's storage, memory) is checked the same way, right after it is opened and before the
// scene reads it.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Prefs;
}

namespace SavedKeys {

// The most motors a saved fleet may list: more than any path allows, few enough to place at once.
inline constexpr int kMaxSavedFleet = 32;
// Money, prices and counters above this are not reached by play; it keeps labels short and prices
// readable as whole numbers.
inline constexpr float kMaxAmount = 1e9f;

// Holds every stored value of a known key to its range: a value outside it (a NaN or infinity, a
// number too large or too small, the other type) is replaced in the store by the key's default or
// clamped to the range, as the key's rule says. The replacement is written (pending until the next
// flush, which the caller runs so the fix is reported once). Unknown keys are left alone. Returns
// one line per replaced value, naming the key, what was stored and what the game uses now.
std::vector<std::string> CheckStoredValues(engine::Prefs& prefs);

}  // namespace SavedKeys
