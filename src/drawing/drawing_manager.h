#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace ink {

class GameObject;
class LineRenderer;
class Rigidbody2D;
class Collider2D;
class CircleCollider2D;
class EdgeCollider2D;
class PolygonCollider2D;
class TargetJoint2D;
class PhysicsMaterial2D;

/// Turns the player's touch into a stroke body: a line that follows the physical pointer
/// "MousePointer" while the finger moves, and on release a body with its collider, mass and
/// centre of mass. The session controller feeds it every frame in which drawing is allowed.
class DrawingManager : public Component {
  INK_COMPONENT(DrawingManager)
 public:
  /// What the stroke's collider is made of.
  enum class ColliderTypeChoices : int32_t {
    /// A closed outline of the line's thickness.
    Polygon_Collider = 0,
    /// The polyline of the points.
    Edge_Collider = 1,
  };
  /// How the pointer meets obstacles while drawing.
  enum class overlapHandlingChoices : int32_t {
    /// The pointer is solid and slides along obstacles; the line follows it.
    Follow_The_Edge = 0,
    /// The pointer passes through; the collider stops growing at the first obstacle touched.
    Cut_After_Collision = 1,
    /// The pointer passes through and the collider keeps growing.
    None = 2,
  };

  DrawingManager();

  // Settings, set in the scene.
  /// The stroke-body template (line renderer, rigid body, edge and polygon collider,
  /// `DestroyPath`, tag "OnDraw").
  Ref<GameObject> path;
  /// Marker shown at a finished body's centre of mass.
  Ref<GameObject> massCenter;
  /// Given to the stroke's collider whenever its points change.
  Ref<PhysicsMaterial2D> material;
  /// Line colour at the first and at the last point.
  Color colorStart;
  Color colorEnd;
  /// Line width at the first and last point (0 to 10), also the outline's thickness;
  /// `widthEnd` is the pointer's scale too.
  float widthStart = 0.1f;
  float widthEnd = 0.1f;
  /// Added to the finger's world position to place the pointer (−5 to 5).
  float offsetX = 0;
  float offsetY = 0;
  /// A point is recorded only farther than this from the last one (0 to 5).
  float verticesDistance = 0.1f;
  /// A released body becomes static and the session is not told.
  bool fixedPosition = false;
  /// Finished bodies are never removed by lifetime.
  bool isPermanent = false;
  /// Seconds after its release when a finished body is removed; 0 or less: never.
  float lifeTime = 0;
  ColliderTypeChoices colliderType = ColliderTypeChoices::Polygon_Collider;
  /// Shows a copy of `massCenter` at the finished body's centre of mass.
  bool showMassCenter = false;
  /// Samples per world unit of segment length in the centre-of-mass average.
  int32_t massCenterPrecision = 0;
  /// The mass grows with the number of points and is scaled by `massScale`; otherwise the mass
  /// is `massScale`.
  bool dynamicMass = false;
  /// Mass factor or the mass itself (0 to 10).
  float massScale = 1;
  /// Gravity scale of every stroke body (−10 to 10).
  float gravityScale = 1;
  overlapHandlingChoices overlapHandling = overlapHandlingChoices::Follow_The_Edge;
  /// Read by `FreezeMoving`.
  bool freezeWhileDrawing = false;
  /// Comma-separated tags on which a touch may not begin a stroke.
  std::string tagCantDraw;
  /// Names of the layers seen by the finger and pointer probes.
  std::vector<std::string> layerMask;
  /// Total length that may be drawn in this scene over all strokes; 0: no limit.
  float lenghLimit = 0;
  /// Length drawn so far in this scene; its scene value is where the count starts.
  float lineLength = 0;
  /// Moving draws only while `combinedKey` is held.
  bool useCombinedClick = false;
  KeyCode combinedKey = KeyCode::kNone;

