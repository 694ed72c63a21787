/*
 * Holds the table of which layers collide and forwards the Physics2D queries to the current world.
 * The table outlives any one world, and its version number grows with each change, so a reader can
 * compare versions instead of rows. With no current world the queries return a fixed default or
 * visit nothing.
 */
#include <array>

#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/physics/physics_world.h"

namespace ink {

namespace {

struct PhysicsLayerMatrix {
  // Bit b of row a is set when layers a and b collide. Row b mirrors it in bit a.
  std::array<uint32_t, Layers::kCount> collides;
  uint32_t version = 0;
};

PhysicsLayerMatrix& LayerMatrixState() {
  static PhysicsLayerMatrix matrix = [] {
    PhysicsLayerMatrix m;
    m.collides.fill(~0u);
    return m;
  }();
  return matrix;
}

INK_RUN_STATE_RESET([] {
  LayerMatrixState().collides.fill(~0u);
  // Counted up, not back to 0, so a reader holding an older version sees the reset.
  ++LayerMatrixState().version;
});

bool ValidPhysicsLayer(int layer) {
  return layer >= 0 && layer < Layers::kCount;
}

}  // namespace

namespace physics {

uint32_t CollidingLayers(int layer) {
  // An invalid layer collides with nothing.
  return ValidPhysicsLayer(layer) ? LayerMatrixState().collides[static_cast<size_t>(layer)] : 0;
}

uint32_t LayerMatrixVersion() {
  return LayerMatrixState().version;
}

}  // namespace physics

namespace Physics2D {

void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidPhysicsLayer(a) || !ValidPhysicsLayer(b)) {
    LogError("IgnoreLayerCollision: layers {} and {} must be between 0 and 31", a, b);
    return;
  }
  auto& m = LayerMatrixState().collides;
  uint32_t bitA = 1u << a, bitB = 1u << b;
  auto& rowA = m[static_cast<size_t>(a)];
  auto& rowB = m[static_cast<size_t>(b)];
  uint32_t beforeA = rowA, beforeB = rowB;
  // Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. When a equals b, both references
  // name one row and the second write changes nothing.
  rowA = ignore ? rowA & ~bitB : rowA | bitB;
  rowB = ignore ? rowB & ~bitA : rowB | bitA;
  // Repeating a setting leaves the version alone.
  if (rowA != beforeA || rowB != beforeB)
    ++LayerMatrixState().version;
}

bool GetIgnoreLayerCollision(int a, int b) {
  // Invalid layers report false, although CollidingLayers gives them an empty mask.
  return ValidPhysicsLayer(a) && ValidPhysicsLayer(b) && !((physics::CollidingLayers(a) >> b) & 1u);
}

Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->OverlapPoint(point, layerMask) : nullptr;
}

float CircleCast(Vec2 from, float radius, Vec2 to, uint32_t layerMask, const Collider2D* ignore) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->CircleCast(from, radius, to, layerMask, ignore) : 1;
}

void ForEachShape(const std::function<void(const PhysicsShapeView&)>& visit) {
  if (PhysicsWorld* world = PhysicsWorld::Current())
    world->ForEachShape(visit);
}

}  // namespace Physics2D

}  // namespace ink
