#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/render/render.h"

namespace ink {

/// An orthographic 2D camera looking down the z axis; it sees `orthographicSize` world units
/// above and below its position, and as much sideways as the screen's aspect ratio gives.
class Camera : public Component {
  INK_COMPONENT(Camera)
 public:
  /// Half the height of the view in world units.
  float orthographicSize = 5;
  /// What the screen is cleared to before anything is drawn.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The camera tagged "MainCamera" that was enabled first, else the first enabled camera;
  /// nullptr when there is none.
  static Camera* main();

  /// A point in screen pixels (y up from the bottom-left corner) to the world; z is the
  /// camera's depth plus the screen point's z.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// A world point to screen pixels; z is the point's depth in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  /// The view of a target of `width` × `height` pixels.
  View ViewFor(int width, int height) const;
  /// The view of a camera with this size and position.
  static View MakeView(Vec2 position, float orthographicSize, int width, int height);
  /// The main camera's view of a target of that size; without a camera, a view of half-height
  /// 5 around the origin.
  static View MainView(int width, int height);
};

}  // namespace ink
