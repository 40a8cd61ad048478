// libFuzzer entry point: the runner's script parser.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Script(data, size);
  return 0;
}
