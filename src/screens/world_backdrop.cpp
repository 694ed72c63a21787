/*
 * Puts a copy of a world's scenery template into the scene and tints the flat background to match
 * its sky. `Awake` publishes the component through `instance`, which the play scene uses once its
 * level copy exists, while `Start` serves scenes that set `showCurrentWorld`. Both routes meet in
 * `ShowWorldOf`.
 */
#include "screens/world_backdrop.h"

#include "data/data_param.h"
#include "data/datacontroller.h"
#include "data/worlds.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "screens/world_theme.h"

namespace ink {

INK_REGISTER_COMPONENT(WorldBackdrop);

Ref<WorldBackdrop> WorldBackdrop::instance;
INK_RUN_STATE_RESET([] { WorldBackdrop::instance.Reset(); });

void WorldBackdrop::Fields(FieldVisitor& v) {
  v.Field("plain", plain);
  v.Field("showCurrentWorld", showCurrentWorld);
}

void WorldBackdrop::Awake() {
  instance = this;
}

void WorldBackdrop::Start() {
  if (!showCurrentWorld)
    return;
  // A record past the catalogue's end plays the first level next, as the play scene does.
  const SaveData* save = Datacontroller::Record();
  int level = save ? save->currentLevel : 0;
  // With 30 levels, a record at 30 shows the world of level 0.
  ShowWorldOf(level < DataParam::CatalogueSize() ? level : 0, nullptr);
}

void WorldBackdrop::OnDestroy() {
  // Another backdrop may have taken `instance` by now, and its reference must survive this one's
  // end.
  if (instance.get() == this)
    instance.Reset();
}

bool WorldBackdrop::ShowWorldOf(int levelIndex, GameObject* level) {
  int world = Worlds::WorldOf(levelIndex);
  WorldTheme* theme = WorldTheme::Of(world);
  if (!theme)
    return false;
  // A repeated call replaces the scenery instead of stacking a second copy over it.
  if (shown_)
    Destroy(shown_.get());
  shown_ = Instantiate(theme->gameObject());
  if (!shown_) {
    LogError("world {}: the scenery could not be copied; the plain background stays", world + 1);
    return false;
  }
  shownTheme_ = Worlds::ThemePath(world);
  // `WorldTheme::Of` has already checked `sky`, hence no test here.
  if (plain)
    plain->sprite.fill = theme->sky->sprite.fill;
  // Done last, so that the early returns above leave the level's decor in view.
  if (level) {
    if (Transform* decor = level->transform().Find("Decor"))
      decor->gameObject()->SetActive(false);
  }
  return true;
}

}  // namespace ink
