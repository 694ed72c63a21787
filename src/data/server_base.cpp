#include "data/server_base.h"

namespace ink::ServerBase {

namespace {
// Set once from the command line, before any scene runs; a run-state reset keeps it, as the
// process still runs against the same server.
std::string& Base() {
  static std::string base;
  return base;
}
}  // namespace

bool IsUsable(std::string_view base) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (base.starts_with(scheme)) {
      std::string_view host = base.substr(scheme.size());
      return !host.empty() && host.front() != '/';
    }
  }
  return false;
}

void Set(std::string base) {
  if (!base.empty() && !base.ends_with('/'))
    base += '/';
  Base() = std::move(base);
}

std::string Address(const std::string& sceneAddress, std::string_view file) {
  if (Base().empty())
    return sceneAddress;
  return Base() + std::string(file);
}

}  // namespace ink::ServerBase
