#include "app/desktop_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

#include "app/frame_pace.h"
#include "app/game_area.h"
#include "app/headless_run.h"
#include "app/quit_signal.h"
#include "app/window_icon.h"
#include "app/window_placement.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"
#include "platform/core/time.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/physics/physics_debug_draw.h"
#include "platform/render/render.h"
#include "platform/render/render_system.h"
#include "platform/storage/settings_store.h"

namespace ink {

namespace {
// Frames longer than this (a breakpoint, a dragged window) count as this long, so that the
// game does not jump ahead.
constexpr double kMaxFrameSeconds = 0.1;
// Until the game's own first scene exists, the window shows the rendering showcase.
constexpr const char* kFallbackScene = "Showcase";
// A minimised or hidden window runs no frames, like an app in the background; it only looks
// for events this often.
constexpr int kHiddenPollMs = 100;

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  int vsync = -1;

  ~Window() {
    RenderOutput::Set(nullptr, false);
    if (renderer) {
      Texture::ReleaseAllFor(renderer);
      SDL_DestroyRenderer(renderer);
    }
    if (window)
      SDL_DestroyWindow(window);
  }

  // The size and position the window has when it is not full screen, kept for the next run.
  WindowPlacement windowed;

  bool Open(const WindowPlacement& placement) {
    windowed = placement;
    int x = placement.positioned ? placement.x : int(SDL_WINDOWPOS_CENTERED);
    int y = placement.positioned ? placement.y : int(SDL_WINDOWPOS_CENTERED);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (placement.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = SDL_CreateWindow("Inkguard", x, y, placement.width, placement.height, flags);
    if (!window)
      return false;
    SetWindowIcon(window);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer)
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer != nullptr;
  }

  // The game's frame-rate request: its own pace, or the display's (-1) through vsync.
  void FollowFrameRate(int fps) {
    int want = fps > 0 ? 0 : 1;
    if (want != vsync) {
      SDL_RenderSetVSync(renderer, want);
      vsync = want;
    }
  }

  // At start and after every size change, which also resets the renderer's viewport.
  void UpdateSize(SdlInput& input) {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    SDL_GetWindowSize(window, &ww, &wh);
    GameArea area = FitGameArea(pw, ph);
    SDL_Rect viewport{area.x, area.y, area.width, area.height};
    SDL_RenderSetViewport(renderer, &viewport);
    Screen::SetSize(area.width, area.height);
    input.SetWindowSize(ww, wh, pw, ph);
    input.SetGameOrigin(area.x, area.y + area.height);
  }

  bool Fullscreen() const {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  void RememberWindowed() {
    if (Fullscreen())
      return;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    windowed.positioned = true;
  }

  void ToggleFullscreen() {
    bool leaving = Fullscreen();
    RememberWindowed();
    if (SDL_SetWindowFullscreen(window, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      LogError("window: full screen cannot be switched: {}", SDL_GetError());
      return;
    }
    // Not every window manager gives the window back its size and place; without this the
    // full-screen size would be kept as the window's own.
    if (leaving) {
      SDL_SetWindowSize(window, windowed.width, windowed.height);
      int x = windowed.positioned ? windowed.x : int(SDL_WINDOWPOS_CENTERED);
      int y = windowed.positioned ? windowed.y : int(SDL_WINDOWPOS_CENTERED);
      SDL_SetWindowPosition(window, x, y);
    }
  }

  WindowPlacement Placement() {
    RememberWindowed();
    WindowPlacement p = windowed;
    p.fullscreen = Fullscreen();
    return p;
  }

  int DisplayRefresh() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
      return 0;
    return mode.refresh_rate;
  }
};

// The displays as they are now, for a window placement kept from a run with other monitors.
std::vector<DisplayArea> Displays() {
  std::vector<DisplayArea> out;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
      out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

WindowPlacement StartPlacement(const CommandLine& cl, const SettingsStore& store) {
  WindowPlacement asked;
  asked.width = cl.width;
  asked.height = cl.height;
  if (cl.sizeGiven)
    return asked;
  return FitToDisplays(LoadWindowPlacement(store, asked), Displays());
}

HarnessOptions DesktopOptions(const CommandLine& cl) {
  HarnessOptions o;
  o.dataDir = cl.dataDir.empty() ? SettingsStore::DefaultDataDir() : cl.dataDir;
  o.resourceRoots = cl.resourceRoots;
  // A real run: the calendar follows the system clock, the dice are new every time.
  o.clockStart = std::nullopt;
  o.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           uint64_t(std::time(nullptr));
  return o;
}

std::string StartScene(const CommandLine& cl) {
  if (!cl.scene.empty())
    return cl.scene;
  if (Resources::Locate(std::string("scenes/") + kFirstScene, {".json"}))
    return kFirstScene;
  return kFallbackScene;
}
// What the loop knows of the window between frames.
struct WindowState {
  bool open = true;
  bool minimized = false;
  bool hidden = false;

  bool Showing() const { return !minimized && !hidden; }
};

// Hands every pending event to the input and applies what it says about the window: its size,
// focus, minimising and closing.
void PumpEvents(Window& win, SdlInput& input, Engine& engine, WindowState& state) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    input.Feed(e);
    if (e.type == SDL_QUIT) {
      state.open = false;
    } else if (e.type == SDL_WINDOWEVENT) {
      bool wasShowing = state.Showing();
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          win.UpdateSize(input);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine.SendApplicationFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          engine.SendApplicationFocus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          state.minimized = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
          state.minimized = false;
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          state.hidden = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
          state.hidden = false;
          break;
      }
      // Unmapping a window reports it both hidden and minimised, and mapping it both shown and
      // restored: the game pauses and resumes once, when it stops or starts being seen.
      if (state.Showing() != wasShowing)
        engine.SendApplicationPause(!state.Showing());
    }
  }
}

