#pragma once

#include <functional>

namespace ink {

/// Every run-wide value of the game (shared instances, session parameters, first-run flags,
/// counters) registers its reset here, so that each boot starts like a fresh run of the app.
namespace RunState {

/// Adds a reset; returns true so that it can initialise a static.
bool Register(std::function<void()> reset);
/// Runs every registered reset, in registration order.
void ResetAll();

}  // namespace RunState

#define INK_RUN_STATE_CONCAT_(a, b) a##b
#define INK_RUN_STATE_NAME_(line) INK_RUN_STATE_CONCAT_(ink_run_state_reset_, line)
/// Registers a reset function for run-wide state defined in this file.
#define INK_RUN_STATE_RESET(...)                                        \
  [[maybe_unused]] static const bool INK_RUN_STATE_NAME_(__COUNTER__) = \
      ::ink::RunState::Register(__VA_ARGS__)

}  // namespace ink
