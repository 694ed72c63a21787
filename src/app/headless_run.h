#pragma once

#include "app/command_line.h"

namespace ink {

/// The first scene the game starts in.
inline constexpr const char* kFirstScene = "Loading";

/// Boots the asked scene without a window and runs it; returns the process exit code.
int RunHeadless(const CommandLine& cl);

}  // namespace ink
