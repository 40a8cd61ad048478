// Placeholder runner, replaced by the real one.
#include "app/Runner.h"

namespace courier {
int RunMain(int, char**) { return 0; }
}  // namespace courier
