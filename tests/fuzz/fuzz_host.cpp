/*
 * Keeps one temporary folder per process and at most one live Harness, both held by a static that
 * is built on first use. Each new run replaces the harness but gets the same data folder path, so
 * settings flushed to disk by one run can be found by the next.
 */
#include "fuzz_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "platform/base/log.h"
#include "platform/host/harness.h"

namespace ink::fuzz {

namespace {

// The process's folders, and the run that uses them; destroyed at exit, run first.
struct HostState {
  std::filesystem::path root;
  std::filesystem::path inputs;
  std::unique_ptr<Harness> run;

  HostState() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "inkguard-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) {
      std::perror("fuzz: cannot make a temporary folder");
      std::abort();
    }
    root = pattern;
    inputs = root / "inputs";
    std::filesystem::create_directories(inputs);
  }
  ~HostState() {
    run.reset();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

HostState& State() {
  static HostState state;
  return state;
}

}  // namespace

Harness& NewRun() {
  HostState& s = State();
  // Assigning alone would construct the new harness while the old one still lived on the same
  // folder.
  s.run.reset();
  HarnessOptions options;
  options.dataDir = s.root / "data";
  options.resourceRoots = {s.inputs};
  s.run = std::make_unique<Harness>(options);
  Log::SetEnabled(false);
  return *s.run;
}

const std::filesystem::path& InputFolder() {
  return State().inputs;
}

std::filesystem::path WriteInput(const std::filesystem::path& relative, std::string_view bytes) {
  std::filesystem::path file = InputFolder() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the stream state checked next.
  out.close();
  Expect(static_cast<bool>(out), "the input file can be written");
  return file;
}

void Expect(bool holds, const char* what) {
  if (holds)
    return;
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
  std::abort();
}

}  // namespace ink::fuzz
