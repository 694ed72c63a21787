#include "screens/text_need_translate.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_controls.h"

namespace ink {

INK_REGISTER_COMPONENT(TextNeedTranslate);

void TextNeedTranslate::Fields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("localize", localize);
}

void TextNeedTranslate::Awake() {
  FindParts();
}

void TextNeedTranslate::FindParts() {
  if (!text)
    text = gameObject()->GetComponent<Text>();
  if (!localize)
    localize = gameObject()->GetComponent<TermBinding>();
}

void TextNeedTranslate::SetTerm(const std::string& term) {
  // A text hidden in its scene is given its term before it first wakes (the level
  // description is shown only after that), so the parts are found here too.
  FindParts();
  if (localize)
    localize->SetTerm(term);
  else if (text)
    text->text = Localization::Translate(term);
}

void TextNeedTranslate::ReplacePlaceholder(const std::string& value) {
  FindParts();
  if (!text)
    return;
  std::string& s = text->text;
  for (size_t at = s.find("xx"); at != std::string::npos; at = s.find("xx", at + value.size()))
    s.replace(at, 2, value);
}

std::string TextNeedTranslate::shown() const {
  return text ? text->text : std::string();
}

}  // namespace ink