// Sleeps out the rest of a frame that began at `frameStart`, at the pace the game asks for.
void PaceFrame(Window& win, uint64_t frameStart) {
  win.FollowFrameRate(Application::targetFrameRate());
  WaitForFrameEnd(frameStart, PacedFrameRate(Application::targetFrameRate(), win.DisplayRefresh()));
}

// Plays frames until the window closes, a quit signal comes or `--frames` is reached; returns
// the number of frames played.
int PlayFrames(const CommandLine& cl, Window& win, SdlInput& input, Engine& engine) {
  const uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t last = SDL_GetPerformanceCounter();
  WindowState state;
  int ran = 0;
  for (;;) {
    uint64_t frameStart = SDL_GetPerformanceCounter();
    PumpEvents(win, input, engine, state);
    if (!state.open || QuitRequested() || Application::quitRequested() ||
        (cl.frames >= 0 && ran >= cl.frames))
      return ran;
    if (!state.Showing()) {
      SDL_WaitEventTimeout(nullptr, kHiddenPollMs);
      // The time away is not played: the game goes on where it stopped.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    double seconds = double(frameStart - last) / double(freq);
    last = frameStart;
    engine.Frame(SecondsToTicks(std::clamp(seconds, 0.0, kMaxFrameSeconds)));
    ++ran;
    if (Input::GetKeyDown(KeyCode::kF11))
      win.ToggleFullscreen();
    PaceFrame(win, frameStart);
  }
}

// Closing the window is the app losing focus (the game saves then), then quitting.
void CloseGame(Harness& harness, Window& win) {
  harness.engine().SendApplicationFocus(false);
  SaveWindowPlacement(harness.store(), win.Placement());
  harness.store().Flush();
}

// The one line a bounded run (`--frames`) prints at its end.
void ReportFrames(Engine& engine, int ran) {
  OrderedJson out;
  out["scene"] = engine.activeScene().name();
  out["frames"] = ran;
  std::cout << out.dump() << std::endl;
}
}  // namespace

int RunWindowed(const CommandLine& cl) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "inkguard: no window can be opened: " << SDL_GetError() << "\n";
    return 1;
  }
  int code = 0;
  {
    HarnessOptions options = DesktopOptions(cl);
    // A player's run keeps its diagnostic lines beside the save, for a bug report.
    Log::AlsoWriteTo((options.dataDir / "inkguard.log").string());
    Harness harness(std::move(options));
    ScopedAudioDevice audio;
    Window win;
    if (!win.Open(StartPlacement(cl, harness.store()))) {
      std::cerr << "inkguard: no window can be opened: " << SDL_GetError() << "\n";
      code = 1;
    } else {
      SdlInput input;
      win.UpdateSize(input);
      RenderOutput::Set(win.renderer, true);
      ScopedPhysicsDebugDraw debugDraw(cl.debugPhysics);
      std::string scene = StartScene(cl);
      if (!harness.Boot(scene)) {
        std::cerr << "inkguard: cannot load scene '" << scene << "'\n";
        code = 1;
      }
      int ran = code == 0 ? PlayFrames(cl, win, input, harness.engine()) : 0;
      CloseGame(harness, win);
      if (code == 0 && cl.frames >= 0)
        ReportFrames(harness.engine(), ran);
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return code;
}

}  // namespace ink
