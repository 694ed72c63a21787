// The game's entry point: command line, then a headless run or the desktop window.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "app/desktop_loop.h"
#include "app/headless_run.h"
#include "app/quit_signal.h"
#include "data/server_base.h"
#include "platform/base/app_info.h"

int main(int argc, char** argv) {
  using namespace ink;
  // Comes first, so that a SIGINT or SIGTERM during start-up is already recorded when a run asks
  // for it.
  InstallQuitSignalHandlers();
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(argc, argv, cl, error)) {
    std::cerr << "inkguard: " << error << "\n" << UsageText();
    // 2 marks a bad command line, apart from the 1 of a failed headless run.
    return 2;
  }
  if (cl.help) {
    std::cout << UsageText();
    return 0;
  }
  if (cl.version) {
    std::cout << "inkguard " << AppInfo::Version() << "\n";
    return 0;
  }
  // Set before the branch, so both kinds of run start with it.
  ServerBase::Set(cl.server);
  if (cl.headless)
    return RunHeadless(cl);
  return RunWindowed(cl);
}
