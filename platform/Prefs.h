// The preferences store the game keeps all its progress in: text key -> one 32-bit int or float.
// Only the interface and the in-memory bookkeeping; where the data lives is up to each backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefType { Int, Float };

// Only the member named by `type` is meaningful; the other stays zero so values compare cleanly.
struct PrefValue {
  PrefType type = PrefType::Int;
  std::int32_t intValue = 0;
  float floatValue = 0;

  bool operator==(const PrefValue&) const = default;
};

// A flush that did not reach storage. what() names the file and the fix; Reason() is a few words a
// player understands ("the disk is full"), for a line on the screen.
class SaveError : public std::runtime_error {
 public:
  SaveError(std::string reason, const std::string& detail);
  const std::string& Reason() const { return reason; }

 private:
  std::string reason;
};

// Key -> value, looked up by any string view: reading or rewriting a key that is already there
// makes no std::string, so a frame that reads the store allocates nothing (a key as short as
// "Button1_Money" does not fit into the small string of every C++ library).
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

class Prefs {
 public:
  virtual ~Prefs() = default;

  bool HasKey(std::string_view key) const;
  // A key holding the other type reads as absent, so an int and a float never alias each other.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  // Writes everything set since the last successful Save. On failure it throws (a SaveError when the
  // backend can say why) and keeps the writes pending, so a later Save can retry them. Nothing is
  // flushed by the destructor: a run that dies leaves the store as it was at its last Save.
  // Inside a Batch it only asks for the flush, which happens once, when the batch ends.
  void Save();
  // Save without the throw: false when it failed (LastSaveFailure() says why).
  bool TrySave();
  const PrefMap& All() const;
  std::size_t PendingCount() const;
  // The keys written since the last successful Save, sorted: what a failed flush has not stored.
  std::vector<std::string> PendingKeys() const;

  // Why the last Save failed, in a few words ("the disk is full"), and the full message; both empty
  // once a Save has succeeded again.
  const std::string& LastSaveFailure() const { return failureReason; }
  const std::string& LastSaveFailureDetail() const { return failureDetail; }

  // A group of writes that reaches storage together: Save() calls inside it are held back and one
  // flush runs when the outermost batch ends, so what is stored is the state before the group or
  // after it, never half of it. A failed flush at the end is recorded, not thrown (the writes stay
  // pending for the next Save). A batch left by an exception does not flush at its end; its writes
  // stay pending like any others.
  class Batch {
   public:
    explicit Batch(Prefs& prefs);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Prefs& prefs;
    int exceptionsAtStart;
  };
  bool InBatch() const { return batchDepth > 0; }

 protected:
  // Must write all of `pending` or nothing, and throw std::runtime_error (naming its file) on failure.
  virtual void Flush(const PrefMap& pending) = 0;

  PrefMap values;   // what reads see
  PrefMap pending;  // dirty since last Save

 private:
  void Set(std::string_view key, const PrefValue& value);
  void FlushNow();

  int batchDepth = 0;
  bool saveAsked = false;
  std::string failureReason;
  std::string failureDetail;
};

}  // namespace engine
