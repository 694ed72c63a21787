#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

/// The translations of the game's terms: one row per term, one column per language. Read from
/// a CSV file (comma separated, fields with commas, quotes or line breaks in double quotes, a
/// quote inside written twice), as spreadsheets save it:
///
///   Term,English [en],French [fr]
///   level xx,Level xx,Niveau xx
///
/// The first row names the languages, each optionally followed by its code in brackets (the
/// code matches the system's language). An empty cell falls back to the first language.
class LocalizationTable {
 public:
  struct Language {
    std::string name;
    /// Lower case, with '-' between parts ("pt-br"); empty when the header gives none.
    std::string code;
  };

  /// Reads the CSV text; nullopt with `error` when it has no usable header. Problems of single
  /// rows (a repeated term, extra cells) leave the row out or cut it, and are listed in
  /// `warnings`.
  static std::optional<LocalizationTable> ParseCsv(std::string_view text, std::string& error,
                                                   std::vector<std::string>& warnings);

  const std::vector<Language>& languages() const { return languages_; }
  /// Index of the language named `name`, or -1.
  int FindLanguage(std::string_view name) const;
  /// Index of the language that best matches a locale name such as "fr_CA.UTF-8" or "pt-BR"
  /// (the whole code first, then its first part), or -1.
  int MatchLocale(std::string_view locale) const;
  bool HasTerm(std::string_view term) const;
  /// The translation of `term` in language `language`; nullptr for an unknown term or when
  /// neither that language nor the first one has text for it.
  const std::string* Find(std::string_view term, int language) const;

 private:
  std::vector<Language> languages_;
  std::map<std::string, std::vector<std::string>, std::less<>> terms_;
};

}  // namespace ink
