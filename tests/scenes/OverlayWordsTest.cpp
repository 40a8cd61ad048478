// What the walker and runner scenes write on the screen is meant for a player: no label shows an
// object's name or any other identifier ("DragAndMove"), before play or during it. Played through
// the real `courier` binary; the hint each scene opens at the start says what to do in words.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/CourierProcess.h"

namespace {

using nlohmann::json;

void CollectNames(const json& objects, std::set<std::string>& names) {
  for (const json& o : objects) {
    names.insert(o.at("name").get<std::string>());
    CollectNames(o.at("children"), names);
  }
}

// Every label's text with the path of its object.
void CollectTexts(const json& objects, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
  for (const json& o : objects) {
    const std::string here = path + o.at("name").get<std::string>();
    for (const json& c : o.at("components"))
      if (c.at("type") == "Text") out.emplace_back(here, c.at("text").get<std::string>());
    CollectTexts(o.at("children"), here + "/", out);
  }
}

TEST(OverlayWordsTest, WalkerAndRunnerLabelsUseWordsForAPlayer) {
  const struct {
    const char* scene;
    const char* hint;  // the overlay opened at the start, and its words
    const char* words;
  } cases[] = {{"walker", "DragAndMove", "DRAG TO MOVE"}, {"runner", "Swerve", "SWIPE TO STEER"}};
  // A lower-case letter running into a capital: words glued together as in a name.
  const std::regex identifier("[a-z][A-Z]");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::filesystem::path dir = testsupport::MakeTempDir("courier-overlay-words");
    const testsupport::ProcessResult r =
        testsupport::RunCourier(dir, {"--headless", "--memory-prefs", "--scene", c.scene, "--script", "-"},
                                "frames 2\ndump\nclick Canvas/FullscreenButton\nwait 1\ndump\n");
    testsupport::RemoveDir(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> d = r.Dumps();
    ASSERT_EQ(d.size(), 2u);
    for (const json& dump : d) {
      std::set<std::string> names;
      CollectNames(dump.at("objects"), names);
      std::vector<std::pair<std::string, std::string>> texts;
      CollectTexts(dump.at("objects"), "", texts);
      ASSERT_FALSE(texts.empty());
      for (const auto& [object, text] : texts) {
        EXPECT_EQ(names.count(text), 0u) << object << " shows an object's name: \"" << text << "\"";
        EXPECT_FALSE(std::regex_search(text, identifier)) << object << " shows an identifier: \"" << text << "\"";
      }
    }
    const json& hint = testsupport::Object(d[1], c.hint);
    EXPECT_EQ(hint.at("activeInHierarchy"), true);
    std::vector<std::pair<std::string, std::string>> said;
    CollectTexts(hint.at("children"), "", said);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].second, c.words);
  }
}

}  // namespace
