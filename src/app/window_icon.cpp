#include "app/window_icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/base/log.h"
#include "platform/content/resources.h"

namespace ink {

namespace {
// Large enough for a task switcher; the system scales it down for a title bar.
constexpr const char* kIcon = "icons/inkguard-128";
}  // namespace

void SetWindowIcon(SDL_Window* window) {
  auto file = Resources::Locate(kIcon, {".png"});
  if (!file) {
    LogError("window: no icon '{}.png' among the resources", kIcon);
    return;
  }
  SDL_Surface* icon = IMG_Load(file->string().c_str());
  if (!icon) {
    LogError("window: the icon '{}' cannot be read: {}", file->string(), IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace ink
