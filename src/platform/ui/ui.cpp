/*
 * Lays out UI rectangles, fits canvases to the screen, and clips and draws graphics. A rectangle's
 * size and reference point are worked out from its parents on each call, while its position is
 * stored in the Transform. When a parent changes size, the position is therefore stale until
 * UpdateLayout moves it. FitToScreen sizes the root rectangle in canvas units, and the rectangles
 * below take their sizes from it. Hit tests run the other way, from screen pixels through the main
 * camera's view to local coordinates.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/content/json.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace ink {

INK_REGISTER_COMPONENT(RectTransform);
INK_REGISTER_COMPONENT(CanvasScaler);
INK_REGISTER_COMPONENT(Canvas);
INK_REGISTER_COMPONENT(CanvasGroup);
INK_REGISTER_COMPONENT(RectMask);
INK_REGISTER_COMPONENT(Shadow);

namespace {
Vec2 Scale2(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}

Vec2 ScreenPointToWorld(Vec2 screen) {
  View view = Camera::MainView(Screen::width(), Screen::height());
  // Screen points count y upwards from the bottom and view pixels downwards from the top, hence
  // the flip.
  Vec3 pixel{screen.x, float(Screen::height()) - screen.y, 0};
  return view.worldToPixels.Inverse().Point(pixel).xy();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// RectTransform

void RectTransform::Fields(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin_);
  v.Field("anchorMax", anchorMax_);
  v.Field("pivot", pivot_);
  v.Field("sizeDelta", sizeDelta_);
  // Read from a file, the anchored position waits until the object sits in its final parent;
  // written (for a copy), it is the present one.
  bool reading = dynamic_cast<JsonFieldReader*>(&v) != nullptr;
  // A read starts from zero, or from a position still pending from an earlier read, and not from
  // where the transform is now.
  Vec2 ap = reading && !hasPending_ ? Vec2{} : anchoredPosition();
  v.Field("anchoredPosition", ap);
  if (reading) {
    pendingAnchored_ = ap;
    hasPending_ = true;
  }
}

void RectTransform::Awake() {
  UpdateLayout();
}

// Only the direct parent counts. Without a RectTransform there, the chain ends with a default
// Rect.
Rect RectTransform::ParentRect() const {
  Transform* parent = transform().parent();
  RectTransform* p = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  return p ? p->rect() : Rect{};
}

// In local space, with the pivot at the origin: a size of 100 x 40 and a pivot of (0.5, 0) give x
// from -50 to 50 and y from 0 to 40.
Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// The part of the parent between the anchors plus sizeDelta: a parent 200 wide with anchors 0 and
// 1 and a delta of -20 gives 180. Equal anchors leave sizeDelta alone as the size.
Vec2 RectTransform::size() const {
  Rect parent = ParentRect();
  return Scale2(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Vec2 RectTransform::ReferencePointIn(const Rect& parent) const {
  Vec2 anchor = anchorMin_ + Scale2(anchorMax_ - anchorMin_, pivot_);
  return parent.min() + Scale2(parent.size(), anchor);
}

Vec2 RectTransform::ReferencePoint() const {
  return ReferencePointIn(ParentRect());
}

Vec2 RectTransform::anchoredPosition() const {
  if (hasPending_)
    return pendingAnchored_;
  return transform().localPosition().xy() - ReferencePoint();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  // Cleared first, since anchoredPosition would otherwise go on returning the pending value.
  hasPending_ = false;
  Vec3 local = transform().localPosition();
  Vec2 p = ReferencePoint() + v;
  transform().SetLocalPosition({p.x, p.y, local.z});
  // Records what this placement was based on, so that UpdateLayout can tell it from a move made by
  // other code.
  laidOut_ = true;
  lastReference_ = ReferencePoint();
  lastLocal_ = p;
  lastParent_ = transform().parent();
}

void RectTransform::SetAnchorMin(Vec2 v) {
  SetKeepingPosition(anchorMin_, v);
}

void RectTransform::SetAnchorMax(Vec2 v) {
  SetKeepingPosition(anchorMax_, v);
}

// Changes both anchors with a single placement; the anchored position is read before they change.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Vec2 ap = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  SetAnchoredPosition(ap);
}

void RectTransform::SetPivot(Vec2 v) {
  SetKeepingPosition(pivot_, v);
}

void RectTransform::SetSizeDelta(Vec2 v) {
  SetKeepingPosition(sizeDelta_, v);
}

// `member` is one of this object's own fields. The anchored position is read before the write
// because it is measured from a reference point that anchors and pivot shift; afterwards the local
// position is set to match.
void RectTransform::SetKeepingPosition(Vec2& member, Vec2 value) {
  Vec2 ap = anchoredPosition();
  member = value;
  SetAnchoredPosition(ap);
}

// Solves size() for sizeDelta, so the size holds only until the parent is resized if the anchors
// are apart.
void RectTransform::SetSize(Vec2 s) {
  SetSizeDelta(s - Scale2(ParentRect().size(), anchorMax_ - anchorMin_));
}

// Distance of the rectangle's lower corner from the lower anchor, and in offsetMax of its upper
// corner from the upper one, with the object unscaled.
Vec2 RectTransform::offsetMin() const {
  return anchoredPosition() - Scale2(sizeDelta_, pivot_);
}

Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + Scale2(sizeDelta_, Vec2{1, 1} - pivot_);
}

// Moves the lower corner and leaves offsetMax as it is. With size 100, pivot 0.5 and anchored
// position 0, going from -50 to -30 is a shift of 20: the size becomes 80, the position 10, and
// offsetMax stays 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 shift = v - offsetMin();
  Vec2 ap = anchoredPosition() + Scale2(shift, Vec2{1, 1} - pivot_);
  sizeDelta_ -= shift;
  SetAnchoredPosition(ap);
}

// The mirror case: going from 50 to 70 makes the size 120 and the position 10, so offsetMin stays
// 10 - 60 = -50.
void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 shift = v - offsetMax();
  Vec2 ap = anchoredPosition() + Scale2(shift, pivot_);
  sizeDelta_ += shift;
  SetAnchoredPosition(ap);
}

void RectTransform::UpdateLayout() {
  Vec2 local = transform().localPosition().xy();
  // A position read from a file wins over the transform's present one and is applied in the parent
  // the object has now.
  if (hasPending_) {
    SetAnchoredPosition(pendingAnchored_);
    return;
  }
  Vec2 reference = ReferencePoint();
  if (!laidOut_ || !(local == lastLocal_) || lastParent_ != transform().parent()) {
    // Game code placed the object (or it was just created): that position counts.
    laidOut_ = true;
    lastReference_ = reference;
    lastLocal_ = local;
    lastParent_ = transform().parent();
    return;
  }
  if (reference == lastReference_)
    return;
  // The parent's rectangle or the anchors moved the reference point, so the distance to it is
  // kept. A child at 40 with its reference at 50 has -10; when the reference goes to 100, the
  // child goes to 90.
  SetAnchoredPosition(local - lastReference_);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  Vec2 world = ScreenPointToWorld(screen);
  return transform().InverseTransformPoint(Vec3(world)).xy();
}

// The test is made in local space, so it also holds for rotated and scaled rectangles.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  return rect().Contains(ScreenToLocal(screen));
}

Vec2 RectTransform::ScreenCenter() const {
  View view = Camera::MainView(Screen::width(), Screen::height());
  Vec3 world = transform().TransformPoint(Vec3(rect().center()));
  Vec2 pixel = view.worldToPixels.Point(world).xy();
  return {pixel.x, float(Screen::height()) - pixel.y};
}

// Order: lower left, upper left, upper right, lower right, as seen in local space.
void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  Rect r = rect();
  const Affine& m = transform().LocalToWorld();
  out[0] = m.Point({r.x, r.y, 0});
  out[1] = m.Point({r.x, r.yMax(), 0});
  out[2] = m.Point({r.xMax(), r.yMax(), 0});
  out[3] = m.Point({r.xMax(), r.y, 0});
}

// ---------------------------------------------------------------------------------------------
// Canvas

void CanvasScaler::Fields(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::ScaleFactor(int width, int height) const {
  // Guards the divisions and logarithms below, which need positive sizes.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0)
    return 1;
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logW = std::log2(float(width) / referenceResolution.x);
  float logH = std::log2(float(height) / referenceResolution.y);
  // Blends in log space, so doubling one side and halving the other cancel out at 0.5. With ratios
  // 2 and 1 and a match of 0.5 the factor is 2^0.5, about 1.41; a match of 0 follows the width and
  // 1 the height.
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::Fields(FieldVisitor& v) {
  v.Field("sortingOrder", sortingOrder);
  v.Field("blocksGameInput", blocksGameInput);
}

void Canvas::FitToScreen() {
  int w = Screen::width(), h = Screen::height();
  auto* scaler = GetComponent<CanvasScaler>();
  scaleFactor_ = scaler ? scaler->ScaleFactor(w, h) : 1;
  auto* rt = GetComponent<RectTransform>();
  if (!rt)
    rt = gameObject()->AddComponent<RectTransform>();
  View view = Camera::MainView(w, h);
  Vec2 center = view.worldToPixels.Inverse().Point({w * 0.5f, h * 0.5f, 0}).xy();
  // One canvas unit covers scaleFactor_ pixels: at factor 2 and 100 pixels per world unit it is
  // 0.02 world units, and a screen 1920 wide is 960 units wide.
  float worldPerUnit = scaleFactor_ / view.pixelsPerUnit;
  Transform& t = transform();
  t.SetPosition({center.x, center.y, t.position().z});
  t.SetRotation({});
  t.SetLocalScale({worldPerUnit, worldPerUnit, 1});
  // With anchors and pivot in the middle, the rectangle reaches equally far to each side of the
  // position set above.
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({float(w) / scaleFactor_, float(h) / scaleFactor_});
  rt->UpdateLayout();
}

void CanvasGroup::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
}

// ---------------------------------------------------------------------------------------------
// Masks and graphics

void RectMask::Draw(DrawList& list) {
  // Pushes a clip even without a RectTransform, because DrawAfterChildren pops one regardless and
  // the two have to stay paired.
  auto* rt = GetComponent<RectTransform>();
  list.PushClip(transform().LocalToWorld(), rt ? rt->rect() : Rect{});
}

void RectMask::DrawAfterChildren(DrawList& list) {
  list.PopClip();
}

bool RectMask::ContainsScreenPoint(Vec2 screen) const {
  auto* rt = GetComponent<RectTransform>();
  return rt && rt->ContainsScreenPoint(screen);
}

void Graphic::Fields(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

Rect Graphic::rect() const {
  auto* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

void Graphic::Draw(DrawList& list) {
  const Affine& model = transform().LocalToWorld();
  // The shadow is drawn before the graphic, with the same shape. Its offset is applied inside the
  // model transform, so it turns and scales with the object.
  if (auto* shadow = GetComponent<Shadow>(); shadow && shadow->enabled()) {
    Affine offset;
    offset.t = Vec3(shadow->effectDistance);
    Color tint = shadow->effectColor;
    // Fades the shadow with its graphic: a shadow alpha of 0.5 under a graphic alpha of 0.5 gives
    // 0.25.
    tint.a *= color.a * stateTint.a;
    // Set only around the shadow's DrawGraphic call, which lets that code tell the two passes
    // apart.
    drawingShadow_ = true;
    DrawGraphic(list, model * offset, tint);
    drawingShadow_ = false;
  }
  DrawGraphic(list, model, color * stateTint);
}

Bounds Graphic::bounds() const {
  auto* rt = rectTransform();
  if (!rt)
    return Renderer::bounds();
  Vec3 corners[4];
  rt->GetWorldCorners(corners);
  // Starts from a real corner, so that the world origin is not drawn into the bounds.
  Bounds b{corners[0], {}};
  for (const Vec3& c : corners)
    b.Encapsulate(c);
  return b;
}

void Shadow::Fields(FieldVisitor& v) {
  v.Field("effectColor", effectColor);
  v.Field("effectDistance", effectDistance);
}

}  // namespace ink
