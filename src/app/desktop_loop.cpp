#include "app/desktop_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/frame_pace.h"
#include "app/game_area.h"
#include "app/headless_run.h"
#include "app/quit_signal.h"
#include "platform/audio.h"
#include "platform/harness.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/physics_debug_draw.h"
#include "platform/render.h"
#include "platform/render_system.h"
#include "platform/resources.h"
#include "platform/sdl_input.h"
#include "platform/settings_store.h"
#include "platform/time.h"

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

  bool Open(int width, int height) {
    window = SDL_CreateWindow("Inkguard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
      return false;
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

  int DisplayRefresh() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
      return 0;
    return mode.refresh_rate;
  }
};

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
    if (!win.Open(cl.width, cl.height)) {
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
      Engine& engine = harness.engine();
      const uint64_t freq = SDL_GetPerformanceFrequency();
      uint64_t last = SDL_GetPerformanceCounter();
      bool running = code == 0;
      bool minimized = false;
      bool hidden = false;
      int ran = 0;
      while (running) {
        uint64_t frameStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
          input.Feed(e);
          if (e.type == SDL_QUIT) {
            running = false;
          } else if (e.type == SDL_WINDOWEVENT) {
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
                minimized = true;
                engine.SendApplicationPause(true);
                break;
              case SDL_WINDOWEVENT_RESTORED:
                if (minimized)
                  engine.SendApplicationPause(false);
                minimized = false;
                break;
              case SDL_WINDOWEVENT_HIDDEN:
                hidden = true;
                break;
              case SDL_WINDOWEVENT_SHOWN:
                hidden = false;
                break;
            }
          }
        }
        if (QuitRequested() || (cl.frames >= 0 && ran >= cl.frames))
          running = false;
        if (!running)
          break;
        if (minimized || hidden) {
          SDL_WaitEventTimeout(nullptr, kHiddenPollMs);
          // The time away is not played: the game goes on where it stopped.
          last = SDL_GetPerformanceCounter();
          continue;
        }
        double seconds = double(frameStart - last) / double(freq);
        last = frameStart;
        engine.Frame(SecondsToTicks(std::clamp(seconds, 0.0, kMaxFrameSeconds)));
        ++ran;
        win.FollowFrameRate(Application::targetFrameRate());
        WaitForFrameEnd(frameStart,
                        PacedFrameRate(Application::targetFrameRate(), win.DisplayRefresh()));
      }
      // Closing the window is the app losing focus (the game saves then), then quitting.
      engine.SendApplicationFocus(false);
      harness.store().Flush();
      if (code == 0 && cl.frames >= 0) {
        OrderedJson out;
        out["scene"] = engine.activeScene().name();
        out["frames"] = ran;
        std::cout << out.dump() << std::endl;
      }
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return code;
}

}  // namespace ink
