/*
 * Draws images, textures and text inside their rectangles, and runs buttons and the selected
 * control. A graphic receives its transform and tint in `DrawGraphic` and reads its rectangle
 * afresh on each draw, so a layout change needs no notification. Text goes through a cached fit
 * that drawing and `InkRect` share. A button derives its tint from its state in `LateUpdate`,
 * while `Press` sends its operations to game objects. The selection is one reference shared by the
 * whole program.
 */
#include "platform/ui/ui_controls.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"

namespace ink {

INK_REGISTER_COMPONENT(Image);
INK_REGISTER_COMPONENT(RawImage);
INK_REGISTER_COMPONENT(Text);
INK_REGISTER_COMPONENT(Button);

// ---------------------------------------------------------------------------------------------
// Images

namespace {
const char* const kImageTypes[] = {"Simple", "Filled"};

// The largest box of the sprite's proportions that fits in `box`, centred.
Rect FitAspect(const Rect& box, const Rect& sprite) {
  // A box or sprite without area has no usable proportions; returning early also avoids a division
  // by zero.
  if (sprite.width <= 0 || sprite.height <= 0 || box.width <= 0 || box.height <= 0)
    return box;
  // The tighter axis decides the scale: a 200 × 100 sprite in a 300 × 300 box gets min(1.5, 3) =
  // 1.5, so it becomes 300 × 150 with 75 units free above and below.
  float s = std::min(box.width / sprite.width, box.height / sprite.height);
  Vec2 size{sprite.width * s, sprite.height * s};
  Vec2 c = box.center();
  return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}
}  // namespace

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("sprite", sprite);
  v.Field("imageType", imageType, kImageTypes);
  v.Field("fillAmount", fillAmount);
  v.Field("preserveAspect", preserveAspect);
}

void Image::DrawGraphic(DrawList& list, const Affine& model, const Color& tint) {
  float fill = imageType == Type::kFilled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1;
  Rect box = rect();
  // The shadow and the graphic are drawn with different transforms and tints, so each has its own
  // mesh and neither draw overwrites the other's.
  DrawList::ShapeMesh& mesh = drawingShadow() ? shadowMesh_ : mesh_;
  if (sprite.empty()) {
    static const Sprite kPlain = [] {
      Sprite s;
      s.shape = ShapeKind::kBox;
      return s;
    }();
    list.DrawSprite(model, kPlain, box, tint, fill, &mesh);
    return;
  }
  if (preserveAspect)
    box = FitAspect(box, sprite.LocalRect());
  list.DrawSprite(model, sprite, box, tint, fill, &mesh);
}

void RawImage::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("texture", texturePath);
  v.Field("uvPosition", uvPosition);
  v.Field("uvSize", uvSize);
}

std::shared_ptr<Texture> RawImage::texture() const {
  // A texture set by code wins over the path; the path is passed to `Texture::Load` on each call,
  // as the result is not stored here.
  if (texture_)
    return texture_;
  return texturePath.empty() ? nullptr : Texture::Load(texturePath);
}

void RawImage::DrawGraphic(DrawList& list, const Affine& model, const Color& tint) {
  if (auto tex = texture())
    list.TexturedQuad(model, *tex, rect(), {uvPosition.x, uvPosition.y, uvSize.x, uvSize.y}, tint);
}

// ---------------------------------------------------------------------------------------------
// Text

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment, kTextAnchorNames);
  v.Field("wrap", wrap);
  v.Field("bold", bold);
  v.Field("minFontSize", minFontSize);
}

bool Text::CallOperation(std::string_view name, const std::string& arg) {
  static const OperationTable<Text> table{{"SetText", &Text::SetText}};
  return table.Call(*this, name, arg);
}

TextStyle Text::Style(const Color& tint) const {
  return {fontSize, tint, alignment, wrap, bold};
}

// Colour and alignment are not in the key, so changing only those reuses the previous fit.
const TextFit& Text::Fit() const {
  // Measuring sets the text in pictures: done again only when something it depends on changed.
  FitKey key{text, fontSize, minFontSize, wrap, bold, rect().size()};
  if (!fitted_ || !(key == fitKey_)) {
    fit_ = FitText(text, Style(color), key.box, minFontSize);
    // The key is moved only after `key.box` was used for the fit above.
    fitKey_ = std::move(key);
    fitted_ = true;
  }
  return fit_;
}

