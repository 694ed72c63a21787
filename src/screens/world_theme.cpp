/*
 * Resolves a world number to the theme component on its scenery template, rejecting templates that
 * cannot serve as one. The pointer returned belongs to the loaded template and not to a copy in
 * the scene, so `WorldBackdrop` instantiates its object before showing it.
 */
#include "screens/world_theme.h"

#include "data/worlds.h"
#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/sprite_renderer.h"

namespace ink {

INK_REGISTER_COMPONENT(WorldTheme);

void WorldTheme::Fields(FieldVisitor& v) {
  v.Field("term", term);
  v.Field("sky", sky);
  v.Field("headerColor", headerColor);
  v.Field("headerTextColor", headerTextColor);
}

WorldTheme* WorldTheme::Of(int world) {
  std::string path = Worlds::ThemePath(world);
  GameObject* proto = Resources::LoadTemplate(path);
  if (!proto) {
    LogError("world {}: no usable scenery '{}'; the plain background stays", world + 1, path);
    return nullptr;
  }
  auto* theme = proto->GetComponent<WorldTheme>();
  // `WorldBackdrop` dereferences `sky` unchecked and relies on this test.
  if (!theme || !theme->sky) {
    LogError("world {}: the scenery '{}' has no WorldTheme with a sky; the plain background stays",
             world + 1, path);
    return nullptr;
  }
  return theme;
}

}  // namespace ink
