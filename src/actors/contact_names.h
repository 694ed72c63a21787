#pragma once

#include <string>
#include <string_view>

#include "platform/core/game_object.h"

namespace ink {

/// The name tests of the contact rules: a case-sensitive substring of the object's name, so
/// that copies made at run time ("Rock(Clone)") match like their template.
inline bool NameContains(const GameObject& go, std::string_view part) {
  return go.name.find(part) != std::string::npos;
}

}  // namespace ink
