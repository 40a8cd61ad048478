// Shared bookkeeping of every preferences backend: reads, writes and the pending set that Save flushes.
// Knows nothing of storage; see MemoryPrefs and SqlitePrefs for that.
#include "platform/Prefs.h"

namespace engine {

bool Prefs::HasKey(const std::string& key) const { return values.count(key) != 0; }

std::int32_t Prefs::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values.find(key);
  if (it == values.end() || it->second.type != PrefType::Int) return defaultValue;
  return it->second.intValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values.find(key);
  if (it == values.end() || it->second.type != PrefType::Float) return defaultValue;
  return it->second.floatValue;
}

void Prefs::SetInt(const std::string& key, std::int32_t value) {
  PrefValue v;
  v.type = PrefType::Int;
  v.intValue = value;
  Set(key, v);
}

void Prefs::SetFloat(const std::string& key, float value) {
  PrefValue v;
  v.type = PrefType::Float;
  v.floatValue = value;
  Set(key, v);
}

void Prefs::Set(const std::string& key, const PrefValue& value) {
  values[key] = value;
  pending[key] = value;
}

void Prefs::Save() {
  // Nothing dirty means nothing to touch on disk.
  if (pending.empty()) return;
  Flush(pending);  // throws on failure, leaving pending as it was
  pending.clear();
}

const std::map<std::string, PrefValue>& Prefs::All() const { return values; }

std::size_t Prefs::PendingCount() const { return pending.size(); }

}  // namespace engine
