#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
// A registered component's link fields resolve through FindComponentOfType, defined with the
// object; every file that registers a component gets it here, in or out of a unity batch.
#include "platform/core/game_object.h"

namespace ink {

/// Component types by the name scene and template files use.
namespace ComponentRegistry {
using Factory = std::function<std::unique_ptr<Component>()>;
bool Register(const char* name, Factory factory);
/// A new component of the named type, or nullptr for an unknown name.
std::unique_ptr<Component> Create(const std::string& name);
bool Has(const std::string& name);
std::vector<std::string> Names();
}  // namespace ComponentRegistry

#define INK_REGISTRY_CONCAT_(a, b) a##b
#define INK_REGISTRY_NAME_(a, b) INK_REGISTRY_CONCAT_(a, b)
/// Registers a component class (declared with INK_COMPONENT) by its type name.
#define INK_REGISTER_COMPONENT(Class)                                                   \
  [[maybe_unused]] static const bool INK_REGISTRY_NAME_(ink_registered_, __COUNTER__) = \
      ::ink::ComponentRegistry::Register(Class::kTypeName,                              \
                                         [] { return std::make_unique<Class>(); })

}  // namespace ink
