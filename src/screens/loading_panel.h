#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

struct AsyncOperation;
class MusicController;
class SkeletonPlayer;

/// The loading screen of every scene change. Activating its object loads `scenes` in the
/// background; the new scene replaces the current one once the level catalogue is ready and
/// the intro animation has played to its end, whichever comes last.
class LoadingPanel : public Component {
  INK_COMPONENT(LoadingPanel)
 public:
  /// The pending load; its activation stays held back until both waits are over.
  std::shared_ptr<AsyncOperation> currentLoadingOperation;
  /// The scene to load.
  std::string scenes;
  /// Captured by the first loading screen of the run, which starts the menu music.
  Ref<MusicController> musicController;
  /// The intro animation; its completion ends the wait on it.
  Ref<SkeletonPlayer> sg;
  /// The intro animation has completed.
  bool endAnim = false;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void WaitForIntro();

  int introListener_ = 0;
};

}  // namespace ink