  // Run-time state.
  /// `tagCantDraw` split at every ','.
  std::vector<std::string> tagsCantdraw;
  /// The pointer object, found by name at scene start.
  Ref<GameObject> mousePointer;
  /// The pointer's joint and circle collider.
  Ref<TargetJoint2D> targetJoin;
  Ref<CircleCollider2D> collider;
  /// The current or most recent stroke body and its parts (at scene start the line renderer
  /// is the template's).
  Ref<GameObject> clone;
  Ref<LineRenderer> lineRenderer;
  Ref<Rigidbody2D> rigidBody;
  Ref<EdgeCollider2D> edgeCollider;
  Ref<PolygonCollider2D> polygonCollider;
  /// Collider points of the current stroke, relative to the stroke body.
  std::vector<Vec2> newVerticies;
  /// Visible-line points of the current stroke, relative to the stroke body.
  std::vector<Vec2> newVerticies_;
  /// The outline built from `newVerticies` (polygon mode).
  std::vector<Vec2> newVerticies2;
  /// Index of the last visible point.
  int32_t posCount = 0;
  /// Offset direction (radians) of the last outline point computed.
  float colliderAngle = 0;
  /// The pointer probe found a collider during this stroke (cut-after-collision mode).
  bool mouseHit = false;
  /// Whether the current touch may draw.
  bool canDraw = true;
  /// The finger's world position this frame, plus the offset, and at touch-down.
  Vec2 mouse;
  Vec2 temp;
  Vec2 posCam;
  /// The pointer probe's and the finger probe's results.
  Ref<Collider2D> hit;
  Ref<Collider2D> mouseRay;
  /// The first touch of the current frame.
  Touch touch;
  /// Centre-of-mass accumulators, reset at every accepted touch-down.
  Vec2 centerOfMass;
  int32_t centerOfMassCount = 0;
  /// The last centre-of-mass marker created.
  Ref<GameObject> massCenterClone;
  /// The number the next stroke body's name receives.
  static int32_t cloneNumber;
  /// The drawing manager of the play scene on screen.
  static Ref<DrawingManager> instance;

  /// Told when a stroke is released as a body that may fall, unless drawing is locked for the
  /// level; the session controller listens here to release the level at the first stroke.
  std::function<void()> releaseListener;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The per-frame input step (called by the session controller only).
  void OnUpdate();
  /// Touch-down: clears the session's drawing gate and starts a stroke unless refused.
  void DownFunc();
  /// Finger moved: records a point unless blocked by the combined key or a refusal.
  void DragFunc();
  /// Records the pointer's position when it is far enough from the last visible point.
  void DrawVisibleLine();
  /// Makes a new stroke body from `path` at the pointer.
  void CreateStrokeBody();
  /// Release: fixes the collider, mass and centre of mass, and tells the release listener.
  void EndDrawing();
  /// Calls `EndDrawing` (for an input binding).
  void UpFunc();
  /// Accumulates the centre-of-mass samples of the first `width` stroke points and, with
  /// `dynamicMass`, adds `width` to the body's mass.
  void CalculatesPrevCenterOfMassAndMass(float width);

 private:
  /// Keeps the settings inside the ranges the level editor allows.
  void ClampSettings();
  void ApplyLineStyle(LineRenderer& line) const;
  Vec2 PointerPosition() const;
  Vec2 StrokeOrigin() const;
  /// The finger's world position through the main camera; false without a camera.
  bool FingerWorldPosition(Vec2& world) const;
  /// Whether the length limit stops the line from growing.
  bool LengthLimitReached() const;
  /// At the release the pointer still trails the finger: walks it on to where it would arrive
  /// (in `Follow_The_Edge` mode: up to the first obstacle), recording points on the way.
  void DrawToReleasePoint();
  /// A cancelled touch: the stroke stays as it is, unfinished, and the next touch starts anew.
  void AbandonTouch();

  /// The layers of `layerMask` as bits.
  uint32_t probeMask_ = 0;
  /// The manager saw the current touch begin.
  bool touchSeen_ = false;
  bool cameraMissingReported_ = false;
};

}  // namespace ink
