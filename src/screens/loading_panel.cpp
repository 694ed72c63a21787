/*
 * Starts the next scene's load at once but holds its activation until the level data and the intro
 * are both done. FixedUpdate polls the two flags, so they may be set in either order.
 */
#include "screens/loading_panel.h"

#include "audio/music_controller.h"
#include "data/data_param.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace ink {

INK_REGISTER_COMPONENT(LoadingPanel);

void LoadingPanel::Fields(FieldVisitor& v) {
  v.Field("scenes", scenes);
  v.Field("musicController", musicController);
  v.Field("sg", sg);
}

void LoadingPanel::Start() {
  // The flag lives outside the panel, so later loading screens skip this block and do not restart
  // the music.
  if (!DataParam::opengamebegin) {
    musicController = MusicController::instance;
    DataParam::opengamebegin = true;
    if (musicController)
      musicController->PlaySoundBG(true, 0);
    LogError("first loading screen of the run: menu music started");
  }
  currentLoadingOperation = Engine::Current()->LoadSceneAsync(scenes);
  currentLoadingOperation->allowSceneActivation = false;
  WaitForIntro();
}

void LoadingPanel::WaitForIntro() {
  endAnim = false;
  // An intro that cannot play would hold the next scene back for good.
  if (!sg || !sg->data() || sg->CurrentAnimation(0).empty()) {
    LogError("LoadingPanel: no intro animation to wait for; loading '{}' without it", scenes);
    endAnim = true;
    return;
  }
  // Zero means no listener is registered. Dropping the old one keeps a repeated call from leaving
  // two on the same player.
  if (introListener_ != 0)
    sg->RemoveListener(introListener_);
  introListener_ = sg->AddCompleteListener(this, [this](const TrackEntry&) { endAnim = true; });
}

void LoadingPanel::FixedUpdate() {
  // The last test lets the activation be released only once per load.
  if (DataParam::loadDoneLevel && endAnim && currentLoadingOperation &&
      !currentLoadingOperation->allowSceneActivation)
    currentLoadingOperation->allowSceneActivation = true;
}

}  // namespace ink
