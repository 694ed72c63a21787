#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class DrawingManager;

/// Carried by every stroke body: removes it a set time after its own release, and holds the
/// flags that level actors set and read to tell how the body reached them.
class DestroyPath : public Component {
  INK_COMPONENT(DestroyPath)
 public:
  /// A fan has pushed this body.
  bool fan = false;
  /// This body has passed through a portal.
  bool portal = false;
  /// Copied from the drawing manager when the body starts.
  bool isPermanent = false;
  /// Remaining lifetime in seconds; copied from the manager's `lifeTime` when the body starts.
  float destroyCounter = 0;
  /// The lifetime countdown runs (set at the release of this body's stroke).
  bool canDestroy = false;
  /// The drawing manager of the scene object "DrawingManager".
  Ref<DrawingManager> managerScript;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

}  // namespace ink
