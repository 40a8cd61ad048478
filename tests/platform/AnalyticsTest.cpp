// Tests of the analytics sinks: recording order, the JSON-lines file and the tee.
#include "platform/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::AnalyticsEvent;
using engine::AnalyticsSink;
using nlohmann::json;

// Sends one fixed run, a failed try at level 3 followed by a completed one, through the recording,
// file and tee sinks and compares what each kept with the same expected list. The file tests read
// the output back as JSON, one object per line, inside a temporary folder.
void PlayOneLevel(AnalyticsSink& sink) {
  sink.MainMenuLoaded();
  sink.LevelStarted(3);
  sink.LevelFailed();
  sink.LevelStarted(3);
  sink.LevelCompleted();
}

// Must match PlayOneLevel call for call, since the tests compare the whole list in order. Only
// LevelStarted carries a level.
const std::vector<AnalyticsEvent> oneLevel = {
    {"MainMenuLoaded", std::nullopt}, {"LevelStarted", 3}, {"LevelFailed", std::nullopt}, {"LevelStarted", 3},
    {"LevelCompleted", std::nullopt},
};

// A file that can't be opened gives an empty list, while a line that isn't valid JSON makes
// json::parse throw and fails the test.
std::vector<json> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// Gives each test its own new folder, so appended lines can't leak from one test or run into
// another.
class AnalyticsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing X's in place, so the pattern has to be a writable string;
    // afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "courier-analytics-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    dir = pattern;
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed clean-up here instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST(AnalyticsTest, RecordingKeepsEveryEventInOrderAndHandsOutOnlyTheNewOnes) {
  engine::RecordingAnalytics recording;
  PlayOneLevel(recording);
  EXPECT_EQ(recording.Events(), oneLevel);
  EXPECT_EQ(recording.TakeSinceLast(), oneLevel);
  // The first take moved the mark past all five events, so nothing is new.
  EXPECT_TRUE(recording.TakeSinceLast().empty());

  recording.LevelStarted(4);
  EXPECT_EQ(recording.TakeSinceLast(), (std::vector<AnalyticsEvent>{{"LevelStarted", 4}}));
  // Taking doesn't remove anything: the full history now holds 5 + 1 events.
  EXPECT_EQ(recording.Events().size(), oneLevel.size() + 1);
}

TEST_F(AnalyticsFileTest, WritesOneJsonObjectPerLineAndAppends) {
  const std::string path = (dir / "analytics.jsonl").string();
  {
    engine::JsonLinesAnalytics file(path);
    PlayOneLevel(file);
    // Each line is flushed as it is written, so the file is complete while the sink is still open.
    ASSERT_EQ(ReadLines(path).size(), oneLevel.size());
  }
  std::vector<json> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), oneLevel.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    json expected = {{"event", oneLevel[i].name}, {"seq", i + 1}};
    // An event without a level must lack the key altogether; a null value would not compare equal.
    if (oneLevel[i].level) expected["level"] = *oneLevel[i].level;
    EXPECT_EQ(lines[i], expected);
  }
  // nlohmann's default object sorts its keys, so this text is alphabetical whatever order the file
  // used.
  EXPECT_EQ(lines[1].dump(), R"({"event":"LevelStarted","level":3,"seq":2})");

  // A later run appends and numbers its own events from 1.
  engine::JsonLinesAnalytics(path).LevelStarted(4);
  lines = ReadLines(path);
  ASSERT_EQ(lines.size(), oneLevel.size() + 1);
  EXPECT_EQ(lines.back(), (json{{"event", "LevelStarted"}, {"level", 4}, {"seq", 1}}));
}

TEST_F(AnalyticsFileTest, AnUnwritablePathThrowsNamingIt) {
  // Two ways to fail: a parent folder that doesn't exist, and a path that is itself a folder.
  for (const std::string& path : {(dir / "missing-folder/analytics.jsonl").string(), dir.string()}) {
    SCOPED_TRACE(path);
    try {
      engine::JsonLinesAnalytics file(path);
      ADD_FAILURE() << "should have thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

TEST(AnalyticsTest, TeeForwardsEveryEventToBothSinks) {
  engine::RecordingAnalytics a;
  engine::RecordingAnalytics b;
  engine::TeeAnalytics tee(a, b);
  PlayOneLevel(tee);
  EXPECT_EQ(a.Events(), oneLevel);
  EXPECT_EQ(b.Events(), oneLevel);
}

}  // namespace
