/*
 * Offers a named operation to an object's components in list order, through links so that one
 * destroyed meanwhile is skipped.
 */
#include "platform/core/operations.h"

#include "platform/core/game_object.h"

namespace ink {

bool SendOperation(GameObject* go, std::string_view name, const std::string& arg) {
  if (!go)
    return false;
  std::vector<Ref<Component>> comps;
  for (const auto& c : go->components())
    comps.emplace_back(c.get());
  for (auto& c : comps)
    if (c && c->CallOperation(name, arg))
      return true;
  return false;
}

}  // namespace ink
