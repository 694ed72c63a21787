/*
 * Scales each listed sprite once, at Start, so that it fills the main camera's orthographic view.
 * The measuring fields are overwritten entry by entry, so afterwards they hold figures from the
 * last entries processed.
 */
#include "screens/bg.h"

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace ink {

INK_REGISTER_COMPONENT(Bg);

void Bg::Info::Fields(FieldVisitor& v) {
  v.Field("spriteRender", spriteRender);
  v.Field("scaleTemp", scaleTemp);
}

void Bg::Fields(FieldVisitor& v) {
  v.Field("info", info);
  v.Field("boundX", boundX);
  v.Field("boundY", boundY);
  v.Field("worldScreenHeight", worldScreenHeight);
  v.Field("worldScreenWidth", worldScreenWidth);
  v.Field("x", x);
  v.Field("y", y);
}

void Bg::Start() {
  if (info.empty())
    return;
  Camera* cam = Camera::main();
  if (!cam || Screen::height() <= 0) {
    LogError("Bg on '{}': no main camera or no screen; the background keeps its size", name());
    return;
  }
  for (Info& entry : info) {
    if (!entry.spriteRender) {
      LogError("Bg on '{}': an entry has no sprite renderer", name());
      continue;
    }
    Bounds b = entry.spriteRender->bounds();
    boundX = b.size.x;
    boundY = b.size.y;
    if (boundX <= 0 || boundY <= 0) {
      // A sprite with no area cannot be stretched to anything.
      LogError("Bg on '{}': sprite '{}' has no size", name(), entry.spriteRender->name());
      continue;
    }
    // orthographicSize is half the view's height. With size 5 on a 1920 by 1080 screen the view is
    // 10 high and about 17.8 wide.
    worldScreenHeight = cam->orthographicSize * 2;
    worldScreenWidth = worldScreenHeight / static_cast<float>(Screen::height()) *
                       static_cast<float>(Screen::width());
    x = worldScreenWidth / boundX;
    y = worldScreenHeight / boundY;
    // This replaces the old scale instead of multiplying it, so the fit is exact when the bounds
    // were measured at scale 1 under an unscaled parent.
    entry.spriteRender->transform().SetLocalScale({x * entry.scaleTemp, y, 1});
  }
}

}  // namespace ink
