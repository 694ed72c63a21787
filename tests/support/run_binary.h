#pragma once

#include <string>

namespace ink::test {

struct BinaryResult {
  int exitCode;
  std::string out;  // standard output only
};

/// Runs the built game binary with `args` (a shell-free word list is not needed: the arguments
/// are test-controlled) and collects its standard output.
BinaryResult RunGameBinary(const std::string& args);
/// Runs any built program the same way.
BinaryResult RunProgram(const std::string& program, const std::string& args);

}  // namespace ink::test
