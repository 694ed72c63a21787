// The translation table as the game loads it: the CSV read into languages and terms, a
// language picked for the system's locale, and a term looked up in every language.

#include <string>
#include <vector>

#include "fuzz_host.h"
#include "platform/ui/localization_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  std::string error;
  std::vector<std::string> warnings;
  auto table = LocalizationTable::ParseCsv(fuzz::AsText(data, size), error, warnings);
  if (!table) {
    fuzz::Expect(!error.empty(), "a refused table says why");
    return 0;
  }
  fuzz::Expect(!table->languages().empty(), "a table has a language");
  for (const char* locale : {"fr_CA.UTF-8", "pt-BR", "en", "C", ""})
    fuzz::Expect(table->MatchLocale(locale) < static_cast<int>(table->languages().size()),
                 "a matched language is one of the table's");
  table->FindLanguage("English");
  for (int language = 0; language < static_cast<int>(table->languages().size()); ++language)
    table->Find("level xx", language);
  return 0;
}
