/*
 * Translates SDL events, one per Feed call, into calls on the shared Input functions.
 * SetWindowSize stores the points-to-pixels scale and resets the game origin, so a custom
 * SetGameOrigin has to come after it. Mouse and finger positions then take separate conversions,
 * window points for the one and fractions of the window for the other, and meet in the same y-up
 * pixel space. The press flag and the finger table persist between events, so a move or release
 * without a matching press is not passed on as a touch.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>

namespace ink {

namespace {
KeyCode KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT:
      return KeyCode::kLeft;
    case SDLK_RIGHT:
      return KeyCode::kRight;
    case SDLK_UP:
      return KeyCode::kUp;
    case SDLK_DOWN:
      return KeyCode::kDown;
    case SDLK_SPACE:
      return KeyCode::kSpace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::kReturn;
    case SDLK_ESCAPE:
      return KeyCode::kEscape;
    case SDLK_a:
      return KeyCode::kA;
    case SDLK_d:
      return KeyCode::kD;
    case SDLK_s:
      return KeyCode::kS;
    case SDLK_w:
      return KeyCode::kW;
    case SDLK_F11:
      return KeyCode::kF11;
    default:
      return KeyCode::kNone;
  }
}
}  // namespace

void SdlInput::SetWindowSize(int pointsWidth, int pointsHeight, int pixelWidth, int pixelHeight) {
  pixelWidth_ = std::max(pixelWidth, 1);
  pixelHeight_ = std::max(pixelHeight, 1);
  // Both divisors are at least 1, so a window reported as 0 points wide still gives a finite
  // scale. A window 800 points wide with 1600 pixels gets scaleX_ 2.
  scaleX_ = float(pixelWidth_) / float(std::max(pointsWidth, 1));
  scaleY_ = float(pixelHeight_) / float(std::max(pointsHeight, 1));
  SetGameOrigin(0, pixelHeight_);
}

void SdlInput::SetGameOrigin(int left, int bottom) {
  areaLeft_ = left;
  areaBottom_ = bottom;
}

// SDL counts y downwards, so y is flipped by subtracting it from the origin's depth below the top
// edge: with scaleY_ 2 and areaBottom_ 960, y 100 becomes 960 - 200 = 760. Outside the game area
// the result may be negative or beyond its size.
Vec2 SdlInput::FromPoints(float x, float y) const {
  return {x * scaleX_ - float(areaLeft_), float(areaBottom_) - y * scaleY_};
}

Vec2 SdlInput::FromNormalized(float x, float y) const {
  return {x * float(pixelWidth_) - float(areaLeft_), float(areaBottom_) - y * float(pixelHeight_)};
}

int SdlInput::FingerId(int64_t sdlFinger, bool create) {
  for (auto& [sdl, id] : fingers_)
    if (sdl == sdlFinger)
      return id;
  // Moves and releases look up without creating, so a finger whose press was not seen yields -1
  // and is skipped.
  if (!create)
    return -1;
  // Touch 0 is the mouse; fingers take the lowest free number above it.
  int id = 1;
  // Numbers of lifted fingers are reused: with 1 and 3 taken, the next finger gets 2.
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](auto& f) { return f.second == id; }))
    ++id;
  fingers_.push_back({sdlFinger, id});
  return id;
}

bool SdlInput::Feed(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
        return e.button.which == SDL_TOUCH_MOUSEID;
      if (e.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
        mouseDown_ = true;
        Input::PointerDown(0, FromPoints(float(e.button.x), float(e.button.y)));
      } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        Input::PointerUp(0, FromPoints(float(e.button.x), float(e.button.y)));
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID)
        return true;
      // Kept up to date with no button down too, because the wheel case below uses it as its
      // position.
      hover_ = FromPoints(float(e.motion.x), float(e.motion.y));
      if (mouseDown_)
        Input::PointerMove(0, hover_);
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID)
        return true;
      // The precise amounts keep a touchpad's small moves; a flipped (natural) direction is the
      // player's own choice and stays as it is.
      Input::Wheel(hover_, {e.wheel.preciseX, e.wheel.preciseY});
      return true;
    }
    case SDL_FINGERDOWN:
      Input::PointerDown(FingerId(e.tfinger.fingerId, true),
                         FromNormalized(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      if (int id = FingerId(e.tfinger.fingerId, false); id >= 0)
        Input::PointerMove(id, FromNormalized(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (int id = FingerId(e.tfinger.fingerId, false); id >= 0) {
        Input::PointerUp(id, FromNormalized(e.tfinger.x, e.tfinger.y));
        // The entry goes only after the release is fed, which frees its number for the next
        // finger.
        std::erase_if(fingers_, [&](auto& f) { return f.first == e.tfinger.fingerId; });
      }
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode k = KeyOf(e.key.keysym.sym);
      // Auto-repeat is swallowed so that a held key feeds a single KeyDown; it still counts as
      // input, while an unmapped key does not.
      if (k == KeyCode::kNone || e.key.repeat)
        return k != KeyCode::kNone;
      if (e.type == SDL_KEYDOWN)
        Input::KeyDown(k);
      else
        Input::KeyUp(k);
      return true;
    }
    case SDL_WINDOWEVENT:
      // A window that loses focus mid-press never sees the release: the press is cancelled.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        // Clearing the flag also makes a late button release do nothing, so the cancelled touch
        // does not end twice.
        mouseDown_ = false;
        Input::PointerCancel(0);
      }
      return false;
    default:
      return false;
  }
}

}  // namespace ink
