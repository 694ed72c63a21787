#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class SpriteRenderer;

/// Stretches background sprites over the camera's whole view at scene start, width and
/// height independently, so that no screen shape shows an edge.
class Bg : public Component {
  INK_COMPONENT(Bg)
 public:
  struct Info {
    Ref<SpriteRenderer> spriteRender;
    /// Extra factor on the horizontal scale only.
    float scaleTemp = 1;

    void Fields(FieldVisitor& v);
  };

  std::vector<Info> info;
  /// World size of the sprite being fitted, before the fit.
  float boundX = 0;
  float boundY = 0;
  /// The camera's view in world units.
  float worldScreenHeight = 0;
  float worldScreenWidth = 0;
  /// Scale factors of the sprite being fitted.
  float x = 0;
  float y = 0;

  void Fields(FieldVisitor& v) override;
  void Start() override;
};

}  // namespace ink
