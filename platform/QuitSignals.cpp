// QuitSignals: POSIX sigaction handlers that set one flag.
#include "platform/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace engine::QuitSignals {

namespace {
volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int signal) { received = signal; }
}  // namespace

void Install() {
  struct sigaction quit {};
  quit.sa_handler = OnQuitSignal;
  sigemptyset(&quit.sa_mask);
  // Restarted system calls: a signal in the middle of a write must not make that write fail.
  quit.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &quit, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int Received() { return received; }

void Reset() { received = 0; }

}  // namespace engine::QuitSignals
