/*
 * Checks how texts get their language, from parsing the spreadsheet to filling labels on screen.
 * The table tests feed CSV text straight to the parser; the others start a harness under
 * controlled locale variables, because the system's locale picks the language when none has been
 * saved. Switching the language then has to refill the active bindings and be stored for the next
 * run. Captured logs verify that a problem is reported once and not on every refill.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "platform/render/text_target.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/localization.h"
#include "platform/ui/localization_table.h"
#include "platform/ui/ui_controls.h"
#include "support/fixtures.h"

namespace ink {
namespace {

// The smallest text element a binding can fill.
class LabelText : public Component, public TextTarget {
  INK_COMPONENT(LabelText)
 public:
  std::string value;
  int fills = 0;
  void SetText(const std::string& t) override {
    value = t;
    ++fills;
  }
};

using Vars = std::map<std::string, std::string>;

// Sets the locale variables for one test and puts the previous values back afterwards.
class LocaleEnvironment {
 public:
  // Each of the four variables is either set or removed, so the locale of the machine running the
  // tests can't leak in. Build it before the harness that is to see it.
  explicit LocaleEnvironment(const Vars& values) {
    for (const char* var : kVars) {
      const char* old = std::getenv(var);
      // Copied at once, since the setenv or unsetenv below may invalidate the pointer from getenv.
      saved_[var] = old ? std::optional<std::string>(old) : std::nullopt;
      auto it = values.find(var);
      if (it == values.end())
        unsetenv(var);
      else
        setenv(var, it->second.c_str(), 1);
    }
  }
  ~LocaleEnvironment() {
    for (auto& [var, value] : saved_) {
      if (value)
        setenv(var.c_str(), value->c_str(), 1);
      else
        unsetenv(var.c_str());
    }
  }

 private:
  // Only these names are applied; any other key in the given values is ignored.
  static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::optional<std::string>> saved_;
};

HarnessOptions LocalizationOptions(const std::filesystem::path& dataDir = {}) {
  HarnessOptions o = test::FixtureOptions();
  o.dataDir = dataDir;
  return o;
}

TEST(LocalizationTable, ReadsSpreadsheetCsv) {
  // Mixes what spreadsheets export: a byte order mark, both kinds of line ending, a blank line,
  // quoted commas, doubled quotes and a line break inside a cell. The rows after that are faulty
  // on purpose: a repeated term, a missing term, one cell too many and a term with no cells.
  const std::string csv =
      "\xEF\xBB\xBFTerm, English [en] ,French [fr_FR],Plain\r\n"
      "\r\n"
      "a,\"one, two\",\"un \"\"deux\"\"\nsuite\",p\r\n"
      "b,bee,,\n"
      "b,again,encore,x\n"
      ",orphan,orphelin,\n"
      "c,see,voir,plain,extra\n"
      "d";
  std::string error;
  std::vector<std::string> warnings;
  auto table = LocalizationTable::ParseCsv(csv, error, warnings);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->languages().size(), 3u);
  EXPECT_EQ(table->languages()[0].name, "English");
  // Codes are normalised to lower case with a hyphen, so fr_FR becomes fr-fr.
  EXPECT_EQ(table->languages()[1].code, "fr-fr");
  EXPECT_EQ(table->languages()[2].code, "");
  EXPECT_EQ(*table->Find("a", 0), "one, two");
  EXPECT_EQ(*table->Find("a", 1), "un \"deux\"\nsuite");
  // The repeated row offers "encore" for this cell, so getting "bee" also shows that the first row
  // of a term wins as a whole.
  EXPECT_EQ(*table->Find("b", 1), "bee") << "an empty cell falls back to the first language";
  EXPECT_EQ(*table->Find("c", 2), "plain");
  EXPECT_EQ(table->Find("d", 1), nullptr) << "a term with no text at all";
  EXPECT_TRUE(table->HasTerm("d"));
  EXPECT_EQ(table->Find("zzz", 0), nullptr);
  EXPECT_EQ(table->Find("a", 7), nullptr);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("line 6"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("listed again"), std::string::npos);
  EXPECT_NE(warnings[1].find("without a term"), std::string::npos);
  EXPECT_NE(warnings[2].find("more cells"), std::string::npos);
}

// In order: an empty file, a header without languages, a language listed twice, a language without
// a name, and a quote that is never closed. Each must give no table and an error text.
TEST(LocalizationTable, RefusesFilesWithoutAUsableHeader) {
  for (const char* csv :
       {"", "Term\nx\n", "Term,English,English\n", "Term,,French\n", "Term,English\n\"open,x\n"}) {
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_FALSE(LocalizationTable::ParseCsv(csv, error, warnings)) << csv;
    EXPECT_FALSE(error.empty());
  }
}

TEST(LocalizationTable, MatchesLocalesByWholeCodeThenByLanguage) {
  std::string error;
  std::vector<std::string> warnings;
  auto table = LocalizationTable::ParseCsv(
      "Term,English [en],Portuguese [pt],Brazilian [pt-BR],Chinese [zh_CN]\n", error, warnings);
  ASSERT_TRUE(table);
  struct Case {
    const char* locale;
    int language;
  };
  // The encoding and the modifier are dropped before comparing. pt_BR matches its own column 2
  // although plain pt comes earlier; pt_PT has no column and settles for pt; zh_TW shares only the
  // language with zh_CN and still gets column 3. No match gives -1.
  const Case cases[] = {{"en_US.UTF-8", 0},  {"pt_BR.UTF-8", 2}, {"pt_PT", 1},  {"pt", 1},
                        {"zh_CN@stroke", 3}, {"zh_TW", 3},       {"de_DE", -1}, {"", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(table->MatchLocale(c.locale), c.language) << c.locale;
}

TEST(Localization, LanguageComesFromTheSystemWhenTheTableHasIt) {
  struct Case {
    Vars env;
    const char* language;
  };
  // LANGUAGE is a list in order of preference and beats LANG: de isn't in the table, so pt_BR
  // decides before fr is reached. LC_ALL beats LANG too. Where nothing matches, the first language
  // of the table is used.
  const Case cases[] = {
      {{{"LANG", "fr_FR.UTF-8"}}, "French"},
      {{{"LANG", "de_DE.UTF-8"}}, "English"},
      {{{"LANGUAGE", "de:pt_BR:fr"}, {"LANG", "fr_FR.UTF-8"}}, "Portuguese"},
      {{{"LC_ALL", "fr_CA"}, {"LANG", "en_GB"}}, "French"},
      {{{"LANG", "C.UTF-8"}}, "English"},
      {{}, "English"},
  };
  for (const Case& c : cases) {
    // Declared before the harness, so the variables are in place when it starts and are restored
    // after it is gone.
    LocaleEnvironment env(c.env);
    Harness h(LocalizationOptions());
    EXPECT_EQ(Localization::CurrentLanguage(), c.language);
  }
}

TEST(Localization, ChosenLanguageIsRememberedForTheNextRun) {
  LocaleEnvironment env(Vars{{"LANG", "pt_BR.UTF-8"}});
  auto dir =
      std::filesystem::temp_directory_path() / ("inkguard-language-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  {
    Harness h(LocalizationOptions(dir));
    EXPECT_EQ(Localization::CurrentLanguage(), "Portuguese");
    EXPECT_TRUE(Localization::SetCurrentLanguage("French"));
  }
  {
    Harness h(LocalizationOptions(dir));
    EXPECT_EQ(Localization::CurrentLanguage(), "French") << "the choice wins over the system";
    // The language is saved by its name, not by its code.
    EXPECT_EQ(h.store().GetString(Localization::kLanguageKey), "French");
  }
  std::filesystem::remove_all(dir);
}

TEST(Localization, UnknownLanguageChangesNothing) {
  LocaleEnvironment env{Vars{}};
  Harness h(LocalizationOptions());
  int calls = 0;
  Localization::AddLanguageListener([&] { ++calls; });
  Log::Capture log;
  EXPECT_FALSE(Localization::HasLanguage("Klingon"));
  EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  // Choosing the language already in effect succeeds but neither calls listeners nor saves.
  // Without a saved choice, the next run still follows the system.
  EXPECT_TRUE(Localization::SetCurrentLanguage("English"));
  EXPECT_EQ(calls, 0) << "choosing the language in effect is no change";
  EXPECT_FALSE(h.store().HasKey(Localization::kLanguageKey));
  EXPECT_EQ(Localization::Languages(),
            (std::vector<std::string>{"English", "French", "Portuguese"}));
}

class TermBindingTest : public ::testing::Test {
 protected:
  TermBindingTest() {
    label = GameObject::Create("Label");
    text = label->AddComponent<LabelText>();
    binding = label->AddComponent<TermBinding>();
  }
  // Members are built in this order before the constructor body runs: first the cleared locale,
  // then the harness, then the objects created in it. Hence the tests start in English.
  LocaleEnvironment env{Vars{}};
  Harness h{LocalizationOptions()};
  GameObject* label = nullptr;
  LabelText* text = nullptr;
  TermBinding* binding = nullptr;
};

TEST_F(TermBindingTest, FillsTheTextWhenSetAndAgainWhenTheLanguageChanges) {
  binding->SetTerm("level xx");
  EXPECT_EQ(text->value, "Level xx");
  text->value = "Level 12/120";  // what the game makes of it
  // The game overwrites the text with its own numbers, so setting the same term must not be
  // skipped as unchanged.
  binding->SetTerm("level xx");
  EXPECT_EQ(text->value, "Level xx") << "setting the same term fills the text again";

  Localization::SetCurrentLanguage("French");
  EXPECT_EQ(text->value, "Niveau xx");
  binding->SetTerm("greeting, long");
  EXPECT_EQ(text->value, "Bonjour, « ami »\nbienvenue");
  Localization::SetCurrentLanguage("Portuguese");
  EXPECT_EQ(text->value, "Olá");
  binding->SetTerm("iq");
  EXPECT_EQ(text->value, "IQ: xx") << "no Portuguese text: the English one";
}

TEST_F(TermBindingTest, InactiveBindingCatchesUpWhenShown) {
  binding->SetTerm("level xx");
  label->SetActive(false);
  binding->SetTerm("level xx");
  EXPECT_EQ(text->value, "Level xx") << "setting a term fills the text even while hidden";
  // A hidden binding ignores the change of language; it refills its text when it becomes active
  // again.
  Localization::SetCurrentLanguage("French");
  EXPECT_EQ(text->value, "Level xx");
  label->SetActive(true);
  EXPECT_EQ(text->value, "Niveau xx");
  Destroy(label);
  // Destroy takes effect during a step, so the language is changed only after one has run.
  h.Step();
  EXPECT_TRUE(Localization::SetCurrentLanguage("English")) << "destroyed bindings are not called";
}

TEST_F(TermBindingTest, UnknownTermShowsItselfAndWritesOneLine) {
  Log::Capture log;
  binding->SetTerm("des level99");
  EXPECT_EQ(text->value, "des level99");
  binding->SetTerm("des level99");
  // The term is looked up three times in all, twice when set and once for the new language, yet
  // the log gets one line.
  Localization::SetCurrentLanguage("French");
  EXPECT_EQ(text->value, "des level99");
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("des level99"));

  log.Clear();
  binding->SetTerm("");
  EXPECT_EQ(text->value, "des level99") << "an empty term leaves the text alone";
  EXPECT_TRUE(log.lines().empty());
}

TEST(TermBindingScene, BindingWithoutATextWritesOneLine) {
  LocaleEnvironment env{Vars{}};
  Harness h(LocalizationOptions());
  Log::Capture log;
  auto* binding = GameObject::Create("Bare")->AddComponent<TermBinding>();
  binding->SetTerm("iq");
  // The second call meets the same missing text and must stay silent.
  binding->SetTerm("iq");
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(TermBindingScene, FillsTheUiTextOfItsObject) {
  LocaleEnvironment env(Vars{{"LANG", "fr_FR.UTF-8"}});
  Harness h(LocalizationOptions());
  ASSERT_TRUE(h.Boot("AnimatedScene"));
  // No term is set here: the binding comes from the scene file, and the text must be filled by the
  // time the boot returns.
  auto* text = h.Find("Canvas/Label")->GetComponent<Text>();
  EXPECT_EQ(text->text, "Niveau xx");
  Localization::SetCurrentLanguage("English");
  EXPECT_EQ(text->text, "Level xx");
}

TEST(Localization, MissingTableShowsTermsAsTheyAre) {
  LocaleEnvironment env(Vars{{"LANG", "fr_FR.UTF-8"}});
  Harness h;
  // Points the resources at a folder without a table before the first lookup. Even with a French
  // system the language is then English, and terms stand in for their texts.
  Resources::SetRoot(std::filesystem::temp_directory_path() / "inkguard-no-resources");
  Log::Capture log;
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_EQ(Localization::Translate("level xx"), "level xx");
  EXPECT_EQ(log.lines().size(), 2u) << "the missing table, then the unknown term";
}

}  // namespace
}  // namespace ink
