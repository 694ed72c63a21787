/*
 * Sets up a complete engine run and drives it by explicit frames. The constructor prepares clocks,
 * run-wide state, resources and the store before it creates the engine, and the destructor takes
 * the engine down while the store is still current. Clock, store pointer and resource roots are
 * process-wide, so harnesses that overlap would disturb each other.
 */
#include "platform/host/harness.h"

#include <unistd.h>
#include <cstdlib>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/run_state.h"
#include "platform/content/resources.h"
#include "platform/storage/settings_store.h"

namespace ink {

namespace {
std::filesystem::path MakeTempDir() {
  // mkdtemp replaces the X characters in place, so it needs a writable string. If it fails, the
  // process id names the folder.
  std::string pattern = (std::filesystem::temp_directory_path() / "inkguard-XXXXXX").string();
  if (char* made = mkdtemp(pattern.data()))
    return made;
  return std::filesystem::temp_directory_path() / ("inkguard-" + std::to_string(getpid()));
}
}  // namespace

Harness::Harness(HarnessOptions options)
    : options_(std::move(options)), frameTicks_(SecondsToTicks(options_.frameSeconds)) {
  // The clocks come first: run-wide values such as the interstitial clock start from "now".
  if (options_.clockStart)
    Clock::SetForTests(*options_.clockStart);
  else
    Clock::UseSystemClock();
  RunState::ResetAll();
  Random::Seed(options_.seed);

  Resources::SetRoot(Resources::BuiltInRoot());
  for (auto it = options_.resourceRoots.rbegin(); it != options_.resourceRoots.rend(); ++it)
    Resources::AddRoot(*it);

  dataDir_ = options_.dataDir;
  if (dataDir_.empty()) {
    dataDir_ = MakeTempDir();
    ownsDataDir_ = true;
  }
  store_ = std::make_unique<SettingsStore>(dataDir_);
  SettingsStore::SetCurrent(store_.get());
  engine_ = std::make_unique<Engine>();
}

Harness::~Harness() {
  // The engine goes first, so that code run by its teardown still finds the current store.
  engine_.reset();
  SettingsStore::SetCurrent(nullptr);
  store_.reset();
  if (ownsDataDir_) {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  Clock::UseSystemClock();
}

bool Harness::Boot(const std::string& scene) {
  return engine_->LoadSceneNow(scene);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    engine_->Frame(frameTicks_);
    // The fixed clocks move after the frame, so code inside a frame sees the time at which it
    // began.
    if (options_.clockStart)
      Clock::AdvanceForTests(TicksToSeconds(frameTicks_));
  }
}

void Harness::StepSeconds(double seconds) {
  int64_t target = engine_->realTicks() + SecondsToTicks(seconds);
  while (engine_->realTicks() < target)
    Step();
}

// Tests before each frame and once more after the last, so a condition that already holds runs no
// frame and maxFrames = 0 still checks once.
bool Harness::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done())
      return true;
    Step();
  }
  return done();
}

GameObject* Harness::Find(const std::string& nameOrPath) const {
  auto slash = nameOrPath.find('/');
  std::string first = nameOrPath.substr(0, slash);
  for (auto& go : engine_->objects()) {
    if (!go || go->name != first)
      continue;
    if (slash == std::string::npos)
      return go.get();
    // When the rest of the path is not found here, the search goes on with the next object named
    // like the first part.
    if (Transform* t = go->transform().Find(nameOrPath.substr(slash + 1)))
      return t->gameObject();
  }
  return nullptr;
}

}  // namespace ink
