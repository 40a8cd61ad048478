// The preferences store the game keeps all its progress in: text key -> one 32-bit int or float.
// Only the interface and the in-memory bookkeeping; where the data lives is up to each backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace engine {

enum class PrefType { Int, Float };

// Only the member named by `type` is meaningful; the other stays zero so values compare cleanly.
struct PrefValue {
  PrefType type = PrefType::Int;
  std::int32_t intValue = 0;
  float floatValue = 0;

  bool operator==(const PrefValue&) const = default;
};

class Prefs {
public:
  virtual ~Prefs() = default;

  bool HasKey(const std::string& key) const;
  // A key holding the other type reads as absent, so an int and a float never alias each other.
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  void SetInt(const std::string& key, std::int32_t value);
  void SetFloat(const std::string& key, float value);
  // Writes everything set since the last successful Save. On failure it throws std::runtime_error and
  // keeps the writes pending, so a later Save can retry them. Nothing is flushed by the destructor:
  // a run that dies leaves the store as it was at its last Save.
  void Save();
  const std::map<std::string, PrefValue>& All() const;
  std::size_t PendingCount() const;

protected:
  // Must write all of `pending` or nothing, and throw std::runtime_error (naming its file) on failure.
  virtual void Flush(const std::map<std::string, PrefValue>& pending) = 0;

  std::map<std::string, PrefValue> values;   // what reads see
  std::map<std::string, PrefValue> pending;  // dirty since last Save

private:
  void Set(const std::string& key, const PrefValue& value);
};

}  // namespace engine
