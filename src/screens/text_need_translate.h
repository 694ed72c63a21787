#pragma once

#include <string>

#include "platform/core/component.h"

namespace ink {

class Text;
class TermBinding;

/// A text element with its localization term: code sets the term, then puts a number in place
/// of the placeholder "xx" of the translated text.
class TextNeedTranslate : public Component {
  INK_COMPONENT(TextNeedTranslate)
 public:
  Ref<Text> text;
  Ref<TermBinding> localize;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  /// Sets the term; the text shows its translation at once.
  void SetTerm(const std::string& term);
  /// Replaces "xx" in the shown text with `value`.
  void ReplacePlaceholder(const std::string& value);
  void SetTermAndReplace(const std::string& term, const std::string& value) {
    SetTerm(term);
    ReplacePlaceholder(value);
  }
  /// The text shown now.
  std::string shown() const;

 private:
  /// Links the object's own text and term binding where the scene left them unset.
  void FindParts();
};

}  // namespace ink
