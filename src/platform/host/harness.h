#pragma once

// host: boots the engine with its store, resources and clocks, and drives frames for the
// window, the headless runs, the tools and the tests. Uses base, core, content, input and
// storage.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace ink {

class SettingsStore;

struct HarnessOptions {
  /// The user data folder; empty means a fresh temporary folder, removed afterwards.
  std::filesystem::path dataDir;
  /// Resource folders searched before the built-in resources.
  std::vector<std::filesystem::path> resourceRoots;
  uint64_t seed = 12345;
  double frameSeconds = 1.0 / 60.0;
  /// The calendar clocks start here and follow the frames; nullopt keeps the system clock.
  std::optional<DateTime> clockStart = DateTime{1767225600000};  // 2026-01-01 00:00 UTC
};

/// Boots the game without a window and drives it frame by frame at a fixed frame time.
/// Every boot starts from the run-wide state of a fresh app run.
class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return *engine_; }
  SettingsStore& store() { return *store_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  /// Loads and starts a scene now; false when it cannot be loaded.
  bool Boot(const std::string& scene);
  /// Runs `frames` frames.
  void Step(int frames = 1);
  void StepSeconds(double seconds);
  /// Runs frames until `done` holds (checked after each frame) or `maxFrames` have run.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  void SetFrameSeconds(double seconds) { frameTicks_ = SecondsToTicks(seconds); }

  /// An object of any scene by exact name or by path ("Canvas/Button"), active or not.
  GameObject* Find(const std::string& nameOrPath) const;

  // Input in screen pixels; applied at the start of the next frame.
  void TouchDown(Vec2 screen, int finger = 0) { Input::PointerDown(finger, screen); }
  void TouchMove(Vec2 screen, int finger = 0) { Input::PointerMove(finger, screen); }
  void TouchUp(Vec2 screen, int finger = 0) { Input::PointerUp(finger, screen); }
  void KeyDown(KeyCode key) { Input::KeyDown(key); }
  void KeyUp(KeyCode key) { Input::KeyUp(key); }
  /// A turn of the mouse wheel over `screen`: `notches` up (away from the user), down when
  /// negative.
  void Wheel(Vec2 screen, float notches) { Input::Wheel(screen, {0, notches}); }

 private:
  HarnessOptions options_;
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Engine> engine_;
  int64_t frameTicks_;
};

}  // namespace ink
