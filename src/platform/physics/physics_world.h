#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace ink {

namespace physics {
inline b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 FromB2(const b2Vec2& v) {
  return {v.x, v.y};
}
/// The layers that collide with layer `layer`, one bit each (run-wide).
uint32_t CollidingLayers(int layer);
/// Changes whenever the layer matrix changes, so that worlds know to refilter.
uint32_t LayerMatrixVersion();
}  // namespace physics

/// One scene's physics library world and its bookkeeping with the components.
///
/// Game code never runs inside the library's step: the contact listener only counts touching
/// piece pairs per collider pair and the filter only reads cached layers. So every library
/// call made here happens with the world unlocked, and a change that game code asks for in a
/// contact callback takes effect at the next step.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the running engine's scene, or nullptr.
  static PhysicsWorld* Current();

  void Add(Rigidbody2D& body);
  void Remove(Rigidbody2D& body);
  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);
  void Add(Joint2D& joint);
  void Remove(Joint2D& joint);

  /// Hands every pending change of the components to the library world.
  void Sync();
  /// One fixed step: sync, step, write the poses back, deliver the contacts.
  void Step(float dt);

  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask);
  float CircleCast(Vec2 from, float radius, Vec2 to, uint32_t layerMask, const Collider2D* ignore);
  void ForEachShape(const std::function<void(const PhysicsShapeView&)>& visit) const;

  b2World& box2d() { return world_; }
  /// A static body without pieces: the other end of joints held by the world.
  b2Body* anchor() const { return anchor_; }

  /// The registered components whose objects are not in `scene`.
  std::vector<Ref<Component>> RegisteredOutside(const Scene& scene) const;

 private:
  struct Slot {
    uint64_t id = 0;
    Collider2D* collider = nullptr;
    int layer = 0;
  };
  struct PairKey {
    uint64_t a, b;
    bool operator==(const PairKey&) const = default;
    bool operator<(const PairKey& o) const { return a < o.a || (a == o.a && b < o.b); }
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      return static_cast<size_t>(k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull));
    }
  };
  enum class Touch : uint8_t { None, Trigger, Solid };
  struct Pair {
    int32_t touching = 0;  ///< touching piece pairs
    uint32_t slotA = 0, slotB = 0;
    Touch delivered = Touch::None;
    bool queued = false;
  };
  class Listener : public b2ContactListener {
   public:
    explicit Listener(PhysicsWorld& w) : world_(w) {}
    void BeginContact(b2Contact* c) override { world_.Touched(c, +1); }
    void EndContact(b2Contact* c) override { world_.Touched(c, -1); }

   private:
    PhysicsWorld& world_;
  };
  class Filter : public b2ContactFilter {
   public:
    explicit Filter(PhysicsWorld& w) : world_(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

   private:
    PhysicsWorld& world_;
  };
  enum class Event { Enter, Exit, Trigger };

  void Touched(b2Contact* contact, int delta);
  void Queue(const PairKey& key, Pair& pair);
  void QueuePairsOf(uint64_t colliderId);
  Collider2D* Resolve(uint64_t id, uint32_t slot) const;

  void SyncBodyPose(Rigidbody2D& body);
  void SyncCollider(Collider2D& collider);
  void SyncBodyState(Rigidbody2D& body);
  void SyncJoint(Joint2D& joint);
  void ApplyMass(Rigidbody2D& body);
  void MarkObjectPose(GameObject* go);
  Rigidbody2D* FindBody(GameObject* go) const;
  void Attach(Collider2D& collider, Rigidbody2D* body);
  void BuildFixtures(Collider2D& collider);
  /// Makes the fixtures of the collider's pieces from index `from` on.
  void CreateFixtures(Collider2D& collider, size_t from);
  /// The collider's mass moments, summed again when its pieces changed.
  const physics::MassMoments& Moments(Collider2D& collider);
  void DestroyFixtures(Collider2D& collider);
  void DestroyJointsOf(const Rigidbody2D& body);
  void WriteBack();
  void Deliver();
  void DeliverSide(Event event, const Ref<Collider2D>& self, const Ref<Collider2D>& other);

  Listener listener_{*this};
  Filter filter_{*this};
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::unordered_map<PairKey, Pair, PairHash> pairs_;
  std::vector<PairKey> changed_;
  /// Colliders taken out of the world since the last delivery (disabled or deactivated),
  /// so that the contacts they ended can still be told about them; the ones the current
  /// delivery works with are in `departedBefore_`.
  std::unordered_map<uint64_t, Ref<Collider2D>> departed_, departedBefore_;
  uint32_t matrixVersion_ = 0;
  b2World world_{b2Vec2(0.0f, -9.81f)};
  b2Body* anchor_ = nullptr;
};

/// Drives the world of the active scene from the frame loop.
class PhysicsSystem : public EngineSystem {
 public:
  void PhysicsStep(float step) override;
  void SceneUnloading(Scene& scene) override;
  void SceneCreated(Scene& scene) override;
  PhysicsWorld* world() const { return world_.get(); }

 private:
  std::unique_ptr<PhysicsWorld> world_;
  std::vector<Ref<Component>> carried_;
};

}  // namespace ink
