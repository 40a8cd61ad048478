// WebPrefs: the preferences store of the browser build. The whole store is one JSON value under
// one key of the page's storage (localStorage), rewritten whole by every flush in one write, so
// a flush lands all or nothing:
//   {"format":1,"values":{"Money":{"type":"float","value":12.5},"Motor0":{"type":"int","value":2}}}
// A stored value that cannot be read back is kept aside under another key, never dropped, and
// the game starts fresh. The storage itself sits behind PageStorage, so this is plain C++.
#pragma once

#include <optional>
#include <string>

#include "platform/Prefs.h"

namespace engine {

// Text values under text keys that survive the page: localStorage in a browser, a map in tests.
class PageStorage {
 public:
  virtual ~PageStorage() = default;
  // The value under `key`; nothing when there is none (or the page may not read its storage).
  virtual std::optional<std::string> Read(const std::string& key) = 0;
  // Replaces the value under `key` in one step; throws std::runtime_error when the storage
  // refuses (full, or switched off by the browser) and leaves the old value as it was.
  virtual void Write(const std::string& key, const std::string& value) = 0;
};

class WebPrefs : public Prefs {
 public:
  static constexpr int kFormat = 1;  // the "format" of what Flush writes; Encode/Decode know it

  // Loads the store under `key`. A damaged value (not JSON, not ours, a newer format, a value
  // out of its type's range) is copied to AsideKey() and the store starts empty; Problem() says why.
  WebPrefs(PageStorage& storage, std::string key);

  const std::string& Key() const { return key; }
  std::string AsideKey() const { return key + ".damaged"; }
  // What was wrong with the stored value at load; empty when it was sound or there was none.
  const std::string& Problem() const { return problem; }

  static std::string Encode(const PrefMap& values);
  // Throws std::runtime_error saying what is wrong when `text` is not a store Encode wrote.
  static PrefMap Decode(const std::string& text);

 protected:
  void Flush(const PrefMap& pending) override;

 private:
  PageStorage& storage;
  std::string key;
  std::string problem;
};

}  // namespace engine
