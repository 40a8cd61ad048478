// The runner: command-line options, the script language and the frame loop of `courier`.
#pragma once

namespace courier {
int RunMain(int argc, char** argv);
}
