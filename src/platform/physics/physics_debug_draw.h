#pragma once

namespace ink {

class DrawList;

/// Draws every collider of the running scene's world over everything else in the world:
/// solid colliders coloured by their body (dynamic green, kinematic blue, static grey),
/// triggers yellow; translucent fills with thin outlines.
void DrawPhysicsShapes(DrawList& list);

/// Shows the colliders on every frame drawn while it lives, when `enabled`.
class ScopedPhysicsDebugDraw {
 public:
  explicit ScopedPhysicsDebugDraw(bool enabled);
  ~ScopedPhysicsDebugDraw();
  ScopedPhysicsDebugDraw(const ScopedPhysicsDebugDraw&) = delete;
  ScopedPhysicsDebugDraw& operator=(const ScopedPhysicsDebugDraw&) = delete;

 private:
  bool enabled_;
};

}  // namespace ink