Rect Text::InkRect() const {
  Rect box = rect();
  Vec2 extent = Fit().extent;
  // The anchor's number counts row by row from the top left: 5 gives column 2 and row 1, the right
  // end of the middle row. As y points up, row 0 is placed against `yMax`.
  int column = int(alignment) % 3, row = int(alignment) / 3;
  float x = column == 0   ? box.x
            : column == 1 ? box.center().x - extent.x * 0.5f
                          : box.xMax() - extent.x;
  float y = row == 0 ? box.yMax() - extent.y : row == 1 ? box.center().y - extent.y * 0.5f : box.y;
  return {x, y, extent.x, extent.y};
}

void Text::DrawGraphic(DrawList& list, const Affine& model, const Color& tint) {
  const TextFit& fit = Fit();
  TextStyle style = Style(tint);
  // The fitted size and wrapping replace the fields' values, so what is drawn matches what `Fit`
  // measured.
  style.size = fit.size;
  style.wrap = fit.wrap;
  list.Text(model, text, style, rect());
}

// Measures at the full `fontSize`, without the shrinking of `Fit`, so the result may be larger
// than the rectangle.
Vec2 Text::preferredSize() const {
  TextStyle style{fontSize, color, alignment, wrap, bold};
  return MeasureText(text, style, wrap ? rect().width : 0);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void ButtonAction::Fields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("operation", operation);
  v.Field("argument", argument);
}

void Button::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("onClick", onClick);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
}

Graphic* Button::Target() const {
  return targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled())
    return false;
  // The walk begins at the button's own object and goes up to the root, so one forbidding group at
  // any level is enough; disabled groups are ignored.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* group = t->gameObject()->GetComponent<CanvasGroup>();
        group && group->enabled() && !group->interactable)
      return false;
  return true;
}

// Being disabled takes precedence over being pressed. The tint is worked out anew here, so changes
// to `interactable` or to a group above need no setter.
void Button::LateUpdate() {
  if (Graphic* g = Target())
    g->stateTint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

// Forgets the press, so a button switched off while held does not come back looking pressed.
void Button::OnDisable() {
  pressed_ = false;
  if (Graphic* g = Target())
    g->stateTint = disabledColor;
}

void Button::AddListener(std::function<void()> listener) {
  listeners_.push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
  listeners_.clear();
}

// Runs the actions in order, then the listeners, without asking `IsInteractable`; that decision is
// the caller's.
void Button::Press() {
  Ref<Button> self(this);
  // Copies: a handler may destroy this button or change its actions.
  auto actions = onClick;
  auto listeners = listeners_;
  for (const ButtonAction& a : actions) {
    // Once a handler has destroyed this button, `self` is empty: later actions with a target still
    // run, and those relying on the button's own object are skipped.
    GameObject* target = a.target ? a.target.get() : (self ? gameObject() : nullptr);
    if (!target)
      continue;
    // An unknown operation is logged, and the remaining actions still run.
    if (!SendOperation(target, a.operation, a.argument))
      LogError("button '{}': no component of '{}' has the operation '{}'",
               self ? gameObject()->Path() : std::string("?"), target->Path(), a.operation);
  }
  for (auto& l : listeners)
    l();
}

// ---------------------------------------------------------------------------------------------
// Selection

namespace {
Ref<GameObject>& SelectedControl() {
  static Ref<GameObject> selected;
  return selected;
}
// Empties the selection on a run-state reset, since the static reference would otherwise outlive
// it.
INK_RUN_STATE_RESET([] { SelectedControl().Reset(); });
}  // namespace

namespace EventSystem {
GameObject* currentSelectedGameObject() {
  return SelectedControl().get();
}
std::string selectedName() {
  GameObject* go = SelectedControl().get();
  return go ? go->name : std::string();
}
void SetSelectedGameObject(GameObject* go) {
  if (go)
    SelectedControl().Reset(go);
  else
    SelectedControl().Reset();
}
}  // namespace EventSystem

}  // namespace ink
