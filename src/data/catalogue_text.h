#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/create_level.h"

namespace ink {

/// What a catalogue text held, for the authoring of the catalogue.
enum class CatalogueText {
  /// Empty or "[]": no catalogue yet.
  kNone,
  kRead,
  /// Present but not a catalogue; building on it would replace the real list with a new one.
  kMalformed,
};

/// Reads `text` as a whole catalogue into `catalogue`, which is left as it was unless the text
/// is one; `error` tells why a malformed text is not.
CatalogueText ReadCatalogueText(std::string_view text, CreateLevel& catalogue,
                                std::string* error = nullptr);

/// Appends the entries (n, n) from the catalogue's size + 1 to `maxCount`; what the catalogue
/// holds already, numbers and version included, stays as it is.
void FillCatalogue(CreateLevel& catalogue, int32_t maxCount);

/// The catalogue as one JSON line without whitespace.
std::string CatalogueJson(CreateLevel& catalogue);

}  // namespace ink
