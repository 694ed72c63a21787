/*
 * Maps type names to factories, so that components can be created from a name held in data.
 */
#include "platform/core/component_registry.h"

#include <map>

#include "platform/base/log.h"

namespace ink::ComponentRegistry {

namespace {
// A function-local static is built on first use, so registrations made during static
// initialization find it ready.
std::map<std::string, Factory>& Table() {
  static std::map<std::string, Factory> table;
  return table;
}
}  // namespace

bool Register(const char* name, Factory factory) {
  // emplace keeps the first factory when a name is repeated.
  auto [it, inserted] = Table().emplace(name, std::move(factory));
  if (!inserted)
    LogError("component type '{}' is registered twice", name);
  return inserted;
}

std::unique_ptr<Component> Create(const std::string& name) {
  auto it = Table().find(name);
  if (it == Table().end())
    return nullptr;
  return it->second();
}

bool Has(const std::string& name) {
  return Table().count(name) != 0;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (auto& [n, f] : Table())
    names.push_back(n);
  return names;
}

}  // namespace ink::ComponentRegistry
