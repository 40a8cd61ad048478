// Replays the fuzz corpus (its seeds and every input that once crashed a target) through the fuzz
// targets' own bodies, so a fixed crash stays fixed in the ordinary builds too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const std::string& target) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(COURIER_SOURCE_DIR) / "fuzz" / "corpus" / target))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpusTest, EveryScriptInputParsesOrIsRefused) {
  const auto inputs = Inputs("script");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& p : inputs) {
    SCOPED_TRACE(p.filename().string());
    const std::string bytes = Bytes(p);
    fuzz::Script(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

TEST(FuzzCorpusTest, EveryStoreInputOpensOrIsRefused) {
  const auto inputs = Inputs("store");
  ASSERT_FALSE(inputs.empty());
  ::testing::internal::CaptureStderr();  // damaged files are reported there
  for (const fs::path& p : inputs) {
    SCOPED_TRACE(p.filename().string());
    const std::string bytes = Bytes(p);
    fuzz::Store(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
