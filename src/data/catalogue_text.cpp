/*
 * Reads, extends and writes the text of the level catalogue, telling an absent catalogue apart
 * from a broken one.
 */
#include "data/catalogue_text.h"

#include "platform/content/json.h"

namespace ink {

namespace {
constexpr std::string_view kEmptyList = "[]";
}  // namespace

CatalogueText ReadCatalogueText(std::string_view text, CreateLevel& catalogue, std::string* error) {
  // An editor's final newline does not make a text of its own.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  if (text.empty() || text == kEmptyList)
    return CatalogueText::kNone;
  // Parsed into a separate object first, so that a text that fails halfway leaves the caller's
  // catalogue untouched.
  CreateLevel read;
  if (!FromJsonText(text, read, error))
    return CatalogueText::kMalformed;
  catalogue = std::move(read);
  return CatalogueText::kRead;
}

void FillCatalogue(CreateLevel& catalogue, int32_t maxCount) {
  // With 3 entries and a `maxCount` of 5 this adds (4, 4) and (5, 5); a catalogue already that
  // long gains nothing.
  for (int32_t n = static_cast<int32_t>(catalogue.info.size()); n < maxCount;) {
    ++n;
    catalogue.info.push_back({n, n});
  }
}

std::string CatalogueJson(CreateLevel& catalogue) {
  return ToJsonText(catalogue);
}

}  // namespace ink
