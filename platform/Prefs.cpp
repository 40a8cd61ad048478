// Shared bookkeeping of every preferences backend: reads, writes, batches and the pending set that
// Save flushes. Knows nothing of storage; see MemoryPrefs and SqlitePrefs for that.
#include "platform/Prefs.h"

#include <exception>
#include <utility>

namespace engine {

SaveError::SaveError(std::string reason_, const std::string& detail)
    : std::runtime_error(detail), reason(std::move(reason_)) {}

namespace {

// Overwrites the value in place when the key is there; only a new key makes its std::string.
void Put(PrefMap& map, std::string_view key, const PrefValue& value) {
  auto it = map.lower_bound(key);
  if (it != map.end() && it->first == key)
    it->second = value;
  else
    map.emplace_hint(it, std::string(key), value);
}

}  // namespace

bool Prefs::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = values.find(key);
  if (it == values.end() || it->second.type != PrefType::Int) return defaultValue;
  return it->second.intValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values.find(key);
  if (it == values.end() || it->second.type != PrefType::Float) return defaultValue;
  return it->second.floatValue;
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
  PrefValue v;
  v.type = PrefType::Int;
  v.intValue = value;
  Set(key, v);
}

void Prefs::SetFloat(std::string_view key, float value) {
  PrefValue v;
  v.type = PrefType::Float;
  v.floatValue = value;
  Set(key, v);
}

void Prefs::Set(std::string_view key, const PrefValue& value) {
  Put(values, key, value);
  Put(pending, key, value);
}

void Prefs::Save() {
  if (batchDepth > 0) {
    saveAsked = true;
    return;
  }
  FlushNow();
}

void Prefs::FlushNow() {
  // Nothing dirty means nothing to touch on disk.
  if (pending.empty()) {
    failureReason.clear();
    failureDetail.clear();
    return;
  }
  try {
    Flush(pending);  // throws on failure, leaving pending as it was
  } catch (const SaveError& e) {
    failureReason = e.Reason();
    failureDetail = e.what();
    throw;
  } catch (const std::exception& e) {
    failureReason = "the save file could not be written";
    failureDetail = e.what();
    throw;
  }
  pending.clear();
  failureReason.clear();
  failureDetail.clear();
}

bool Prefs::TrySave() {
  try {
    Save();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

const PrefMap& Prefs::All() const { return values; }

std::size_t Prefs::PendingCount() const { return pending.size(); }

std::vector<std::string> Prefs::PendingKeys() const {
  std::vector<std::string> keys;
  keys.reserve(pending.size());
  for (const auto& entry : pending) keys.push_back(entry.first);
  return keys;
}

Prefs::Batch::Batch(Prefs& prefs_) : prefs(prefs_), exceptionsAtStart(std::uncaught_exceptions()) {
  ++prefs.batchDepth;
}

Prefs::Batch::~Batch() {
  if (--prefs.batchDepth > 0 || !prefs.saveAsked) return;
  prefs.saveAsked = false;
  // A purchase that stopped half-way is not stored as if it had completed.
  if (std::uncaught_exceptions() > exceptionsAtStart) return;
  try {
    prefs.FlushNow();
  } catch (const std::exception&) {
    // Recorded in LastSaveFailure(); the writes stay pending for the autosave to retry.
  }
}

}  // namespace engine
