#include "app/headless_run.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "app/autoplay.h"
#include "app/game_area.h"
#include "app/quit_signal.h"
#include "platform/audio/audio.h"
#include "platform/content/json.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "platform/physics/physics_debug_draw.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_system.h"
#include "platform/storage/settings_store.h"

namespace ink {

namespace {
// A screenshot shows what the window of that size shows: the game in its column, the bars at
// the sides cleared to the background.
void DrawInGameArea(OffscreenTarget& target) {
  GameArea area = FitGameArea(target.width(), target.height());
  Screen::SetSize(area.width, area.height);
  if (!target.ok())
    return;
  SDL_Rect viewport{area.x, area.y, area.width, area.height};
  SDL_RenderSetViewport(target.renderer(), &viewport);
}

HarnessOptions OptionsFor(const CommandLine& cl) {
  HarnessOptions o;
  o.dataDir = cl.dataDir.empty() ? SettingsStore::DefaultDataDir() : cl.dataDir;
  o.resourceRoots = cl.resourceRoots;
  return o;
}
int RunAutoplay(Harness& harness, const CommandLine& cl) {
  AutoplayOptions options;
  options.level = cl.level;
  options.seconds = cl.seconds;
  options.asNewPlayer = cl.asNewPlayer;
  if (cl.stroke == "tap") {
    options.stroke.kind = AutoplayStroke::Kind::kTap;
  } else if (cl.stroke != "hint") {
    options.stroke.kind = AutoplayStroke::Kind::kFile;
    options.stroke.file = cl.stroke;
  }
  std::string error;
  std::string report = PlayLevel(harness, options, error);
  // The report is of the decision; the extra time only moves the picture on.
  if (!report.empty() && cl.after > 0) {
    int64_t until = harness.engine().realTicks() + SecondsToTicks(cl.after);
    while (harness.engine().realTicks() < until && !QuitRequested())
      harness.Step();
  }
  if (!report.empty() && !cl.screenshot.empty()) {
    OffscreenTarget target(cl.width, cl.height);
    DrawInGameArea(target);
    harness.Step();
    if (!target.ok() || !target.SavePng(cl.screenshot))
      std::cerr << "inkguard: cannot write the screenshot '" << cl.screenshot.string() << "'\n";
  }
  harness.engine().SendApplicationFocus(false);
  harness.store().Flush();
  if (report.empty()) {
    std::cerr << "inkguard: " << error << "\n";
    return QuitRequested() ? QuitExitCode() : 1;
  }
  if (cl.report)
    std::cout << report << std::endl;
  return 0;
}
}  // namespace

int RunHeadless(const CommandLine& cl) {
  Harness harness(OptionsFor(cl));
  // The sound runs on SDL's dummy driver unless SDL_AUDIODRIVER names another.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  ScopedAudioDevice audio;
  GameArea area = FitGameArea(cl.width, cl.height);
  Screen::SetSize(area.width, area.height);
  if (cl.level > 0)
    return RunAutoplay(harness, cl);
  std::string scene = cl.scene.empty() ? kFirstScene : cl.scene;
  if (!harness.Boot(scene)) {
    std::cerr << "inkguard: cannot load scene '" << scene << "'\n";
    return 1;
  }
  int frames = cl.frames < 0 ? 1 : cl.frames;
  int ran = 0;
  // SIGINT and SIGTERM end the run early, through the same save as a normal end. With a
  // screenshot only the last frame is drawn: the ones before it change nothing it would show.
  int undrawn = cl.screenshot.empty() ? frames : std::max(frames - 1, 0);
  for (; ran < undrawn && !QuitRequested(); ++ran)
    harness.Step();
  if (!cl.screenshot.empty()) {
    OffscreenTarget target(cl.width, cl.height);
    DrawInGameArea(target);
    ScopedPhysicsDebugDraw debugDraw(cl.debugPhysics);
    if (ran < frames) {
      harness.Step();
      ++ran;
    } else if (target.ok()) {
      RenderFrame(harness.engine(), target.renderer(), Screen::width(), Screen::height());
    }
    if (!target.ok() || !target.SavePng(cl.screenshot)) {
      std::cerr << "inkguard: cannot write the screenshot '" << cl.screenshot.string() << "'\n";
      return 1;
    }
  }
  // A run that ends saves like an app that loses focus.
  harness.engine().SendApplicationFocus(false);
  harness.store().Flush();
  OrderedJson out;
  out["scene"] = harness.engine().activeScene().name();
  out["frames"] = ran;
  std::cout << out.dump() << std::endl;
  return 0;
}

}  // namespace ink
