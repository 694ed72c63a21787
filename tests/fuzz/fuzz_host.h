#pragma once

// What every fuzz target shares: the input as text, a fresh game run for each input, a folder
// for inputs that readers take as files, and a check that stops the run with a crash file when
// a reader breaks its promise.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace ink {
class Harness;
}

namespace ink::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Ends the previous run and starts a fresh one, like a new start of the app: a harness on this
/// process's temporary data folder (so the player's own folder is never touched), searching
/// `InputFolder()` before the built-in resources, with the diagnostic log off, since every
/// rejected input would write a line. Nothing is booted.
Harness& NewRun();

/// A temporary folder of this process, removed at exit, that every run also searches for
/// resources.
const std::filesystem::path& InputFolder();

/// Writes `bytes` to `relative` under `InputFolder()` and returns the full path.
std::filesystem::path WriteInput(const std::filesystem::path& relative, std::string_view bytes);

/// Aborts, naming `what`, when `holds` is false; libFuzzer keeps the input as a crash file.
void Expect(bool holds, const char* what);

}  // namespace ink::fuzz
