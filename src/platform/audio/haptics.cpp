#include "platform/audio/haptics.h"

#include <SDL.h>

#include "platform/base/log.h"
#include "platform/base/run_state.h"

namespace ink::Haptics {

namespace {

constexpr Uint16 kPulseStrength = 0x9000;
constexpr Uint32 kPulseMs = 40;

// The controller stays open after a pulse: closing it would cut the rumble short.
class Controllers {
 public:
  ~Controllers() { Close(); }

  SDL_GameController* Connected() {
    if (!Init())
      return nullptr;
    // Picks up game_controllers plugged in since the last pulse, also when no one pumps events.
    SDL_GameControllerUpdate();
    if (open_ && SDL_GameControllerGetAttached(open_))
      return open_;
    if (open_) {
      SDL_GameControllerClose(open_);
      open_ = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks() && !open_; ++i)
      if (SDL_IsGameController(i))
        open_ = SDL_GameControllerOpen(i);
    return open_;
  }

  void Close() {
    // After SDL_Quit the controller is gone already.
    if (initialised_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
      if (open_)
        SDL_GameControllerClose(open_);
      SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    open_ = nullptr;
    initialised_ = false;
    failed_ = false;
  }

 private:
  bool Init() {
    if (initialised_ || failed_)
      return initialised_;
    initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!initialised_) {
      failed_ = true;
      LogError("haptics: no game controller support ({}); pulses do nothing", SDL_GetError());
    }
    return initialised_;
  }

  SDL_GameController* open_ = nullptr;
  bool initialised_ = false;
  bool failed_ = false;
};

Controllers game_controllers;
std::function<void()> pulse_recorder;

INK_RUN_STATE_RESET([] {
  pulse_recorder = nullptr;
  game_controllers.Close();
});

}  // namespace

void PulseMedium() {
  if (pulse_recorder) {
    pulse_recorder();
    return;
  }
  if (SDL_GameController* pad = game_controllers.Connected())
    SDL_GameControllerRumble(pad, kPulseStrength, kPulseStrength, kPulseMs);
}

void SetPulseRecorderForTests(std::function<void()> recorder) {
  pulse_recorder = std::move(recorder);
}

}  // namespace ink::Haptics
