/*
 * Turns raw pointer, key and wheel events into a state that stays steady for a whole frame. The
 * Pointer, Key and Wheel functions only append to a queue; BeginFrame drains it once per frame and
 * works out phases, deltas and press and release edges. The query functions then read that result,
 * so events arriving during a frame show up in the next one. Touches claimed through Claim are
 * hidden from the game's queries but stay visible to the UI ones.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <vector>

#include "platform/base/run_state.h"

namespace ink {

namespace {
// The order matters: BeginFrame treats the kinds up to kCancel as pointer events.
enum class EventKind { kDown, kMove, kUp, kCancel, kKeyDown, kKeyUp, kWheel };
struct Event {
  EventKind kind;
  int finger;
  Vec2 pos;
  KeyCode key;
  Vec2 notches;
};

struct TouchState {
  Touch touch;
  bool upPending = false;
  /// Where a touch that began this frame went on to before the frame: shown the next frame, so
  /// that the frame it begins in sees it where it was pressed.
  bool movePending = false;
  Vec2 pendingPosition;
  bool claimed = false;
};

struct State {
  std::vector<Event> queue;
  std::vector<TouchState> touches;
  bool keys[static_cast<int>(KeyCode::kCount)] = {};
  bool keysDown[static_cast<int>(KeyCode::kCount)] = {};
  bool keysUp[static_cast<int>(KeyCode::kCount)] = {};
  bool primaryDown = false, primaryPressed = false, primaryReleased = false;
  Vec2 pointer;
  Vec2 wheel, wheelAt;
  bool multiTouch = true;
  int screenW = 540, screenH = 960;
};

// A static inside the function is built on first use, so the state exists however early it is
// asked for.
State& S() {
  static State s;
  return s;
}

INK_RUN_STATE_RESET([] { S() = State{}; });

TouchState* FindTouch(int finger) {
  for (auto& t : S().touches)
    if (t.touch.fingerId == finger)
      return &t;
  return nullptr;
}

// Key codes out of range share slot 0. Events may write there, but the key queries treat index 0
// as not pressed.
int KeyIndex(KeyCode k) {
  int i = static_cast<int>(k);
  return i > 0 && i < static_cast<int>(KeyCode::kCount) ? i : 0;
}
}  // namespace

namespace Input {

// Must run once at the start of each frame: edges, deltas and wheel movement last exactly until
// the next call.
void BeginFrame() {
  State& s = S();
  std::fill(std::begin(s.keysDown), std::end(s.keysDown), false);
  std::fill(std::begin(s.keysUp), std::end(s.keysUp), false);
  s.primaryPressed = s.primaryReleased = false;
  s.wheel = {};

  // Touches that ended were kept through the previous frame so that their last phase could be
  // seen; now they go.
  std::erase_if(s.touches, [](const TouchState& t) {
    return t.touch.phase == TouchPhase::kEnded || t.touch.phase == TouchPhase::kCanceled;
  });
  // Fingers with news in this frame; touches not listed here are set to stationary at the end.
  std::vector<int> changed;
  for (auto& t : s.touches) {
    t.touch.deltaPosition = {};
    t.touch.phase = TouchPhase::kStationary;
    // The held-back move comes before the held-back end, so a short tap ends at its release point
    // with the full distance as its delta.
    if (t.movePending) {
      t.touch.deltaPosition = t.pendingPosition - t.touch.position;
      t.touch.position = t.pendingPosition;
      t.touch.phase = TouchPhase::kMoved;
      t.movePending = false;
      changed.push_back(t.touch.fingerId);
    }
    // A touch that began and ended between two frames reports its end one frame later.
    if (t.upPending) {
      t.touch.phase = TouchPhase::kEnded;
      t.upPending = false;
      changed.push_back(t.touch.fingerId);
    }
  }

  auto events = std::move(s.queue);
  s.queue.clear();
  for (const Event& e : events) {
    // Key and wheel events carry finger 0 as a filler, so they must not look up a touch.
    TouchState* t = e.kind <= EventKind::kCancel ? FindTouch(e.finger) : nullptr;
    bool justChanged = std::find(changed.begin(), changed.end(), e.finger) != changed.end();
    switch (e.kind) {
      case EventKind::kDown:
        // A second press of a finger that is still listed is dropped, which keeps one entry per
        // finger.
        if (t)
          break;
        s.touches.emplace_back().touch = {e.finger, e.pos, {}, TouchPhase::kBegan};
        changed.push_back(e.finger);
        break;
      case EventKind::kMove:
        if (!t || t->touch.phase == TouchPhase::kEnded || t->upPending)
          break;
        // Further moves in the starting frame overwrite the pending position, so only the last one
        // counts.
        if (t->touch.phase == TouchPhase::kBegan) {
          t->movePending = true;
          t->pendingPosition = e.pos;
          break;
        }
        // Deltas add up over several moves in a frame: 10 to 14 to 20 gives 4 + 6 = 10.
        t->touch.deltaPosition += e.pos - t->touch.position;
        t->touch.position = e.pos;
        if (t->touch.phase != TouchPhase::kBegan)
          t->touch.phase = TouchPhase::kMoved;
        changed.push_back(e.finger);
        break;
      case EventKind::kUp:
        if (!t)
          break;
        // Pressed at y = 200, moved to 220 and released at 230 between two frames, a touch shows
        // as begun at 200 in this frame and as ended at 230 with a delta of 30 in the next.
        if (t->touch.phase == TouchPhase::kBegan && justChanged) {
          t->upPending = true;
          t->movePending = true;
          t->pendingPosition = e.pos;
          break;
        }
        t->touch.deltaPosition += e.pos - t->touch.position;
        t->touch.position = e.pos;
        t->touch.phase = TouchPhase::kEnded;
        changed.push_back(e.finger);
        break;
      case EventKind::kCancel:
        if (!t)
          break;
        // A cancel is not held back, even for a touch that began in this frame.
        t->touch.phase = TouchPhase::kCanceled;
        t->upPending = false;
        changed.push_back(e.finger);
        break;
      case EventKind::kKeyDown:
        // Repeated key-down events while a key is held give no new press. A key pressed and
        // released between two frames sets both edges, though GetKey reads false.
        if (!s.keys[KeyIndex(e.key)])
          s.keysDown[KeyIndex(e.key)] = true;
        s.keys[KeyIndex(e.key)] = true;
        break;
      case EventKind::kKeyUp:
        if (s.keys[KeyIndex(e.key)])
          s.keysUp[KeyIndex(e.key)] = true;
        s.keys[KeyIndex(e.key)] = false;
        break;
      case EventKind::kWheel:
        // Several turns in a frame are summed, and the position is that of the last one.
        s.wheel += e.notches;
        s.wheelAt = e.pos;
        break;
    }
  }
  for (auto& t : s.touches)
    if (std::find(changed.begin(), changed.end(), t.touch.fingerId) == changed.end())
      t.touch.phase = TouchPhase::kStationary;

  // The primary pointer is the oldest touch.
  if (!s.touches.empty()) {
    // New touches are appended and removal keeps their order, so the front is the oldest. When it
    // goes, the next touch takes over as held without a new press edge. With no touches left, the
    // pointer keeps its last position.
    const Touch& p = s.touches.front().touch;
    s.pointer = p.position;
    if (p.phase == TouchPhase::kBegan)
      s.primaryPressed = true;
    if (p.phase == TouchPhase::kEnded || p.phase == TouchPhase::kCanceled)
      s.primaryReleased = true;
    s.primaryDown = p.phase != TouchPhase::kEnded && p.phase != TouchPhase::kCanceled;
  } else {
    s.primaryDown = false;
  }
}

namespace {
// The touches the game sees: every touch the multi-touch switch lets through, but the claimed.
std::vector<const Touch*> GameTouches() {
  // The pointers lead into the touch list, so they are good only until it changes; callers use
  // them at once. With multi-touch off, the first unclaimed touch is the one shown.
  std::vector<const Touch*> seen;
  for (const TouchState& t : S().touches) {
    if (!S().multiTouch && !seen.empty())
      break;
    if (!t.claimed)
      seen.push_back(&t.touch);
  }
  return seen;
}

bool PrimaryClaimed() {
  return !S().touches.empty() && S().touches.front().claimed;
}
}  // namespace

int touchCount() {
  return static_cast<int>(GameTouches().size());
}

Touch GetTouch(int index) {
  auto seen = GameTouches();
  if (index < 0 || index >= static_cast<int>(seen.size()))
    return {};
  return *seen[static_cast<size_t>(index)];
}

// Unlike touchCount, this counts claimed touches, and with multi-touch off it exposes just the
// oldest touch.
int uiTouchCount() {
  int n = static_cast<int>(S().touches.size());
  return S().multiTouch ? n : std::min(n, 1);
}

Touch GetUiTouch(int index) {
  if (index < 0 || index >= uiTouchCount())
    return {};
  return S().touches[static_cast<size_t>(index)].touch;
}

// The claim lasts until the touch is removed; a new press of the same finger starts unclaimed. An
// unknown finger is ignored.
void Claim(int fingerId) {
  if (TouchState* t = FindTouch(fingerId))
    t->claimed = true;
}

Vec2 mousePosition() {
  return S().pointer;
}
// Only button 0 exists here, driven by the oldest touch; claiming that touch hides the button but
// not mousePosition.
bool GetMouseButton(int button) {
  return button == 0 && S().primaryDown && !PrimaryClaimed();
}
bool GetMouseButtonDown(int button) {
  return button == 0 && S().primaryPressed && !PrimaryClaimed();
}
bool GetMouseButtonUp(int button) {
  return button == 0 && S().primaryReleased && !PrimaryClaimed();
}
bool GetKey(KeyCode key) {
  return KeyIndex(key) && S().keys[KeyIndex(key)];
}
bool GetKeyDown(KeyCode key) {
  return KeyIndex(key) && S().keysDown[KeyIndex(key)];
}
bool GetKeyUp(KeyCode key) {
  return KeyIndex(key) && S().keysUp[KeyIndex(key)];
}
bool multiTouchEnabled() {
  return S().multiTouch;
}
void SetMultiTouchEnabled(bool enabled) {
  S().multiTouch = enabled;
}
Vec2 wheelDelta() {
  return S().wheel;
}
Vec2 wheelPosition() {
  return S().wheelAt;
}

void PointerDown(int fingerId, Vec2 screen) {
  S().queue.push_back({EventKind::kDown, fingerId, screen, KeyCode::kNone, {}});
}
void PointerMove(int fingerId, Vec2 screen) {
  S().queue.push_back({EventKind::kMove, fingerId, screen, KeyCode::kNone, {}});
}
void PointerUp(int fingerId, Vec2 screen) {
  S().queue.push_back({EventKind::kUp, fingerId, screen, KeyCode::kNone, {}});
}
void PointerCancel(int fingerId) {
  S().queue.push_back({EventKind::kCancel, fingerId, {}, KeyCode::kNone, {}});
}
void KeyDown(KeyCode key) {
  S().queue.push_back({EventKind::kKeyDown, 0, {}, key, {}});
}
void KeyUp(KeyCode key) {
  S().queue.push_back({EventKind::kKeyUp, 0, {}, key, {}});
}
void Wheel(Vec2 screen, Vec2 notches) {
  S().queue.push_back({EventKind::kWheel, 0, screen, KeyCode::kNone, notches});
}

void Reset() {
  // The screen size describes the window, not input, so it is carried over the reset, which would
  // otherwise return it to 540 by 960.
  int w = S().screenW, h = S().screenH;
  S() = State{};
  S().screenW = w;
  S().screenH = h;
}

}  // namespace Input

namespace Screen {
int width() {
  return S().screenW;
}
int height() {
  return S().screenH;
}
// Sizes below 1 are raised to 1, so width and height stay positive.
void SetSize(int width, int height) {
  S().screenW = width > 0 ? width : 1;
  S().screenH = height > 0 ? height : 1;
}
}  // namespace Screen

}  // namespace ink
