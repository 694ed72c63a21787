// The game on a web page: the canvas is its window, the browser's animation frames drive its
// frame loop, and the data folder lives in the browser's storage.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "app/desktop_loop.h"
#include "app/game_area.h"
#include "app/headless_run.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/core/time.h"
#include "platform/host/harness.h"
#include "platform/input/sdl_input.h"
#include "platform/render/render.h"
#include "platform/render/render_system.h"
#include "platform/storage/settings_store.h"
#include "session/game_controller.h"

namespace ink {

namespace {
// Where the page mounts the browser's storage before the game starts (dist/web/pre.js).
constexpr const char* kDataDir = "/data";
// A frame after the tab was away counts as this long at most, so the game does not jump.
constexpr double kMaxFrameSeconds = 0.1;

struct Page {
  std::unique_ptr<Harness> harness;
  std::unique_ptr<ScopedAudioDevice> audio;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SdlInput input;
  uint64_t last = 0;
  bool hidden = false;
  int maxFrames = -1;
  int ran = 0;
  std::string shownStatus;
};
Page* page = nullptr;

// The canvas fills the page's visual area at the device's pixel density.
void FitCanvas() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  const double density = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, int(cssWidth + 0.5));
  const int h = std::max(1, int(cssHeight + 0.5));
  SDL_SetWindowSize(page->window, w, h);
  emscripten_set_canvas_element_size("#canvas", int(w * density + 0.5), int(h * density + 0.5));
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(page->renderer, &pw, &ph);
  GameArea area = FitGameArea(pw, ph);
  SDL_Rect viewport{area.x, area.y, area.width, area.height};
  SDL_RenderSetViewport(page->renderer, &viewport);
  Screen::SetSize(area.width, area.height);
  page->input.SetWindowSize(w, h, pw, ph);
  page->input.SetGameOrigin(area.x, area.y + area.height);
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  FitCanvas();
  return EM_FALSE;
}

// A hidden tab is an app sent to the background: the game pauses and saves, and the browser
// stops the animation frames by itself.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  const bool hidden = e->hidden != 0;
  if (hidden == page->hidden)
    return EM_FALSE;
  page->hidden = hidden;
  Engine& engine = page->harness->engine();
  engine.SendApplicationFocus(!hidden);
  engine.SendApplicationPause(hidden);
  if (hidden)
    page->harness->store().Flush();
  page->last = SDL_GetPerformanceCounter();
  return EM_FALSE;
}

// What the game shows, on the page's root element (data-scene; data-result: none, playing, won
// or lost; data-level, the level played or to play; data-unlocked, the highest unlocked;
// data-levels, the catalogue's size), for the page around it and for the browser test.
void PublishStatus() {
  std::string scene = page->harness->engine().activeScene().name();
  std::string result = "none";
  if (GameController* session = GameController::instance.get(); session && scene == "GamePlay") {
    if (session->state == GameController::STATE::PLAY)
      result = "playing";
    else if (session->state == GameController::STATE::RESULT)
      result = session->win ? "won" : "lost";
  }
  int level = 0, unlocked = 0;
  if (Datacontroller* data = Datacontroller::instance.get()) {
    level = data->saveData.currentLevel + 1;
    unlocked = data->saveData.hightestLevel;
  }
  const int levels = DataParam::CatalogueSize();
  std::string status = scene + " " + result + " " + std::to_string(level) + " " +
                       std::to_string(unlocked) + " " + std::to_string(levels);
  if (status == page->shownStatus)
    return;
  page->shownStatus = status;
  EM_ASM(
      {
        var root = document.documentElement;
        root.dataset.scene = UTF8ToString($0);
        root.dataset.result = UTF8ToString($1);
        root.dataset.level = $2;
        root.dataset.unlocked = $3;
        root.dataset.levels = $4;
      },
      scene.c_str(), result.c_str(), level, unlocked, levels);
}

void Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e))
    page->input.Feed(e);
  if (page->hidden)
    return;
  const uint64_t now = SDL_GetPerformanceCounter();
  const double seconds = double(now - page->last) / double(SDL_GetPerformanceFrequency());
  page->last = now;
  page->harness->engine().Frame(SecondsToTicks(std::clamp(seconds, 0.0, kMaxFrameSeconds)));
  PublishStatus();
  if (page->maxFrames >= 0 && ++page->ran >= page->maxFrames) {
    page->harness->store().Flush();
    OrderedJson out;
    out["scene"] = page->harness->engine().activeScene().name();
    out["frames"] = page->ran;
    std::cout << out.dump() << std::endl;
    emscripten_cancel_main_loop();
  }
}

// The page's storage lives in memory until it is written back; every flush of the settings
// store does that, so a reload or a closed tab finds what was saved.
void PersistDataFolder() {
  EM_ASM({
    Module.inkguardPendingSaves = (Module.inkguardPendingSaves || 0) + 1;
    FS.syncfs(
        false, function(err) {
          Module.inkguardPendingSaves--;
          if (err)
            console.warn("inkguard: the saved data could not be written to the browser's storage");
        });
  });
}

HarnessOptions PageOptions(const CommandLine& cl) {
  HarnessOptions o;
  o.dataDir = cl.dataDir.empty() ? std::filesystem::path(kDataDir) : cl.dataDir;
  o.resourceRoots = cl.resourceRoots;
  o.clockStart = std::nullopt;
  o.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           uint64_t(std::time(nullptr));
  return o;
}
}  // namespace

int RunWindowed(const CommandLine& cl) {
  // A finger is a touch, never also a mouse: the one press would otherwise arrive twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "inkguard: the canvas cannot be used: " << SDL_GetError() << "\n";
    return 1;
  }
  page = new Page;
  SettingsStore::SetAfterFlush(PersistDataFolder);
  page->harness = std::make_unique<Harness>(PageOptions(cl));
  page->audio = std::make_unique<ScopedAudioDevice>();
  page->maxFrames = cl.frames;
  page->window = SDL_CreateWindow("Inkguard", 0, 0, cl.width, cl.height,
                                  SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  page->renderer =
      page->window ? SDL_CreateRenderer(page->window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!page->renderer) {
    std::cerr << "inkguard: the canvas cannot be drawn on: " << SDL_GetError() << "\n";
    return 1;
  }
  FitCanvas();
  RenderOutput::Set(page->renderer, true);
  std::string scene = cl.scene.empty() ? kFirstScene : cl.scene;
  if (!page->harness->Boot(scene)) {
    std::cerr << "inkguard: cannot load scene '" << scene << "'\n";
    return 1;
  }
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  page->last = SDL_GetPerformanceCounter();
  EM_ASM({ Module.inkguardStarted&& Module.inkguardStarted(); });
  // The browser calls Frame at every animation frame; the page outlives this call.
  emscripten_set_main_loop(Frame, 0, true);
  return 0;
}

}  // namespace ink
