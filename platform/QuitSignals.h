// QuitSignals: SIGTERM, SIGINT and SIGHUP (the system ending the app, Ctrl-C, a closed terminal) ask
// the frame loop to quit the normal way, with its save, instead of killing the process; SIGPIPE
// (standard output closed, `courier ... | head`) is ignored, so a lost reader cannot cost the save.
// The handler only sets a flag; the loop polls it between frames.
#pragma once

namespace engine::QuitSignals {

// Installs the handlers; safe to call more than once.
void Install();
// The signal that asked to quit, or 0 while none has.
int Received();
// Forgets a received signal (tests).
void Reset();

}  // namespace engine::QuitSignals
