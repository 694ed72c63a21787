#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/render/text_fit.h"
#include "platform/render/text_target.h"
#include "platform/ui/ui.h"

namespace ink {

class GameObject;

/// A sprite (a texture or a vector shape) stretched over the rectangle, or a plain rectangle
/// of `color` without one. A filled image shows only the left `fillAmount` of itself.
///   {"type": "Image", "color": [1, 1, 1, 1], "sprite": {"shape": "roundedBox", "radius": 20},
///    "imageType": "Filled", "fillAmount": 0.5}
class Image : public Graphic {
  INK_COMPONENT(Image)
 public:
  enum class Type : int32_t { kSimple, kFilled };
  Sprite sprite;
  Type imageType = Type::kSimple;
  /// 0 to 1; only a filled image uses it.
  float fillAmount = 1;
  /// Keeps the sprite's proportions inside the rectangle.
  bool preserveAspect = false;

  void Fields(FieldVisitor& v) override;
  void DrawGraphic(DrawList& list, const Affine& model, const Color& tint) override;

 private:
  DrawList::ShapeMesh mesh_, shadowMesh_;
};

/// A texture stretched over the rectangle: a PNG named in the file, or one set by code (a
/// downloaded icon).
class RawImage : public Graphic {
  INK_COMPONENT(RawImage)
 public:
  /// Resource path of a PNG ("images/icon"); ignored once a texture is set by code.
  std::string texturePath;
  /// The part of the texture shown, 0 to 1 from its top-left corner.
  Vec2 uvPosition{0, 0};
  Vec2 uvSize{1, 1};

  void Fields(FieldVisitor& v) override;
  void DrawGraphic(DrawList& list, const Affine& model, const Color& tint) override;
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  /// The texture shown: the one set by code, else the file's; nullptr when there is none.
  std::shared_ptr<Texture> texture() const;

 private:
  std::shared_ptr<Texture> texture_;
};

/// Text in the bundled font, placed in the rectangle by `alignment`, wrapped at its width.
/// A text too long for the rectangle (a longer translation) is drawn smaller, down to
/// `minFontSize`, and below that with its lines broken at the width.
///   {"type": "Text", "text": "Play", "fontSize": 60, "alignment": "MiddleCenter",
///    "color": [1, 1, 1, 1], "bold": true, "minFontSize": 40}
class Text : public Graphic, public TextTarget {
  INK_COMPONENT(Text)
 public:
  std::string text;
  /// Font size in canvas units.
  float fontSize = 40;
  TextAnchor alignment = TextAnchor::kMiddleCenter;
  bool wrap = true;
  bool bold = false;
  /// The smallest size the text may shrink to; 0 is a part of `fontSize`
  /// (kDefaultMinTextFraction).
  float minFontSize = 0;

  void Fields(FieldVisitor& v) override;
  /// "SetText" (text): shows the argument (a button can relabel things).
  bool CallOperation(std::string_view name, const std::string& arg) override;
  void DrawGraphic(DrawList& list, const Affine& model, const Color& tint) override;
  /// The size the text takes at its font size and wrapping width.
  Vec2 preferredSize() const;
  void SetText(const std::string& value) override { text = value; }
  /// How the text is set to stay inside the rectangle as it is now.
  const TextFit& Fit() const;
  /// The part of the rectangle that the letters cover, placed by `alignment` (own units).
  Rect InkRect() const;

 private:
  TextStyle Style(const Color& tint) const;

  struct FitKey {
    std::string text;
    float fontSize = 0, minFontSize = 0;
    bool wrap = false, bold = false;
    Vec2 box;
    bool operator==(const FitKey&) const = default;
  };
  mutable FitKey fitKey_;
  mutable TextFit fit_;
  mutable bool fitted_ = false;
};

/// One thing a button does when pressed: the named operation on a component of `target`
/// (the button's own object when empty), with `argument` as its text argument.
struct ButtonAction {
  Ref<GameObject> target;
  std::string operation;
  std::string argument;

  void Fields(FieldVisitor& v);
};

/// A pressable control: a press that starts and ends over the button calls its actions, in
/// order, then the listeners added by code. The touch is also seen by input polling. Its
/// target graphic is tinted by state (on top of the graphic's own colour).
///   {"type": "Button", "onClick": [{"target": "Controller", "operation": "BtnSkip",
///    "argument": "skip_level"}]}
class Button : public Component {
  INK_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ButtonAction> onClick;
  /// The graphic tinted by state; the graphic on the same object when empty.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;
  void OnDisable() override;
  /// Interactable, enabled and not inside a canvas group that forbids interaction.
  bool IsInteractable() const;
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  /// Runs the actions and listeners as a press does.
  void Press();
  /// Held down by a finger (set by the UI system).
  void SetPressed(bool pressed) { pressed_ = pressed; }
  bool pressed() const { return pressed_; }

 private:
  Graphic* Target() const;
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

/// The control the player pressed last (the one a press began on), as the event system of
/// the UI reports it.
namespace EventSystem {
GameObject* currentSelectedGameObject();
/// Its name, or empty text when nothing is selected.
std::string selectedName();
void SetSelectedGameObject(GameObject* go);
}  // namespace EventSystem

}  // namespace ink
