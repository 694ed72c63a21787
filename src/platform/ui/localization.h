#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace ink {

/// The game's translations (resources/localization/terms.csv, see localization_table.h) and
/// the language in effect. The language is the one the player chose last (kept in the settings
/// store under kLanguageKey), else the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) when the
/// table has it, else English. Everything is read on first use in each run.
namespace Localization {

inline constexpr const char* kTableResource = "localization/terms.csv";
inline constexpr const char* kLanguageKey = "language";

/// The name of the language in effect ("English").
const std::string& CurrentLanguage();
/// True when the table has a language of this name.
bool HasLanguage(const std::string& name);
/// Every language of the table, in column order.
std::vector<std::string> Languages();
/// Makes `name` the language in effect, remembers it for the next runs and tells every
/// listener; an unknown name changes nothing, writes one diagnostic line and returns false.
bool SetCurrentLanguage(const std::string& name);

bool HasTerm(const std::string& term);
/// The translation of `term` in the language in effect. An unknown term reads as the term
/// itself and writes one diagnostic line (once per term in a run).
std::string Translate(const std::string& term);

using ListenerId = int;
/// `listener` runs after every change of the language in effect, until removed.
ListenerId AddLanguageListener(std::function<void()> listener);
void RemoveLanguageListener(ListenerId id);

}  // namespace Localization

/// Fills the text of its object (the first component that is a `TextTarget`) with the
/// translation of `term`: when the term is set, when the object becomes active, and when the
/// language changes while it is active.
class TermBinding : public Component {
  INK_COMPONENT(TermBinding)
 public:
  std::string term;

  /// Sets the term and fills the text at once (also on an inactive object), so code can work
  /// on the translated text right after.
  void SetTerm(const std::string& newTerm);
  /// Fills the text with the translation of `term`; an empty term leaves the text alone.
  void Apply();

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Localization::ListenerId listener_ = 0;
  bool reportedNoText_ = false;
};

}  // namespace ink
