#include "app/quit_signal.h"

#include <csignal>

namespace ink {

namespace {
volatile std::sig_atomic_t quit_requested = 0;

// Only sets the flag: nothing else is safe inside a signal handler.
void OnQuitSignal(int) {
  quit_requested = 1;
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
  return quit_requested != 0;
}

}  // namespace ink
