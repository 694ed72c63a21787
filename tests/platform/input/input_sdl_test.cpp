/*
 * Feeds hand-made SDL events to SdlInput and checks what the game then reads from Input. Helpers
 * build the events, Feed translates them, and a harness step makes them the state of the next
 * frame. Positions change on the way, from SDL's window points or window fractions with y
 * downwards to game pixels with y upwards. The order is therefore always Feed, then Step, then
 * read.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>

#include "platform/host/harness.h"
#include "platform/input/sdl_input.h"

namespace ink {
namespace {

// Positions are in window points from the top left. The default source 0 stands for a real mouse;
// SDL_TOUCH_MOUSEID marks events SDL derives from a finger.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, not as points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event MouseWheel(float x, float y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.which = which;
  e.wheel.preciseX = x;
  e.wheel.preciseY = y;
  // The whole-number fields lose the fraction, so -0.25 becomes 0 here and only the precise fields
  // still carry it.
  e.wheel.x = static_cast<Sint32>(x);
  e.wheel.y = static_cast<Sint32>(y);
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A high-density window: 540×960 points drawn in 1080×1920 pixels.
    input.SetWindowSize(540, 960, 1080, 1920);
  }
  Harness h;
  SdlInput input;
};

TEST_F(SdlInputTest, TheMouseIsTouchZeroInPixelsFromTheBottomLeft) {
  input.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::kBegan);
  // Two pixels per point turn (100, 200) into (200, 400) from the top, and flipping y gives 1920 -
  // 400 = 1520.
  EXPECT_EQ(t.position, (Vec2{200, 1920 - 400}));
  input.Feed(MouseMotion(110, 200));
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kMoved);
  // Deltas are scaled too: 10 points are 20 pixels.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{20, 0}));
  input.Feed(MouseButton(SDL_MOUSEBUTTONUP, 110, 200));
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kEnded);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Moving without a button held is no touch.
  input.Feed(MouseMotion(300, 300));
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, OneFingerIsOneTouchWithoutTheMouseSdlMakesUpFromIt) {
  input.Feed(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
  // This is the same press at the same place, reported again as a mouse. Counting it would make
  // two touches of one finger.
  input.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_TOUCH_MOUSEID));
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  // Id 0 belongs to the mouse, so fingers are numbered from 1 whatever SDL's own ids are.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  // 0.25 of 1080 is 270, and 0.75 down from the top leaves 0.25 of 1920, which is 480.
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{270, 480}));
  input.Feed(Finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f));
  h.Step();
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  input.Feed(Finger(SDL_FINGERUP, 77, 0.25f, 0.75f));
  input.Feed(MouseButton(SDL_MOUSEBUTTONUP, 135, 720, SDL_TOUCH_MOUSEID));
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kEnded);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::kStationary);
}

TEST_F(SdlInputTest, TouchesAreCountedFromTheGameAreaOfAWideWindow) {
  // A 1200×960 window that shows the game in its middle 720 pixels.
  input.SetWindowSize(1200, 960, 1200, 960);
  // The game's bottom left corner, measured in pixels from the window's top left: 240 across and
  // 960 down.
  input.SetGameOrigin(240, 960);
  input.Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 600, 240));
  input.Feed(Finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f));
  h.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  // The mouse is at 600 - 240 = 360 across and 960 - 240 = 720 up. The finger is at 0.25 × 1200 -
  // 240 = 60 across and halfway up, at 480.
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{360, 720}));
  EXPECT_EQ(Input::GetTouch(1).position, (Vec2{60, 480}));
  // A new window size starts from the whole window again.
  input.SetWindowSize(540, 960, 540, 960);
  // The button is still held from before the resize, so this motion moves touch 0.
  input.Feed(MouseMotion(100, 200));
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{100, 760}));
}

TEST_F(SdlInputTest, KeysArePressedOnceHeldAndReleased) {
  input.Feed(Key(SDL_KEYDOWN, SDLK_LEFT));
  h.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::kLeft));
  // SDL repeats key-down events for a held key; a repeat must not count as a new press.
  input.Feed(Key(SDL_KEYDOWN, SDLK_LEFT, true));
  h.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::kLeft));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::kLeft));
  input.Feed(Key(SDL_KEYUP, SDLK_LEFT));
  h.Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::kLeft));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::kLeft));
}

TEST_F(SdlInputTest, TheBackAndFullScreenKeysReachTheGame) {
  for (auto [sdl, key] :
       {std::pair{SDLK_ESCAPE, KeyCode::kEscape}, std::pair{SDLK_F11, KeyCode::kF11}}) {
    input.Feed(Key(SDL_KEYDOWN, sdl));
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(key)) << SDL_GetKeyName(sdl);
    input.Feed(Key(SDL_KEYUP, sdl));
    h.Step();
  }
}

TEST_F(SdlInputTest, TheWheelTurnsForOneFrameWhereTheMouseIsWithoutTouchingTheScreen) {
  input.Feed(MouseMotion(100, 200));
  // A touchpad's moves come in fractions, several a frame.
  input.Feed(MouseWheel(0, -0.25f));
  input.Feed(MouseWheel(0.5f, -1.5f));
  h.Step();
  // Wheel events within a frame add up: -0.25 and -1.5 give -1.75.
  EXPECT_EQ(Input::wheelDelta(), (Vec2{0.5f, -1.75f}));
  EXPECT_EQ(Input::wheelPosition(), (Vec2{200, 1920 - 400}));
  EXPECT_EQ(Input::touchCount(), 0);
  // A step without wheel events brings the delta back to zero.
  h.Step();
  EXPECT_EQ(Input::wheelDelta(), (Vec2{}));
  // A wheel SDL makes up from a touch screen's fingers is no wheel.
  input.Feed(MouseWheel(0, 1, SDL_TOUCH_MOUSEID));
  h.Step();
  EXPECT_EQ(Input::wheelDelta(), (Vec2{}));
}

}  // namespace
}  // namespace ink
