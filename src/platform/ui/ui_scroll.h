#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace ink {

class GameObject;

/// A viewport that shows part of a larger content rectangle, moved by dragging a finger (with
/// inertia), by the mouse wheel or by setting the normalized position. Content stays within the
/// viewport's edges.
///   {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
///    "horizontal": false, "vertical": true}
class ScrollRect : public Component {
  INK_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  /// The visible area; the scroll view's own rectangle when empty.
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  /// Share of the speed kept after one second of coasting.
  float decelerationRate = 0.135f;
  /// How far one notch of the mouse wheel moves the content, in the viewport's units.
  float wheelStep = 100;

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;

  /// 1 shows the top of the content, 0 its bottom (1 when it all fits).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  /// 0 shows the left end of the content, 1 its right end (0 when it all fits).
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  Vec2 normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
  }
  void SetNormalizedPosition(Vec2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
  }
  /// Content speed in viewport units per second.
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  // Dragging, driven by the UI system with screen-pixel moves.
  void BeginDrag();
  void DragBy(Vec2 screenDelta);
  void EndDrag();
  bool dragging() const { return dragging_; }
  /// Turns the wheel over the view by `notches` (y away from the user, x to the right); a view
  /// that only scrolls sideways takes the up-and-down turn too, as it has no other use for it.
  void ScrollWheel(Vec2 notches);

 protected:
  RectTransform* Viewport() const;
  /// The content's rectangle in the viewport's units.
  Rect ContentInViewport() const;
  /// Moves the content by `delta` viewport units, kept within the edges; returns the move made.
  Vec2 MoveContent(Vec2 delta);
  float NormalizedOn(bool vertical, float whenItFits) const;
  void SetNormalizedOn(bool vertical, float value);

 private:
  Vec2 velocity_;
  Vec2 dragMoved_;
  bool dragging_ = false;
};

class GridList;

/// What a grid list shows: a component implements it and registers with `SetDataSource`.
class GridListDataSource {
 public:
  virtual ~GridListDataSource() = default;
  virtual int GetNumberOfRows(GridList& list) = 0;
  /// Height of the row in canvas units.
  virtual float GetRowHeight(GridList& list, int row) = 0;
  /// The object showing `row`, filled with its data: usually `list.DequeueRow(template)`.
  virtual GameObject* GetRowView(GridList& list, int row) = 0;
};

/// A vertical scroll view over many rows that keeps only the rows in sight: rows that scroll
/// out are hidden and handed out again by `DequeueRow` for rows that scroll in. The list lays
/// the rows out top to bottom across the content's width.
class GridList : public ScrollRect {
  INK_COMPONENT(GridList)
 public:
  /// Gap between rows and above the first and below the last, in canvas units.
  float spacing = 0;
  float padding = 0;

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;

  /// `source` must be a component (so the list notices when it goes) or outlive the list.
  void SetDataSource(GridListDataSource* source);
  GridListDataSource* dataSource() const;
  /// Rebuilds every row from the data source and scrolls to `normalizedPosition` (1 = top).
  void ReloadData(float normalizedPosition = 1);
  /// A hidden row made from `rowTemplate` for reuse, or a new copy of it under the content.
  GameObject* DequeueRow(GameObject* rowTemplate);
  /// The rows in sight, by row index.
  struct ShownRow {
    int index;
    Ref<GameObject> view;
  };
  const std::vector<ShownRow>& shownRows() const { return shown_; }
  /// Row objects made so far (shown and spare).
  int createdRowCount() const { return created_; }

 private:
  struct SpareRow {
    GameObject* rowTemplate;
    Ref<GameObject> view;
  };
  void RefreshShownRows();
  void Recycle(ShownRow& row);

  GridListDataSource* source_ = nullptr;
  Ref<Component> sourceComponent_;
  bool sourceIsComponent_ = false;
  std::vector<float> rowTops_;
  std::vector<float> rowHeights_;
  std::vector<ShownRow> shown_;
  std::vector<SpareRow> spare_;
  std::vector<std::pair<Ref<GameObject>, GameObject*>> templateOf_;
  int created_ = 0;
};

}  // namespace ink
