// libFuzzer entry point: the store loader, fed a store file's bytes.
#include <iostream>
#include <streambuf>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every damaged file is reported on standard error; thousands a second would drown the fuzzer's own lines.
  struct Quiet : std::streambuf {
    int overflow(int c) override { return c; }
  };
  static Quiet quiet;
  std::cerr.rdbuf(&quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Store(data, size);
  return 0;
}
