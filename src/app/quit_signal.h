#pragma once

namespace ink {

/// Makes SIGINT and SIGTERM ask the game to quit instead of killing it, so that the frame loop
/// can save like an app that loses focus and then end cleanly.
void InstallQuitSignalHandlers();
/// True once SIGINT or SIGTERM has arrived.
bool QuitRequested();
/// The exit code of a program stopped by that signal, as a shell reports it (130 for SIGINT,
/// 143 for SIGTERM); 0 while none has arrived.
int QuitExitCode();

}  // namespace ink
