#pragma once

#include "app/command_line.h"

namespace ink {

/// Runs the game in a desktop window until it is closed; returns the process exit code.
int RunWindowed(const CommandLine& cl);

}  // namespace ink
