#include "app/quit_signal.h"

#include <csignal>

namespace ink {

namespace {
volatile std::sig_atomic_t quit_signal = 0;

// Only records the signal: nothing else is safe inside a signal handler.
void OnQuitSignal(int signal) {
  quit_signal = signal;
}
}  // namespace

void InstallQuitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitRequested() {
  return quit_signal != 0;
}

int QuitExitCode() {
  return quit_signal != 0 ? 128 + quit_signal : 0;
}

}  // namespace ink
