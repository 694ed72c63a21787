/*
 * Runs a program through the shell with popen, drops its error output and returns its standard
 * output and exit code.
 */
#include "support/run_binary.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace ink::test {

BinaryResult RunGameBinary(const std::string& args) {
  return RunProgram(INK_BINARY, args);
}

BinaryResult RunProgram(const std::string& program, const std::string& args) {
  std::string cmd = program + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p)
    return {-1, ""};
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  // Reading to end of file before pclose keeps the program from writing into a closed pipe.
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
    out.append(buf.data(), n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace ink::test
