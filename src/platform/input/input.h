#pragma once

// input: touches, the mouse as the first touch, the mouse wheel, keys, and the screen size; the
// SDL feed turns window events into them. Uses base.

#include <cstdint>

#include "platform/base/math.h"

namespace ink {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded, kCanceled };

/// One finger on the screen, in screen pixels with y pointing up from the bottom-left corner.
struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::kBegan;
};

/// Keys the game and its tools read.
enum class KeyCode : int32_t {
  kNone = 0,
  kLeft,
  kRight,
  kUp,
  kDown,
  kSpace,
  kReturn,
  kEscape,
  kA,
  kD,
  kS,
  kW,
  kF11,
  kCount
};

/// The frame's input: touches (the mouse is touch 0), the primary pointer, and keys.
/// Platform back-ends and the headless harness feed events; the engine applies them at the
/// start of each frame, so every phase is seen for exactly one frame.
namespace Input {
int touchCount();
/// Touch `index` (0 ≤ index < touchCount()).
Touch GetTouch(int index);
/// Keeps the touch away from the game's polling (touches and mouse buttons) for the rest of its
/// life: a control above the game took it. The UI system still sees it.
void Claim(int fingerId);
/// Every touch, claimed or not, for the UI system.
int uiTouchCount();
Touch GetUiTouch(int index);
/// Position of the primary pointer, screen pixels.
Vec2 mousePosition();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool multiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);
/// How far the mouse wheel (or a touchpad's two-finger scroll) turned this frame, in notches:
/// x to the right, y away from the user. A touchpad gives fractions of a notch.
Vec2 wheelDelta();
/// Where the pointer was at the frame's last wheel turn, screen pixels.
Vec2 wheelPosition();

// Feeding events.
void PointerDown(int fingerId, Vec2 screen);
void PointerMove(int fingerId, Vec2 screen);
void PointerUp(int fingerId, Vec2 screen);
void PointerCancel(int fingerId);
void KeyDown(KeyCode key);
void KeyUp(KeyCode key);
void Wheel(Vec2 screen, Vec2 notches);

/// Applies the events fed since the last frame (called by the engine at the frame's start).
void BeginFrame();
/// Forgets every touch, key and queued event.
void Reset();
}  // namespace Input

/// The size of the game's view in pixels.
namespace Screen {
int width();
int height();
void SetSize(int width, int height);
}  // namespace Screen

}  // namespace ink
