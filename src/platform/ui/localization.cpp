/*
 * Finds the language in effect and turns terms into texts, keeping both behind one state that a
 * run-state reset empties. The first call that needs the table goes through Loaded, which reads
 * the CSV and picks a language, so the settings store has to be set before then for the player's
 * choice to count. SetCurrentLanguage swaps the column index and then calls the listeners. An
 * enabled TermBinding is such a listener and fills its text again through Translate.
 */
#include "platform/ui/localization.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/text_target.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/localization_table.h"

namespace ink {

namespace Localization {
namespace {
struct State {
  bool loaded = false;
  LocalizationTable table;
  int current = 0;
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners;
  ListenerId nextListener = 1;
  std::set<std::string, std::less<>> reportedTerms;
};

// A function-local static is built on first call, so code that runs during static initialisation
// can use it too.
State& S() {
  static State state;
  return state;
}

// The reset drops the listeners and the reported terms along with the table, so the next use reads
// and picks again.
INK_RUN_STATE_RESET([] { S() = State(); });

// The system's preferred languages, most wanted first, as the C library would pick them.
std::vector<std::string> SystemLocales() {
  std::vector<std::string> out;
  auto add = [&](std::string_view value) {
    // "C", "POSIX" and forms such as "C.UTF-8" name no human language, so they give way to the
    // next candidate.
    if (!value.empty() && value != "C" && value != "POSIX" && value.substr(0, 2) != "C.")
      out.emplace_back(value);
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    // LANGUAGE is a colon-separated list: "fr_CA:de" adds "fr_CA" and then "de". Empty parts are
    // dropped by `add`.
    std::string_view rest(list);
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(var))
      add(value);
  return out;
}

std::optional<LocalizationTable> ReadTable() {
  auto text = Resources::LoadText(kTableResource);
  if (!text) {
    LogError("localization table '{}' not found; terms show as they are", kTableResource);
    return std::nullopt;
  }
  std::string error;
  std::vector<std::string> warnings;
  auto table = LocalizationTable::ParseCsv(*text, error, warnings);
  for (const auto& w : warnings)
    LogError("{}: {}", kTableResource, w);
  if (!table)
    LogError("{}: {}; terms show as they are", kTableResource, error);
  return table;
}

// Tries the stored name, then each system locale, then English by name and by code. The final max
// turns "not found" (-1) into column 0, which exists because ParseCsv refuses a table without
// languages.
int PickLanguage(const LocalizationTable& table) {
  if (SettingsStore* store = SettingsStore::Current()) {
    int chosen = table.FindLanguage(store->GetString(kLanguageKey));
    if (chosen >= 0)
      return chosen;
  }
  for (const std::string& locale : SystemLocales())
    if (int i = table.MatchLocale(locale); i >= 0)
      return i;
  if (int i = table.FindLanguage("English"); i >= 0)
    return i;
  return std::max(table.MatchLocale("en"), 0);
}

State& Loaded() {
  State& s = S();
  if (s.loaded)
    return s;
  // Set before reading, so a missing or broken table is reported once and not read again on every
  // call.
  s.loaded = true;
  std::string unused;
  std::vector<std::string> none;
  auto table = ReadTable();
  s.table =
      table ? std::move(*table) : *LocalizationTable::ParseCsv("Term,English [en]", unused, none);
  s.current = PickLanguage(s.table);
  return s;
}
}  // namespace

// The reference points into the table and holds until the next run-state reset.
const std::string& CurrentLanguage() {
  State& s = Loaded();
  return s.table.languages()[s.current].name;
}

bool HasLanguage(const std::string& name) {
  return Loaded().table.FindLanguage(name) >= 0;
}

std::vector<std::string> Languages() {
  std::vector<std::string> out;
  for (const auto& l : Loaded().table.languages())
    out.push_back(l.name);
  return out;
}

bool SetCurrentLanguage(const std::string& name) {
  State& s = Loaded();
  int index = s.table.FindLanguage(name);
  if (index < 0) {
    LogError("no language '{}' in the localization table", name);
    return false;
  }
  if (index == s.current)
    return true;
  s.current = index;
  // The store keeps this in memory until its next Flush; nothing is flushed here.
  if (SettingsStore* store = SettingsStore::Current())
    store->SetString(kLanguageKey, name);
  // Listeners may add or remove others while they run, which would invalidate an iterator over the
  // vector. The ids are copied first and each is looked up again: one removed meanwhile is
  // skipped, one added meanwhile is not called for this change.
  std::vector<ListenerId> ids;
  for (const auto& l : s.listeners)
    ids.push_back(l.first);
  for (ListenerId id : ids) {
    auto it = std::find_if(s.listeners.begin(), s.listeners.end(),
                           [id](const auto& l) { return l.first == id; });
    if (it == s.listeners.end())
      continue;
    // Copied: the listener may remove itself while it runs.
    auto call = it->second;
    call();
  }
  return true;
}

bool HasTerm(const std::string& term) {
  return Loaded().table.HasTerm(term);
}

std::string Translate(const std::string& term) {
  State& s = Loaded();
  if (const std::string* text = s.table.Find(term, s.current))
    return *text;
  // Also reached for a listed term whose cells are empty both in this language and in the first
  // one, so HasTerm can be true here.
  if (s.reportedTerms.insert(term).second)
    LogError("no translation for the term '{}'", term);
  return term;
}

// Uses S and not Loaded, so adding a listener does not read the table. Ids start at 1, which
// leaves 0 to mean "no listener".
ListenerId AddLanguageListener(std::function<void()> listener) {
  State& s = S();
  s.listeners.emplace_back(s.nextListener, std::move(listener));
  return s.nextListener++;
}

void RemoveLanguageListener(ListenerId id) {
  std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; });
}

}  // namespace Localization

INK_REGISTER_COMPONENT(TermBinding);

void TermBinding::Fields(FieldVisitor& v) {
  v.Field("term", term);
}

void TermBinding::SetTerm(const std::string& newTerm) {
  term = newTerm;
  Apply();
}

void TermBinding::Apply() {
  if (term.empty())
    return;
  auto* target = gameObject()->GetComponent<TextTarget>();
  if (!target) {
    // Apply runs again on every enable and language change; the flag keeps the log to one line per
    // component.
    if (!reportedNoText_)
      LogError("{}: term '{}' has no text to fill on its object", gameObject()->Path(), term);
    reportedNoText_ = true;
    return;
  }
  target->SetText(Localization::Translate(term));
}

void TermBinding::OnEnable() {
  // Fills first, because the language may have changed while the object was inactive and no
  // listener was registered.
  Apply();
  Ref<TermBinding> self(this);
  listener_ = Localization::AddLanguageListener([self] {
    if (self)
      self->Apply();
  });
}

void TermBinding::OnDisable() {
  Localization::RemoveLanguageListener(listener_);
  listener_ = 0;
}

}  // namespace ink
