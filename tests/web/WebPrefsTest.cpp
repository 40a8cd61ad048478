// The browser's store: one JSON value under one key, written whole, damage kept aside.
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/web/WebPrefs.h"

namespace {

using engine::PageStorage;
using engine::WebPrefs;

// A page's storage in memory; a write can be made to fail as a full localStorage does.
class FakeStorage : public PageStorage {
 public:
  // A missing key gives nullopt, which stays distinct from a key that holds an empty string.
  std::optional<std::string> Read(const std::string& key) override {
    const auto it = items.find(key);
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
  // The attempt is counted before it can fail, and the throw comes before the assignment, so a
  // failed write leaves the old value in place.
  void Write(const std::string& key, const std::string& value) override {
    ++writes;
    if (full) throw std::runtime_error("QuotaExceededError");
    items[key] = value;
  }
  std::map<std::string, std::string> items;
  bool full = false;
  int writes = 0;
};

TEST(WebPrefsTest, EverythingSetComesBackAfterOneWritePerFlush) {
  FakeStorage storage;
  {
    // This store lives only inside the block, so what `again` finds later can come only from the
    // storage.
    WebPrefs prefs(storage, "game");
    // A key that was never written is a new game, not a damaged one.
    EXPECT_TRUE(prefs.Problem().empty());
    EXPECT_TRUE(prefs.All().empty());
    prefs.SetFloat("Money", 1234.5f);
    // These floats catch a lossy text form: the smallest normal float, and a third, which has no
    // exact decimal and needs enough digits to read back as the same bits.
    prefs.SetFloat("Tiny", 1.17549435e-38f);
    prefs.SetFloat("Third", 1.0f / 3.0f);
    prefs.SetInt("Motor0", 2);
    prefs.SetInt("Low", std::numeric_limits<std::int32_t>::min());
    prefs.SetInt("isDeliveryOpen12", 1);
    prefs.Save();
    // Six values were set, yet the whole game goes out as a single write.
    EXPECT_EQ(storage.writes, 1);
    prefs.SetInt("Motor0", 3);
    prefs.Save();
    prefs.Save();  // nothing pending: no write
    EXPECT_EQ(storage.writes, 2);
  }
  WebPrefs again(storage, "game");
  EXPECT_TRUE(again.Problem().empty());
  EXPECT_EQ(again.GetFloat("Money"), 1234.5f);
  EXPECT_EQ(again.GetFloat("Tiny"), 1.17549435e-38f);
  EXPECT_EQ(again.GetFloat("Third"), 1.0f / 3.0f);
  EXPECT_EQ(again.GetInt("Motor0"), 3);
  EXPECT_EQ(again.GetInt("Low"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(again.GetInt("isDeliveryOpen12"), 1);
  EXPECT_FALSE(again.HasKey("Money2"));
  // Values loaded from the storage must not count as changes waiting to be saved.
  EXPECT_EQ(again.PendingCount(), 0u);
  // An int and a float never alias each other after the round trip either.
  EXPECT_EQ(again.GetInt("Money", -1), -1);
  EXPECT_NE(storage.items.at("game").find("\"format\":1"), std::string::npos);
}

// JSON has no number literal for NaN or the infinities, so the store has to write them in some
// other form and recognise it when loading.
TEST(WebPrefsTest, NonFiniteFloatsSurviveAsWritten) {
  FakeStorage storage;
  {
    WebPrefs prefs(storage, "game");
    prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
    prefs.SetFloat("-inf", -std::numeric_limits<float>::infinity());
    prefs.Save();
  }
  WebPrefs again(storage, "game");
  // NaN compares unequal even to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(again.GetFloat("nan")));
  EXPECT_EQ(again.GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(again.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
}

TEST(WebPrefsTest, AFailedWriteKeepsTheStoredGameAndThePendingWrites) {
  FakeStorage storage;
  WebPrefs prefs(storage, "game");
  prefs.SetFloat("Money", 10);
  prefs.Save();
  const std::string before = storage.items.at("game");
  storage.full = true;
  prefs.SetFloat("Money", 20);
  EXPECT_THROW(prefs.Save(), std::runtime_error);
  EXPECT_EQ(storage.items.at("game"), before);
  // The failed flush keeps its one change queued, so the Save after space returns writes 20
  // without another SetFloat.
  EXPECT_EQ(prefs.PendingCount(), 1u);
  storage.full = false;
  prefs.Save();
  // A fresh WebPrefs reads the storage itself, not the values `prefs` holds in memory.
  EXPECT_EQ(WebPrefs(storage, "game").GetFloat("Money"), 20.0f);
}

TEST(WebPrefsTest, ADamagedValueIsKeptAsideAndTheGameStartsFresh) {
  struct Case {
    const char* stored;
    const char* says;
  };
  // Each row breaks one layer, from the outside in: the JSON text, the top-level shape, the format
  // number, the values object, then a single entry. The numeric rows sit just past a limit:
  // 2147483648 is one more than the largest 32-bit integer, and 1e39 exceeds the largest float,
  // about 3.4e38.
  const Case cases[] = {
      {"{\"format\":1,\"values\":{\"Money\":{\"type\":\"float\",\"value\":5", "not JSON"},
      {"[1,2,3]", "not a saved game"},
      {"{\"values\":{}}", "not a saved game"},
      {"{\"format\":\"1\",\"values\":{}}", "not one of ours"},
      {"{\"format\":2,\"values\":{}}", "newer version"},
      {"{\"format\":1,\"values\":[]}", "not an object"},
      {"{\"format\":1,\"values\":{\"Money\":5}}", "no type and value"},
      {"{\"format\":1,\"values\":{\"Money\":{\"type\":\"double\",\"value\":5}}}", "unknown type"},
      {"{\"format\":1,\"values\":{\"Motor0\":{\"type\":\"int\",\"value\":2147483648}}}", "32-bit integer"},
      {"{\"format\":1,\"values\":{\"Motor0\":{\"type\":\"int\",\"value\":1.5}}}", "32-bit integer"},
      {"{\"format\":1,\"values\":{\"Money\":{\"type\":\"float\",\"value\":1e39}}}", "not a float"},
      {"{\"format\":1,\"values\":{\"Money\":{\"type\":\"float\",\"value\":\"lots\"}}}", "not a float"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    FakeStorage storage;
    storage.items["game"] = c.stored;
    // Loading happens in the constructor, so the damaged text must be in the storage before this
    // line.
    WebPrefs prefs(storage, "game");
    // `says` is only a fragment of the message, so the rest of the wording may change without
    // breaking the row.
    EXPECT_NE(prefs.Problem().find(c.says), std::string::npos) << prefs.Problem();
    EXPECT_NE(prefs.Problem().find("game.damaged"), std::string::npos) << prefs.Problem();
    EXPECT_TRUE(prefs.All().empty());
    EXPECT_EQ(storage.items.at("game.damaged"), c.stored);
    // The fresh game's first flush replaces the damaged value; the copy aside stays.
    prefs.SetFloat("Money", 1);
    prefs.Save();
    EXPECT_TRUE(WebPrefs(storage, "game").Problem().empty());
    EXPECT_EQ(storage.items.at("game.damaged"), c.stored);
  }
}

TEST(WebPrefsTest, ADamagedValueThatCannotBeCopiedAsideIsStillReported) {
  FakeStorage storage;
  storage.items["game"] = "garbage";
  // The garbage was put straight into the map, so the full storage blocks only the copy aside.
  storage.full = true;
  // The write error must not escape the constructor; it becomes part of Problem() and the game
  // still starts empty.
  WebPrefs prefs(storage, "game");
  EXPECT_NE(prefs.Problem().find("could not be copied aside"), std::string::npos);
  // With no copy made, this is the only one left, so loading must not overwrite or remove it.
  EXPECT_EQ(storage.items.at("game"), "garbage");
  EXPECT_TRUE(prefs.All().empty());
}

}  // namespace
