// Shared bookkeeping of every preferences backend: reads, writes, batches and the pending set that
// Save flushes. Knows nothing of storage; see MemoryPrefs and SqlitePrefs for that.
#include "platform/Prefs.h"

#include <exception>
#include <utility>

namespace engine {

SaveError::SaveError(std::string reason_, const std::string& detail)
    : std::runtime_error(detail), reason(std::move(reason_)) {}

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

const std::map<std::string, PrefValue>& Prefs::All() const { return values; }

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
