// Level and scene templates as the game loads them. As a level: the file found by resource path,
// built into the template cache with its links resolved, copied into the running scene and
// played for a few frames. As a scene ({"objects": [...]}): booted as the first scene and played
// for a few frames. A malformed level may be refused, never crash the game.

#include <string>

#include "fuzz_host.h"
#include "platform/content/resources.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"

namespace {
// Enough for every component to wake, start and take a physics step.
constexpr int kFramesPlayed = 3;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  std::string_view text = fuzz::AsText(data, size);
  fuzz::WriteInput("FuzzInput/Level.json", text);
  fuzz::WriteInput("scenes/FuzzInput.json", text);

  Harness& levelRun = fuzz::NewRun();
  if (GameObject* level = Resources::LoadTemplate("FuzzInput/Level")) {
    fuzz::Expect(levelRun.engine().Instantiate(level) != nullptr,
                 "a built template can be copied into the scene");
    levelRun.Step(kFramesPlayed);
  }

  Harness& sceneRun = fuzz::NewRun();
  if (sceneRun.Boot("FuzzInput"))
    sceneRun.Step(kFramesPlayed);
  return 0;
}
