#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "support/contact_recorder.h"

namespace ink::test {

/// A harness that runs exactly one physics step per frame, with the physics fixtures.
class PhysicsTest : public ::testing::Test {
 protected:
  static HarnessOptions Options() {
    HarnessOptions o;
    o.resourceRoots = {INK_TEST_FIXTURES "/physics"};
    o.frameSeconds = 0.02;
    return o;
  }
  void SetUp() override { ContactLog().clear(); }

  Harness h{Options()};
};

inline GameObject* Spawn(const std::string& name, Vec2 position) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition({position.x, position.y, 0});
  return go;
}

inline Rigidbody2D* AddBody(GameObject* go, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetBodyType(type);
  return rb;
}

/// A static box without a rigid body.
inline BoxCollider2D* Ground(const std::string& name, Vec2 center, Vec2 size) {
  auto* box = Spawn(name, center)->AddComponent<BoxCollider2D>();
  box->SetSize(size);
  return box;
}

inline Rigidbody2D* Ball(const std::string& name, Vec2 position, float radius,
                         RigidbodyType2D type = RigidbodyType2D::Dynamic) {
  GameObject* go = Spawn(name, position);
  Rigidbody2D* rb = AddBody(go, type);
  go->AddComponent<CircleCollider2D>()->SetRadius(radius);
  return rb;
}

inline ContactRecorder* Record(GameObject* go, const std::string& label) {
  auto* r = go->AddComponent<ContactRecorder>();
  r->label = label;
  return r;
}

/// A drawn stroke's outline through `points` with a width that runs linearly from `w0` to
/// `w1`: L(n)..L(0), R(0)..R(n), each point offset across the segment that leaves it.
inline std::vector<Vec2> StrokeOutline(const std::vector<Vec2>& points, float w0, float w1) {
  std::vector<Vec2> out;
  size_t n = points.size() - 1;
  float angle = 0;
  for (size_t i = 0; i <= n; ++i) {
    if (i < n)
      angle = std::atan2(points[i].y - points[i + 1].y, points[i].x - points[i + 1].x) + 1.5707964f;
    float t = static_cast<float>(i) / static_cast<float>(n);
    float h = (w0 + (w1 - w0) * t) * 0.5f;
    Vec2 off{std::cos(angle) * h, std::sin(angle) * h};
    out.push_back(points[i] + off);
    out.insert(out.begin(), points[i] - off);
  }
  return out;
}

struct ShapeCopy {
  PhysicsShapeView::Kind kind;
  std::vector<Vec2> points;
  Vec2 center;
  float radius;
};

/// The collider pieces of `c` (all colliders when null) in world space, as the drawing hook
/// reports them.
inline std::vector<ShapeCopy> ShapesOf(const Collider2D* c) {
  std::vector<ShapeCopy> out;
  Physics2D::ForEachShape([&](const PhysicsShapeView& s) {
    if (!c || s.collider == c)
      out.push_back({s.kind, {s.points, s.points + s.count}, s.center, s.radius});
  });
  return out;
}

}  // namespace ink::test
