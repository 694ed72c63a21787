/*
 * Turns one finger's touch into a physical stroke. OnUpdate pulls a pointer object after the
 * finger and passes the touch phases on: DownFunc creates a kinematic body, DragFunc adds points
 * through DrawVisibleLine, and EndDrawing finishes the collider, mass and line before letting the
 * body fall or fixing it. Points are kept in three lists: newVerticies_ for the visible line,
 * newVerticies for the collider's centre line and newVerticies2 for the outline around it. Start
 * must run first, since it finds the pointer and builds the probe mask.
 */
#include "drawing/drawing_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/music_controller.h"
#include "data/data_param.h"
#include "drawing/line_palette.h"
#include "drawing/stroke_geometry.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"

namespace ink {

INK_REGISTER_COMPONENT(DrawingManager);

// Number for the next stroke body; DestroyPath finds the newest body by the name built from this
// count less one.
int32_t DrawingManager::cloneNumber = 0;
Ref<DrawingManager> DrawingManager::instance;
INK_RUN_STATE_RESET([] {
  DrawingManager::cloneNumber = 0;
  DrawingManager::instance.Reset();
});

namespace {

constexpr const char* kColliderTypeNames[] = {"Polygon_Collider", "Edge_Collider"};
constexpr const char* kOverlapNames[] = {"Follow_The_Edge", "Cut_After_Collision", "None"};
constexpr const char* kCombinedKeyNames[] = {
    "None", "Left", "Right", "Up", "Down", "Space", "Return", "Escape", "A", "D", "S", "W", "F11"};
// Stops the build when the key names and KeyCode differ in count; it cannot notice a wrong order.
static_assert(std::size(kCombinedKeyNames) == static_cast<size_t>(KeyCode::kCount));

// Spaces are kept and empty parts count: "a,,b" gives "a", "" and "b", so tags must be listed
// without blanks after the commas.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The walk of the pointer to the release point: no finer than this, and never longer than the
// world's width many times over.
constexpr float kShortestReleaseStep = 0.01f;
constexpr float kMostReleaseSteps = 4096;
// How far a released stroke's collider may stray from its drawn outline for the sake of fewer
// pieces: a fraction of a pixel at the game's zoom, and the line itself is drawn as it was.
constexpr float kReleasedStrokeTolerance = 0.01f;

void ClampSetting(float& value, float low, float high, const char* name) {
  float clamped = std::clamp(value, low, high);
  if (clamped != value)
    LogError("DrawingManager: {} {} is outside [{}, {}]; using {}", name, value, low, high,
             clamped);
  value = clamped;
}

}  // namespace

// Clearing a vector keeps its capacity, so a stroke of up to 256 points grows its point lists
// without reallocating.
DrawingManager::DrawingManager() {
  newVerticies.reserve(256);
  newVerticies_.reserve(256);
  newVerticies2.reserve(512);
}

void DrawingManager::Fields(FieldVisitor& v) {
  v.Field("path", path);
  v.Field("massCenter", massCenter);
  v.Field("material", material);
  v.Field("colorStart", colorStart);
  v.Field("colorEnd", colorEnd);
  v.Field("widthStart", widthStart);
  v.Field("widthEnd", widthEnd);
  v.Field("offsetX", offsetX);
  v.Field("offsetY", offsetY);
  v.Field("verticesDistance", verticesDistance);
  v.Field("fixedPosition", fixedPosition);
  v.Field("isPermanent", isPermanent);
  v.Field("lifeTime", lifeTime);
  v.Field("colliderType", colliderType, kColliderTypeNames);
  v.Field("showMassCenter", showMassCenter);
  v.Field("massCenterPrecision", massCenterPrecision);
  v.Field("dynamicMass", dynamicMass);
  v.Field("massScale", massScale);
  v.Field("gravityScale", gravityScale);
  v.Field("overlapHandling", overlapHandling, kOverlapNames);
  v.Field("freezeWhileDrawing", freezeWhileDrawing);
  v.Field("tagCantDraw", tagCantDraw);
  v.Field("layerMask", layerMask);
  v.Field("lenghLimit", lenghLimit);
  v.Field("lineLength", lineLength);
  v.Field("useCombinedClick", useCombinedClick);
  v.Field("combinedKey", combinedKey, kCombinedKeyNames);
}

// Must run before the widths are first used; Start calls it ahead of ApplyLineStyle.
void DrawingManager::ClampSettings() {
  ClampSetting(widthStart, 0, 10, "widthStart");
  ClampSetting(widthEnd, 0, 10, "widthEnd");
  ClampSetting(offsetX, -5, 5, "offsetX");
  ClampSetting(offsetY, -5, 5, "offsetY");
  ClampSetting(verticesDistance, 0, 5, "verticesDistance");
  ClampSetting(massScale, 0, 10, "massScale");
  ClampSetting(gravityScale, -10, 10, "gravityScale");
}

void DrawingManager::Awake() {
  instance = this;
}

void DrawingManager::OnDestroy() {
  // Another manager's Awake may already have taken over `instance`; only the current holder clears
  // it.
  if (instance == this)
    instance.Reset();
}

void DrawingManager::Start() {
  ClampSettings();
  // Each known layer sets one bit, so layer 3 adds 8. Unknown names are reported and left out, and
  // the probes then ignore them.
  probeMask_ = 0;
  for (const std::string& name : layerMask) {
    int layer = Layers::NameToLayer(name);
    if (layer < 0)
      LogError("DrawingManager: unknown layer \"{}\" in layerMask", name);
    else
      probeMask_ |= 1u << layer;
  }

  Physics2D::IgnoreLayerCollision(Layers::kOnDraw, Layers::kOnDraw, true);
  // Protectors and actors wait for the release where a line drawn through them passes by
  // instead of shoving them (the kinematic stroke and the heavy pointer would fling them); the
  // release moves them onto the default layer.
  Physics2D::IgnoreLayerCollision(Layers::kStandby, Layers::kOnDraw, true);
  mousePointer.Reset(GameObject::Find("MousePointer"));
  if (mousePointer) {
    // The pointer slides along the level only: never along the stroke it draws, nor along
    // earlier strokes, which its joint would shove aside, nor along what waits for the release.
    Physics2D::IgnoreLayerCollision(mousePointer->layer(), Layers::kOnDraw, true);
    Physics2D::IgnoreLayerCollision(mousePointer->layer(), Layers::kDrawing, true);
    Physics2D::IgnoreLayerCollision(mousePointer->layer(), Layers::kStandby, true);
  } else {
    LogError("DrawingManager: there is no object named \"MousePointer\"; nothing can be drawn");
  }
  cloneNumber = 0;
  tagsCantdraw = SplitAtCommas(tagCantDraw);
  if (!path)
    LogError("DrawingManager: no stroke-body template; nothing can be drawn");
  lineRenderer.Reset(path ? path->GetComponent<LineRenderer>() : nullptr);
  if (lineRenderer) {
    // Points in the body's own space let the line move with the body after release. It is set on
    // the template from which each stroke is instantiated.
    lineRenderer->useWorldSpace = false;
    ApplyLineStyle(*lineRenderer);
  }
  posCount = 0;
  targetJoin.Reset(mousePointer ? mousePointer->GetComponent<TargetJoint2D>() : nullptr);
  collider.Reset(mousePointer ? mousePointer->GetComponent<CircleCollider2D>() : nullptr);
}

// Runs for the template in Start and again for each new body, so the palette is asked anew at each
// stroke.
void DrawingManager::ApplyLineStyle(LineRenderer& line) const {
  // The player's ink, when one was picked in the settings, in place of the scene's colours.
  line.startColor = LinePalette::LineColor(colorStart);
  line.endColor = LinePalette::LineColor(colorEnd);
  line.startWidth = widthStart;
  line.endWidth = widthEnd;
}

Vec2 DrawingManager::PointerPosition() const {
  return mousePointer ? mousePointer->transform().position().xy() : Vec2{};
}

// CreateStrokeBody puts the body at x 0, y 0, so world and body-relative points are equal while it
// is drawn. DrawVisibleLine relies on this when it measures the world pointer against a relative
// point and passes world positions to the line.
Vec2 DrawingManager::StrokeOrigin() const {
  return clone ? clone->transform().position().xy() : Vec2{};
}

// Returns false and leaves `world` untouched when there is no main camera.
bool DrawingManager::FingerWorldPosition(Vec2& world) const {
  Camera* camera = Camera::main();
  if (!camera)
    return false;
  world = camera->ScreenToWorldPoint(Vec3(Input::mousePosition())).xy();
  return true;
}

void DrawingManager::OnUpdate() {
  if (!mousePointer || !targetJoin)
    return;
  if (!FingerWorldPosition(mouse)) {
    // Reported once per manager, as this would otherwise log on every update.
    if (!cameraMissingReported_)
      LogError("DrawingManager: no camera to place the finger in the world");
    cameraMissingReported_ = true;
    return;
  }
  temp = mouse + Vec2{offsetX, offsetY};
  // The joint pulls the pointer towards the finger plus offset, so the pointer can lag behind;
  // drawing follows the pointer, not the finger.
  targetJoin->SetTarget(temp);
  if (overlapHandling == overlapHandlingChoices::Cut_After_Collision)
    hit.Reset(Physics2D::OverlapPoint(PointerPosition(), probeMask_));
  // Probed at the finger itself, without the offset; DownFunc checks the tags of what is found
  // here, so this has to come before the touch phases.
  mouseRay.Reset(Physics2D::OverlapPoint(mouse, probeMask_));

  if (Input::touchCount() == 0)
    return;
  touch = Input::GetTouch(0);
  switch (touch.phase) {
    case TouchPhase::kBegan:
      touchSeen_ = true;
      DownFunc();
      break;
    case TouchPhase::kMoved:
    case TouchPhase::kStationary:
      // The pointer trails the finger, so a finger held still still draws until the pointer
      // arrives. A touch that began while drawing was not allowed (a popup was open) is not a
      // stroke.
      if (touchSeen_ && !LengthLimitReached())
        DragFunc();
      break;
    case TouchPhase::kEnded:
      if (touchSeen_) {
        touchSeen_ = false;
        // The pointer may still trail the finger at release. Walking it to the end first gives the
        // stroke its last points before EndDrawing closes it.
        DrawToReleasePoint();
        EndDrawing();
      }
      break;
    case TouchPhase::kCanceled:
      if (touchSeen_)
        AbandonTouch();
      break;
  }
}

void DrawingManager::DownFunc() {
  DataParam::canNotDraw = false;
  // Starting on a forbidden tag turns drawing off for this touch; EndDrawing or AbandonTouch turns
  // it on again.
  for (const std::string& tag : tagsCantdraw)
    if (mouseRay && mouseRay->gameObject()->CompareTag(tag))
      canDraw = false;
  if (!canDraw || !mousePointer)
    return;

  posCam = mouse;
  Vec2 start = posCam + Vec2{offsetX, offsetY};
  // Places the pointer at the start directly instead of waiting for the joint, so the stroke does
  // not begin where the last one ended.
  mousePointer->transform().SetPosition(Vec3(start, mousePointer->transform().position().z));
  // Solid only while a stroke is drawn, so that the pointer slides along the level; EndDrawing and
  // AbandonTouch make it a trigger again.
  if (overlapHandling == overlapHandlingChoices::Follow_The_Edge && collider)
    collider->SetTrigger(false);
  // Scales the pointer with the line's end width; DrawToReleasePoint takes this scale into the
  // radius of its cast.
  mousePointer->transform().SetLocalScale({widthEnd, widthEnd, widthEnd});
  CreateStrokeBody();
  centerOfMassCount = 0;
  centerOfMass = {};
}

void DrawingManager::CreateStrokeBody() {
  if (!path)
    return;
  Vec3 at = mousePointer->transform().position();
  GameObject* body = Instantiate(path.get(), at, Quat{});
  body->name = "Drawing" + std::to_string(cloneNumber);
  ++cloneNumber;
  clone.Reset(body);
  lineRenderer.Reset(body->GetComponent<LineRenderer>());
  rigidBody.Reset(body->GetComponent<Rigidbody2D>());
  edgeCollider.Reset(body->GetComponent<EdgeCollider2D>());
  polygonCollider.Reset(body->GetComponent<PolygonCollider2D>());
  if (rigidBody) {
    // Kinematic keeps gravity and contacts from moving the body while points are added; EndDrawing
    // switches it over.
    rigidBody->SetBodyType(RigidbodyType2D::Kinematic);
    rigidBody->SetGravityScale(gravityScale);
    rigidBody->SetCenterOfMass({0, 0});
  }
  // Moves the body from the pointer to the world's origin but keeps its depth. StrokeOrigin and
  // the point lists depend on this position.
  body->transform().SetPosition({0, 0, at.z});
  body->transform().SetRotation(Quat{});
  if (lineRenderer)
    ApplyLineStyle(*lineRenderer);

  newVerticies.clear();
  newVerticies_.clear();
  newVerticies2.clear();
  // A stroke abandoned by a cancelled touch never reached its release, which resets this.
  posCount = 0;

  Vec2 pointer = PointerPosition();
  if (lineRenderer) {
    lineRenderer->SetPositionCount(1);
    lineRenderer->SetPosition(0, Vec3(pointer));
  }
  // Both lists start with the same point, and posCount stays 0 as the index of the last visible
  // point.
  Vec2 relative = pointer - StrokeOrigin();
  newVerticies.push_back(relative);
  newVerticies_.push_back(relative);

  // The collider that was not chosen is destroyed and its reference cleared, so that later null
  // checks skip it.
  if (colliderType == ColliderTypeChoices::Edge_Collider) {
    if (polygonCollider)
      Destroy(polygonCollider.get());
    polygonCollider.Reset();
    if (edgeCollider)
      edgeCollider->SetPoints(newVerticies);
  } else {
    if (edgeCollider)
      Destroy(edgeCollider.get());
    edgeCollider.Reset();
    if (polygonCollider)
      polygonCollider->SetPath(newVerticies);
  }
}

void DrawingManager::DragFunc() {
  if (useCombinedClick && !Input::GetKey(combinedKey))
    return;
  if (!canDraw)
    return;
  // Stays set until the touch ends: once the pointer has touched something, the collider stops
  // growing even if the pointer comes free again.
  if (hit)
    mouseHit = true;
  DrawVisibleLine();
}

// A limit of 0 means no limit. The length is checked before a point is added, so it can end above
// the limit: at 9.9 of 10 a step of 0.3 still goes in.
bool DrawingManager::LengthLimitReached() const {
  return lenghLimit != 0 && lineLength >= lenghLimit;
}

void DrawingManager::DrawToReleasePoint() {
  if (!clone || !canDraw || !mousePointer)
    return;
  Vec2 from = PointerPosition();
  Vec2 to = temp;
  // A solid pointer stops where it would first touch the level, as it would have on its way.
  if (overlapHandling == overlapHandlingChoices::Follow_The_Edge && collider) {
    float radius = collider->radius() * mousePointer->transform().lossyScale().x;
    // Built from the collision settings made in Start, so the cast stops at just those layers the
    // pointer could bump into, and not at strokes or waiting actors.
    uint32_t solid = 0;
    for (int layer = 0; layer < Layers::kCount; ++layer)
      if (!Physics2D::GetIgnoreLayerCollision(mousePointer->layer(), layer))
        solid |= 1u << layer;
    // The cast gives the free fraction of the way: 0.5 on a way of 4 units ends the walk after 2.
    float free = Physics2D::CircleCast(from, std::fabs(radius), to, solid, collider.get());
    to = from + (to - from) * free;
  }
  float length = Vec2::Distance(from, to);
  if (!(length > 0))
    return;
  // Steps shorter than the point distance, so that no point is skipped on the way.
  float step = std::max(verticesDistance * 0.5f, kShortestReleaseStep);
  // A point distance of 0.5 gives steps of 0.25, so a way of 1 unit takes 4 steps. At distance 0
  // the step is 0.01, and 50 units would need 5000 steps; the cap makes it 4096 slightly longer
  // ones.
  int steps = static_cast<int>(std::min(std::ceil(length / step), kMostReleaseSteps));
  float z = mousePointer->transform().position().z;
  for (int i = 1; i <= steps && !LengthLimitReached(); ++i) {
    Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
    // DrawVisibleLine reads the pointer's transform, so it has to be moved before each DragFunc
    // call.
    mousePointer->transform().SetPosition(Vec3(at, z));
    if (overlapHandling == overlapHandlingChoices::Cut_After_Collision)
      hit.Reset(Physics2D::OverlapPoint(at, probeMask_));
    DragFunc();
  }
}

void DrawingManager::DrawVisibleLine() {
  // posCount must index the last entry of newVerticies_; the guard skips drawing when there is no
  // body or the two have come apart.
  if (!clone || posCount < 0 || posCount >= static_cast<int32_t>(newVerticies_.size()))
    return;
  Vec2 pointer = PointerPosition();
  Vec2 relative = pointer - StrokeOrigin();
  float d = Vec2::Distance(pointer, newVerticies_[static_cast<size_t>(posCount)]);
  // The distance must be strictly greater: with 0.5 and release steps of 0.25, the steps at 0.25
  // and 0.5 add nothing and the one at 0.75 adds a point.
  if (!(d > verticesDistance))
    return;
  lineLength += d;
  if (MusicController::instance)
    MusicController::instance->SoundPen(d);
  ++posCount;
  if (lineRenderer) {
    lineRenderer->SetPositionCount(posCount + 1);
    lineRenderer->SetPosition(posCount, Vec3(pointer));
  }
  newVerticies_.push_back(relative);
  // After a cut the visible line still grows, but its new points stay out of the collider list.
  // EndDrawing redraws the line from that list, so the part past the cut disappears at release.
  if (mouseHit)
    return;
  newVerticies.push_back(relative);

  if (colliderType == ColliderTypeChoices::Edge_Collider) {
    if (edgeCollider) {
      if (newVerticies.size() >= 3)
        edgeCollider->SetPoints(newVerticies);
      edgeCollider->SetSharedMaterial(material.get());
    }
    return;
  }
  // With equal widths only the last rung moves and one is added, so the collider keeps the
  // pieces of all the others; otherwise every rung moves.
  size_t sameRungs = 0;
  if (widthStart == widthEnd) {
    // With 5 centre points the first 3 rungs are unchanged, the fourth turns towards the new point
    // and the fifth is new. The list holds at least 2 points here, so the subtraction cannot go
    // below 0. If extending fails, no rung is reused.
    if (ExtendStrokeOutline(newVerticies, widthStart, newVerticies2, colliderAngle))
      sameRungs = newVerticies.size() - 2;
  } else {
    BuildStrokeOutline(newVerticies, widthStart, widthEnd, newVerticies2, colliderAngle);
  }
  if (polygonCollider) {
    polygonCollider->SetStrokePath(newVerticies2, sameRungs);
    polygonCollider->SetSharedMaterial(material.get());
  }
}

void DrawingManager::EndDrawing() {
  if (canDraw) {
    if (collider)
      collider->SetTrigger(true);
    mouseHit = false;
    // Something else may have removed the stroke body while it was drawn: nothing to finish.
    if (!clone)
      return;
    // Adds the release position as one extra entry. The steps below leave it out of the outline,
    // the samples and the line, so it only raises the entry count.
    newVerticies.push_back(PointerPosition() - StrokeOrigin());
    if (colliderType == ColliderTypeChoices::Polygon_Collider) {
      // The outline from the drag is copied before the rebuild so that the collider can keep the
      // pieces of rungs that come out the same.
      const std::vector<Vec2> drawn = newVerticies2;
      newVerticies2.clear();
      std::span<const Vec2> strokePoints(newVerticies.data(), newVerticies.size() - 1);
      BuildStrokeOutline(strokePoints, widthStart, widthEnd, newVerticies2, colliderAngle);
      if (polygonCollider) {
        polygonCollider->SetStrokePath(newVerticies2, SameOutlineRungs(drawn, newVerticies2));
        polygonCollider->SimplifyStroke(kReleasedStrokeTolerance);
        polygonCollider->SetSharedMaterial(material.get());
      }
    }

    const size_t entries = newVerticies.size();
    // Three drawn points make 4 entries and n = 3.
    const int32_t n = static_cast<int32_t>(entries) - 1;
    // Has to come before the mass and centre are set below: it adds the point count to the mass
    // and sums up the centre samples.
    CalculatesPrevCenterOfMassAndMass(static_cast<float>(n));
    clone->SetLayer(Layers::kDrawing);
    if (lineRenderer) {
      lineRenderer->SetPositionCount(n);
      for (int32_t i = 0; i < n; ++i)
        lineRenderer->SetPosition(i, Vec3(newVerticies[static_cast<size_t>(i)]));
    }
    const bool hasWidth = widthStart != 0 || widthEnd != 0;
    if (rigidBody) {
      // With dynamicMass, a template mass of 1, 9 points and a scale of 0.5 give (1 + 9) * 0.5 =
      // 5; otherwise the scale itself is the mass.
      rigidBody->SetMass(dynamicMass ? rigidBody->mass() * massScale : massScale);
      if (centerOfMassCount > 0) {
        // Turns the sum of samples into their average; the check on the count avoids a division by
        // zero.
        centerOfMass = centerOfMass / static_cast<float>(centerOfMassCount);
        if (entries >= 3 && hasWidth)
          rigidBody->SetCenterOfMass(centerOfMass);
      }
    }
    if (showMassCenter && massCenter) {
      GameObject* marker = Instantiate(massCenter.get(), transform().position(), Quat{});
      // The parent is set first, so that the centre is then read in the stroke's own space.
      marker->transform().SetParent(&clone->transform());
      marker->transform().SetLocalPosition({centerOfMass.x, centerOfMass.y, 0});
      massCenterClone.Reset(marker);
    }
    // Released only now that collider, mass and centre are in place, so the simulation does not
    // move a half-finished body.
    if (rigidBody)
      rigidBody->SetBodyType(RigidbodyType2D::Dynamic);
    posCount = 0;
    // Fewer than 3 entries means fewer than two drawn points, as after a tap. The body is removed
    // and its number given back, so the next stroke takes the same name.
    if (entries < 3 || !hasWidth) {
      --cloneNumber;
      Destroy(clone.get());
    }
  }
  canDraw = true;
  // A fixed stroke is turned static after the dynamic switch above, and returning here means that
  // releaseListener is not called for it.
  if (fixedPosition) {
    if (clone && rigidBody)
      rigidBody->SetBodyType(RigidbodyType2D::Static);
    return;
  }
  // DownFunc clears canNotDraw at each touch start, so the listener is held back only if the flag
  // was set since then.
  if (clone && !DataParam::canNotDraw && releaseListener)
    releaseListener();
}

// Finishes the stroke at the pointer's present place, without the walk to the finger that a normal
// release makes first.
void DrawingManager::UpFunc() {
  EndDrawing();
}

// `width` carries the number of drawn points, not a line width. It limits the samples to those
// points, leaving out the extra release entry, and is added to the mass when dynamicMass is on.
void DrawingManager::CalculatesPrevCenterOfMassAndMass(float width) {
  size_t count = width > 0 ? std::min(static_cast<size_t>(width), newVerticies.size()) : 0;
  AddCenterOfMassSamples(std::span<const Vec2>(newVerticies.data(), count), massCenterPrecision,
                         centerOfMass, centerOfMassCount);
  if (dynamicMass && newVerticies.size() >= 3 && rigidBody)
    rigidBody->SetMass(rigidBody->mass() + width);
}

// Restores the pointer and the flags for the next touch without finishing the stroke: its body is
// neither released nor removed here, and its number stays used.
void DrawingManager::AbandonTouch() {
  touchSeen_ = false;
  if (collider)
    collider->SetTrigger(true);
  mouseHit = false;
  canDraw = true;
}

}  // namespace ink
