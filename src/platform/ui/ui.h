#pragma once

// ui: canvases, rect transforms, images, texts, buttons, scroll views and localization. Uses
// base, core, content, input, render and storage (the chosen language).

#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/render/render.h"

namespace ink {

class Canvas;

/// The rectangle of a UI object, laid out in its parent's rectangle: the anchors mark a
/// point or an area of the parent (0 to 1 on each axis), the size adds `sizeDelta` to the
/// anchored area, and the pivot (0 to 1 inside the own rectangle) sits `anchoredPosition`
/// away from the anchors' reference point. The pivot is the transform's local position, so
/// moving the transform moves the rectangle; when the parent's rectangle changes, the
/// anchored position is kept.
///   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
///    "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}
/// Units are canvas units (pixels of the canvas's reference resolution).
class RectTransform : public Component {
  INK_COMPONENT(RectTransform)
 public:
  void Fields(FieldVisitor& v) override;
  void Awake() override;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  /// The lower-left corner's offset from the lower-left anchor, and the upper-right corner's
  /// from the upper-right anchor.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  /// Width and height in canvas units.
  Vec2 size() const;
  void SetSize(Vec2 size);

  /// The rectangle in the object's own units, the pivot at the origin.
  Rect rect() const;
  /// The rectangle of the parent this one is laid out in (empty at a root without a canvas).
  Rect ParentRect() const;
  /// A screen point (pixels, y up) in the own units, through the main camera.
  Vec2 ScreenToLocal(Vec2 screen) const;
  bool ContainsScreenPoint(Vec2 screen) const;
  /// The rectangle's centre in screen pixels (where a test taps it).
  Vec2 ScreenCenter() const;
  /// World-space corners: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vec3 out[4]) const;

  /// Keeps the anchored position when the parent's rectangle moved or changed size since the
  /// last call, and adopts a position that game code wrote into the transform.
  void UpdateLayout();

 private:
  Vec2 ReferencePoint() const;
  Vec2 ReferencePointIn(const Rect& parent) const;
  /// Changes a layout value; the anchored position stays what it was.
  void SetKeepingPosition(Vec2& member, Vec2 value);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 pendingAnchored_;
  bool hasPending_ = false;
  bool laidOut_ = false;
  Vec2 lastReference_;
  Vec2 lastLocal_;
  const Transform* lastParent_ = nullptr;
};

/// Fits a canvas to the screen: the reference resolution is scaled to the screen's width,
/// its height, or a blend of both (log-average) by `matchWidthOrHeight` (0 width, 1 height).
class CanvasScaler : public Component {
  INK_COMPONENT(CanvasScaler)
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;

  void Fields(FieldVisitor& v) override;
  /// Screen pixels per canvas unit for a screen of `width` × `height` pixels.
  float ScaleFactor(int width, int height) const;
};

/// The root of a UI tree. It covers the screen and sits in front of the main camera, so UI
/// objects have world positions that match what they cover; its tree is drawn above the
/// world in hierarchy order, canvases by `sortingOrder`.
class Canvas : public Component {
  INK_COMPONENT(Canvas)
 public:
  int32_t sortingOrder = 0;
  /// A touch that begins on a graphic of this canvas reaches its controls and nothing else:
  /// the game's own input polling never sees it (a full-screen card above the game).
  bool blocksGameInput = false;

  void Fields(FieldVisitor& v) override;
  /// Screen pixels per canvas unit.
  float scaleFactor() const { return scaleFactor_; }
  /// Places the canvas over the screen for the main camera (the UI system calls it before
  /// input and before drawing).
  void FitToScreen();

 private:
  float scaleFactor_ = 1;
};

/// Gates a UI subtree: without `interactable` its buttons do not react; without
/// `blocksRaycasts` its graphics are not hit. (An `AlphaGroup` fades a subtree.)
class CanvasGroup : public Component {
  INK_COMPONENT(CanvasGroup)
 public:
  bool interactable = true;
  bool blocksRaycasts = true;

  void Fields(FieldVisitor& v) override;
};

/// Clips the object's children to its rectangle (the viewport of a scroll view).
class RectMask : public Renderer {
  INK_COMPONENT(RectMask)
 public:
  void Fields(FieldVisitor&) override {}
  void Draw(DrawList& list) override;
  void DrawAfterChildren(DrawList& list) override;
  /// True when the screen point lies inside the mask.
  bool ContainsScreenPoint(Vec2 screen) const;
};

/// A drawn UI element: colour, hit testing and the rectangle it fills. Subclasses draw in
/// `DrawGraphic`; a `Shadow` on the same object draws an offset copy underneath.
class Graphic : public Renderer {
 public:
  Color color;
  /// Presses can land on this graphic.
  bool raycastTarget = true;
  /// Multiplies `color` when drawn; a button sets it to show its state.
  Color stateTint{1, 1, 1, 1};

  void Fields(FieldVisitor& v) override;
  void Draw(DrawList& list) final;
  /// Draws the element with `model` (the object's transform, offset for a shadow) tinted by
  /// `tint` (the colour, or the shadow's colour).
  virtual void DrawGraphic(DrawList& list, const Affine& model, const Color& tint) = 0;
  /// The object's rectangle, or an empty one without a `RectTransform`.
  Rect rect() const;
  RectTransform* rectTransform() const;
  Bounds bounds() const override;

 protected:
  /// Whether `DrawGraphic` draws the shadow's copy (a graphic that keeps what it drew keeps
  /// that apart).
  bool drawingShadow() const { return drawingShadow_; }

 private:
  bool drawingShadow_ = false;
};

/// A drop shadow for the graphic on the same object.
class Shadow : public Component {
  INK_COMPONENT(Shadow)
 public:
  Color effectColor{0, 0, 0, 0.5f};
  /// Offset of the copy in canvas units.
  Vec2 effectDistance{4, -4};

  void Fields(FieldVisitor& v) override;
};

}  // namespace ink
