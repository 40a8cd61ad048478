// LocalStorage: the page's window.localStorage as PageStorage. Browser build only.
#pragma once

#include "platform/web/WebPrefs.h"

namespace engine {

class LocalStorage : public PageStorage {
 public:
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;
};

}  // namespace engine
