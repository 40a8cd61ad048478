// LocalStorage: getItem and setItem through small JavaScript functions; a page whose storage is
// switched off reads as empty and refuses writes with the browser's reason.
#include "platform/web/LocalStorage.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <emscripten/emscripten.h>

namespace {

// The value as a malloc'd UTF-8 string, or 0 when there is none.
// JavaScript inside: the C++ formatter would break it.
// clang-format off
EM_JS(char*, courier_storage_read, (const char* key), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// 0 when written, else a malloc'd message saying why not.
// JavaScript inside: the C++ formatter would break it.
// clang-format off
EM_JS(char*, courier_storage_write, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (e) {
    var message = String(e && e.name ? e.name + ': ' + e.message : e);
    var size = lengthBytesUTF8(message) + 1;
    var out = _malloc(size);
    stringToUTF8(message, out, size);
    return out;
  }
});
// clang-format on

struct FreeChars {
  void operator()(char* p) const { std::free(p); }
};

}  // namespace

namespace engine {

std::optional<std::string> LocalStorage::Read(const std::string& key) {
  std::unique_ptr<char, FreeChars> value(courier_storage_read(key.c_str()));
  if (!value) return std::nullopt;
  return std::string(value.get());
}

void LocalStorage::Write(const std::string& key, const std::string& value) {
  std::unique_ptr<char, FreeChars> failure(courier_storage_write(key.c_str(), value.c_str()));
  if (failure)
    throw std::runtime_error("the browser's storage refused the saved game under '" + key + "' (" + failure.get() +
                             "); free some site data or leave private browsing");
}

}  // namespace engine
