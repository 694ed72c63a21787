#include "screens/world_banner.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/alpha_group.h"
#include "screens/world_header.h"
#include "screens/world_theme.h"

namespace ink {

INK_REGISTER_COMPONENT(WorldBanner);

float WorldBannerAlpha(float seconds, float leaveAt, float fadeIn, float fadeOut) {
  float in = fadeIn > 0 ? std::clamp(seconds / fadeIn, 0.0f, 1.0f) : 1.0f;
  float out = fadeOut > 0 ? 1 - std::clamp((seconds - leaveAt) / fadeOut, 0.0f, 1.0f)
                          : (seconds < leaveAt ? 1.0f : 0.0f);
  return std::min(in, out);
}

void WorldBanner::Fields(FieldVisitor& v) {
  v.Field("fadeIn", fadeIn);
  v.Field("leaveAt", leaveAt);
  v.Field("fadeOut", fadeOut);
  v.Field("touchFadeOut", touchFadeOut);
}

void WorldBanner::Show(int world) {
  elapsed_ = 0;
  leaveAt_ = leaveAt;
  fadeOut_ = fadeOut;
  // Awake first, so that the texts take the world's number and name rather than keep the
  // template's terms.
  gameObject()->SetActive(true);
  if (auto* header = GetComponent<WorldHeader>())
    header->Show(world, WorldTheme::Of(world));
  Apply();
}

void WorldBanner::Update() {
  // On game time: a full-screen ad that stops the game as the level starts (the one after a
  // win) holds the banner too, and the touches that close it are not the player's first.
  if (Time::deltaTime() <= 0)
    return;
  elapsed_ += Time::deltaTime();
  // A touch means the player is at the level already: the banner gets out of the way, from
  // where its fading stands, so it never jumps back to full.
  if (Input::touchCount() > 0 && !leaving()) {
    float alpha = WorldBannerAlpha(elapsed_, leaveAt_, fadeIn, fadeOut_);
    fadeOut_ = touchFadeOut;
    leaveAt_ = elapsed_ - (1 - alpha) * touchFadeOut;
  }
  if (elapsed_ >= leaveAt_ + fadeOut_) {
    gameObject()->SetActive(false);
    return;
  }
  Apply();
}

void WorldBanner::Apply() {
  float alpha = WorldBannerAlpha(elapsed_, leaveAt_, fadeIn, fadeOut_);
  if (auto* group = GetComponent<AlphaGroup>())
    group->alpha = alpha;
  // A small pop while it fades in, as the result card's.
  float grow = fadeIn > 0 ? std::clamp(elapsed_ / fadeIn, 0.0f, 1.0f) : 1.0f;
  float scale = 0.85f + 0.15f * grow * (2 - grow);
  transform().SetLocalScale({scale, scale, 1});
}

}  // namespace ink
