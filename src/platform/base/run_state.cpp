/*
 * Keeps the list of reset functions that ResetAll runs.
 */
#include "platform/base/run_state.h"

#include <vector>

namespace ink::RunState {

namespace {
std::vector<std::function<void()>>& Resets() {
  // Built on first use, because other files register during static initialisation.
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool Register(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetAll() {
  for (auto& reset : Resets())
    reset();
}

}  // namespace ink::RunState
