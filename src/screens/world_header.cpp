/*
 * Fills a header row with a world's number, name and colours. `Awake` has to run before the first
 * `Show`, because it saves the template's colours that `Show` overwrites and later falls back on.
 */
#include "screens/world_header.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_controls.h"
#include "screens/text_need_translate.h"
#include "screens/world_theme.h"

namespace ink {

INK_REGISTER_COMPONENT(WorldHeader);

void WorldHeader::Fields(FieldVisitor& v) {
  v.Field("band", band);
  v.Field("number", number);
  v.Field("title", title);
}

void WorldHeader::Awake() {
  if (band)
    plainBand_ = band->color;
  if (number && number->text)
    plainText_ = number->text->color;
}

void WorldHeader::Show(int world, const WorldTheme* theme) {
  if (number)
    number->SetTermAndReplace("world xx", std::to_string(world + 1));
  if (title) {
    // Hidden without a theme, or a reused row would keep the previous world's name.
    title->gameObject()->SetActive(theme != nullptr);
    if (theme)
      title->SetTerm(theme->term);
  }
  if (band)
    band->color = theme ? theme->headerColor : plainBand_;
  for (TextNeedTranslate* part : {number.get(), title.get()}) {
    if (part && part->text)
      part->text->color = theme ? theme->headerTextColor : plainText_;
  }
}

}  // namespace ink
