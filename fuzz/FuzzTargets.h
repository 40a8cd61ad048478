// The fuzz targets' bodies, apart from libFuzzer's entry points so the tests can replay the corpus
// and every input that once crashed (fuzz/corpus/) through exactly the same code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Parses the bytes as a runner script; a bad line is an answer, anything else a bug.
void Script(const std::uint8_t* data, std::size_t size);
// Writes the bytes as a store file and opens it as the game does: the load, the repair of bad rows,
// the range check of every value, then a write and a flush.
void Store(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
