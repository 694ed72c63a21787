/*
 * Moves a content rectangle behind a viewport and fills a long list with a small set of reused row
 * objects. Drags, wheel turns, coasting and normalized positions all end in `MoveContent`, which
 * works in viewport units and enforces the edges. Drag moves are collected between frames, and
 * `LateUpdate` turns them into a speed that carries on after release. The grid list lays out row
 * tops and heights in `ReloadData`, then after each scroll step hides rows that left the view and
 * asks its data source for those that entered.
 */
#include "platform/ui/ui_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace ink {

INK_REGISTER_COMPONENT(ScrollRect);
INK_REGISTER_COMPONENT(GridList);

namespace {
// Below this speed (viewport units per second) coasting stops.
constexpr float kRestSpeed = 1;
}  // namespace

void ScrollRect::Fields(FieldVisitor& v) {
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("inertia", inertia);
  v.Field("decelerationRate", decelerationRate);
  v.Field("wheelStep", wheelStep);
}

RectTransform* ScrollRect::Viewport() const {
  return viewport ? viewport.get() : GetComponent<RectTransform>();
}

// Takes the content's corners through world space into the viewport's space and returns the
// upright box around them, so differing scales between the two are accounted for.
Rect ScrollRect::ContentInViewport() const {
  RectTransform* vp = Viewport();
  if (!content || !vp)
    return {};
  Vec3 corners[4];
  content->GetWorldCorners(corners);
  Affine toViewport = vp->transform().WorldToLocal();
  // Both bounds start at a real corner; starting at zero would always pull the origin into the
  // box.
  Vec2 lo = toViewport.Point(corners[0]).xy(), hi = lo;
  for (const Vec3& c : corners) {
    Vec2 p = toViewport.Point(c).xy();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::FromMinMax(lo, hi);
}

Vec2 ScrollRect::MoveContent(Vec2 delta) {
  RectTransform* vp = Viewport();
  if (!content || !vp)
    return {};
  Rect v = vp->rect(), c = ContentInViewport();
  // The content may move only as far as it overhangs the viewport on each axis.
  auto clampAxis = [](float d, float cMin, float cSize, float vMin, float vSize) {
    float overhang = cSize - vSize;
    if (overhang <= 0)
      return 0.0f;
    // With a viewport from 0 to 100 and content 300 long, the overhang is 200 and the content's
    // minimum stays within -200 to 0. At -150, a move of 200 is cut to 150.
    float target = std::clamp(cMin + d, vMin - overhang, vMin);
    return target - cMin;
  };
  Vec2 move{horizontal ? clampAxis(delta.x, c.x, c.width, v.x, v.width) : 0,
            vertical ? clampAxis(delta.y, c.y, c.height, v.y, v.height) : 0};
  if (move.x == 0 && move.y == 0)
    return move;
  // The anchored position is in the units of the content's parent, so the move is converted from
  // viewport to world to parent. Directions are used because a move must not pick up the objects'
  // positions.
  Vec3 world = vp->transform().LocalToWorld().Direction(Vec3(move));
  Transform* parent = content->transform().parent();
  Vec2 local = parent ? parent->WorldToLocal().Direction(world).xy() : world.xy();
  content->SetAnchoredPosition(content->anchoredPosition() + local);
  return move;
}

float ScrollRect::NormalizedOn(bool vertical, float whenItFits) const {
  RectTransform* vp = Viewport();
  if (!content || !vp)
    return whenItFits;
  Rect v = vp->rect(), c = ContentInViewport();
  float overhang = vertical ? c.height - v.height : c.width - v.width;
  // Content that fits has no scroll range, and dividing by its overhang would give a meaningless
  // or infinite position.
  if (overhang <= 1e-4f)
    return whenItFits;
  // With an overhang of 200 and the content's lower edge 150 below the viewport's, the vertical
  // position is 150 / 200 = 0.75.
  return vertical ? (v.y - c.y) / overhang : (v.x - c.x) / overhang;
}

void ScrollRect::SetNormalizedOn(bool onVertical, float value) {
  RectTransform* vp = Viewport();
  if (!content || !vp)
    return;
  Rect v = vp->rect(), c = ContentInViewport();
  float overhang = onVertical ? c.height - v.height : c.width - v.width;
  if (overhang <= 1e-4f)
    return;
  float t = std::clamp(value, 0.0f, 1.0f);
  // Moved along that axis only, whichever axes the player may drag.
  bool wasVertical = vertical, wasHorizontal = horizontal;
  // `MoveContent` ignores an axis whose flag is off, so the flags are switched for this one call
  // and must be restored after it.
  vertical = onVertical, horizontal = !onVertical;
  MoveContent(onVertical ? Vec2{0, v.y - t * overhang - c.y} : Vec2{v.x - t * overhang - c.x, 0});
  vertical = wasVertical, horizontal = wasHorizontal;
}

float ScrollRect::verticalNormalizedPosition() const {
  return NormalizedOn(true, 1);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  SetNormalizedOn(true, value);
}

float ScrollRect::horizontalNormalizedPosition() const {
  return NormalizedOn(false, 0);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  SetNormalizedOn(false, value);
}

void ScrollRect::BeginDrag() {
  dragging_ = true;
  velocity_ = {};
  dragMoved_ = {};
}

void ScrollRect::DragBy(Vec2 screenDelta) {
  RectTransform* vp = Viewport();
  if (!vp)
    return;
  View view = Camera::MainView(Screen::width(), Screen::height());
  Vec3 world{screenDelta.x / view.pixelsPerUnit, screenDelta.y / view.pixelsPerUnit, 0};
  Vec2 local = vp->transform().WorldToLocal().Direction(world).xy();
  // Adds up the moves really made, not the finger's, so pulling against an edge builds up no
  // speed.
  dragMoved_ += MoveContent(local);
}

// With inertia the speed is left in place, and `LateUpdate` coasts from it.
void ScrollRect::EndDrag() {
  dragging_ = false;
  if (!inertia)
    velocity_ = {};
}

void ScrollRect::ScrollWheel(Vec2 notches) {
  if (dragging_)
    return;
  // In a view that only scrolls sideways, a turn of y = -1 counts as +1 to the right and moves the
  // content left by one `wheelStep`.
  float sideways = horizontal && !vertical ? notches.x - notches.y : notches.x;
  // Turning away from the user shows what is above: the content moves down.
  StopMovement();
  MoveContent({-sideways * wheelStep, -notches.y * wheelStep});
}

void ScrollRect::LateUpdate() {
  // Without elapsed time there is no speed to compute, and the drag branch would divide by zero.
  float dt = Time::unscaledDeltaTime();
  if (dt <= 0)
    return;
  if (dragging_) {
    // Smoothed, so that one uneven frame does not decide the throw.
    velocity_ = velocity_ * 0.5f + (dragMoved_ / dt) * 0.5f;
    // Each frame counts only its own moves; a finger held still therefore halves the speed every
    // frame, and a release after a pause hardly throws.
    dragMoved_ = {};
    return;
  }
  if (!inertia || velocity_.Length() < kRestSpeed) {
    velocity_ = {};
    return;
  }
  Vec2 want = velocity_ * dt;
  Vec2 moved = MoveContent(want);
  // Stopped by an edge on an axis: no more speed there.
  if (std::fabs(moved.x) < std::fabs(want.x) * 0.5f)
    velocity_.x = 0;
  if (std::fabs(moved.y) < std::fabs(want.y) * 0.5f)
    velocity_.y = 0;
  // The power of `dt` makes the slowdown independent of the frame rate: at 0.135, two steps of
  // half a second keep about 0.367 each, 0.135 together.
  velocity_ = velocity_ * std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
}

// ---------------------------------------------------------------------------------------------
// GridList

void GridList::Fields(FieldVisitor& v) {
  ScrollRect::Fields(v);
  v.Field("spacing", spacing);
  v.Field("padding", padding);
}

void GridList::SetDataSource(GridListDataSource* source) {
  source_ = source;
  auto* component = dynamic_cast<Component*>(source);
  sourceComponent_.Reset(component);
  // Tells a source that was never a component from a component that has since been destroyed, as
  // `sourceComponent_` is empty in both cases.
  sourceIsComponent_ = component != nullptr;
}

GridListDataSource* GridList::dataSource() const {
  if (sourceIsComponent_ && !sourceComponent_)
    return nullptr;
  return source_;
}

void GridList::Recycle(ShownRow& row) {
  GameObject* view = row.view.get();
  if (!view)
    return;
  view->SetActive(false);
  // A view that `DequeueRow` did not make is stored with a null template, so a request for a real
  // template never receives it.
  GameObject* tmpl = nullptr;
  for (auto& [made, from] : templateOf_)
    if (made == view)
      tmpl = from;
  spare_.push_back({tmpl, row.view});
}

GameObject* GridList::DequeueRow(GameObject* rowTemplate) {
  // Destroyed rows are dropped first, so the search below cannot hand out an empty reference.
  std::erase_if(spare_, [](const SpareRow& s) { return !s.view; });
  std::erase_if(templateOf_, [](const auto& t) { return !t.first; });
  for (auto it = spare_.begin(); it != spare_.end(); ++it) {
    if (it->rowTemplate != rowTemplate)
      continue;
    GameObject* view = it->view.get();
    spare_.erase(it);
    view->SetActive(true);
    // A reused row still shows its previous data; the data source has to fill it again.
    return view;
  }
  if (!rowTemplate || !content)
    return nullptr;
  GameObject* made = Instantiate(rowTemplate, &content->transform());
  if (!made)
    return nullptr;
  ++created_;
  templateOf_.push_back({Ref<GameObject>(made), rowTemplate});
  return made;
}

void GridList::ReloadData(float normalizedPosition) {
  // The old rows go to the spares before the source is asked for views, so the rebuild can reuse
  // them.
  for (ShownRow& row : shown_)
    Recycle(row);
  shown_.clear();
  rowTops_.clear();
  rowHeights_.clear();
  GridListDataSource* source = dataSource();
  int rows = source ? std::max(0, source->GetNumberOfRows(*this)) : 0;
  // With padding 10, spacing 5 and two rows of 100, the tops are 10 and 115, `y` ends at 215 and
  // the content is 225 high.
  float y = padding;
  for (int i = 0; i < rows; ++i) {
    float h = std::max(0.0f, source->GetRowHeight(*this, i));
    rowTops_.push_back(y);
    rowHeights_.push_back(h);
    y += h + (i + 1 < rows ? spacing : 0);
  }
  if (content) {
    // Pinned to the viewport's top edge with the pivot at its own top, the content grows
    // downwards. The size must be set before the normalized position, which is computed from the
    // overhang.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, y + padding});
    content->SetAnchoredPosition({0, 0});
  }
  StopMovement();
  SetVerticalNormalizedPosition(normalizedPosition);
  RefreshShownRows();
}

void GridList::RefreshShownRows() {
  GridListDataSource* source = dataSource();
  RectTransform* vp = Viewport();
  if (!source || !vp || !content)
    return;
  Rect v = vp->rect(), c = ContentInViewport();
  // How far the content's top has moved above the viewport's top, in content units from the top.
  float scrolled = c.yMax() - v.yMax();
  float bottom = scrolled + v.height;
  auto inSight = [&](int i) {
    return rowTops_[size_t(i)] < bottom && rowTops_[size_t(i)] + rowHeights_[size_t(i)] > scrolled;
  };
  for (ShownRow& row : shown_)
    if (!row.view || row.index >= int(rowTops_.size()) || !inSight(row.index)) {
      Recycle(row);
      // The empty view marks the entry for the removal below.
      row.view.Reset();
    }
  std::erase_if(shown_, [](const ShownRow& r) { return !r.view; });
  // The row before the first top beyond `scrolled` may still reach into view. With tops 10, 115
  // and 220 and `scrolled` at 150, the search gives 2, so the loop starts at row 1. This relies on
  // the tops being in ascending order.
  int first = int(std::upper_bound(rowTops_.begin(), rowTops_.end(), scrolled) - rowTops_.begin());
  first = std::max(0, first - 1);
  for (int i = first; i < int(rowTops_.size()) && rowTops_[size_t(i)] < bottom; ++i) {
    if (!inSight(i))
      continue;
    bool have =
        std::any_of(shown_.begin(), shown_.end(), [i](const ShownRow& r) { return r.index == i; });
    // A row already shown keeps its view and the source is not asked again, so changed data
    // appears only after `ReloadData`.
    if (have)
      continue;
    GameObject* view = source->GetRowView(*this, i);
    // Without a view the row stays blank and is requested again on the next refresh.
    if (!view)
      continue;
    if (view->transform().parent() != &content->transform())
      view->transform().SetParent(&content->transform(), false);
    auto* rt = view->GetComponent<RectTransform>();
    if (!rt)
      rt = view->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, rowHeights_[size_t(i)]});
    // Tops are counted downwards from the content's top while y points up, hence the minus sign.
    rt->SetAnchoredPosition({0, -rowTops_[size_t(i)]});
    view->SetActive(true);
    shown_.push_back({i, Ref<GameObject>(view)});
  }
  // Rows entering at the top were appended at the end, so the order by index has to be restored.
  std::sort(shown_.begin(), shown_.end(),
            [](const ShownRow& a, const ShownRow& b) { return a.index < b.index; });
}

void GridList::LateUpdate() {
  // Coasting comes first, so the rows are chosen for the position the content has reached in this
  // frame.
  ScrollRect::LateUpdate();
  RefreshShownRows();
}

}  // namespace ink
