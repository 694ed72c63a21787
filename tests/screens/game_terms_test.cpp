// The game's own translations (resources/localization/terms.csv) as players read them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_controls.h"

namespace ink {
namespace {

// The terms of the table: the first cell of every row after the header (no term holds a comma,
// a quote or a line break).
std::vector<std::string> TermsOfTheTable() {
  auto file = Resources::Locate("localization/terms", {".csv"});
  auto text = file ? Resources::ReadFile(file->string()) : std::nullopt;
  std::vector<std::string> terms;
  if (!text)
    return terms;
  std::istringstream rows(*text);
  std::string row;
  std::getline(rows, row);
  while (std::getline(rows, row))
    if (auto comma = row.find(','); comma != std::string::npos && comma > 0 && row[0] != '"')
      terms.push_back(row.substr(0, comma));
  return terms;
}

TEST(GameTerms, FrenchPunctuationKeepsItsNoBreakSpaceSoNoLineStartsWithIt) {
  Harness h;
  auto terms = TermsOfTheTable();
  ASSERT_GT(terms.size(), 40u);
  ASSERT_TRUE(Localization::SetCurrentLanguage("French"));
  for (const std::string& term : terms) {
    std::string shown = Localization::Translate(term);
    for (const char* broken : {" !", " ?", " :", " ;"})
      EXPECT_EQ(shown.find(broken), std::string::npos) << term << ": \"" << shown << "\"";
  }
}

TEST(GameTerms, SkipNextAndContinueAreDifferentWordsInEveryLanguage) {
  Harness h;
  for (const std::string& language : Localization::Languages()) {
    ASSERT_TRUE(Localization::SetCurrentLanguage(language));
    // The words themselves, without the arrows some buttons add.
    auto word = [](const std::string& term) {
      std::string shown = Localization::Translate(term);
      for (const char* arrow : {" \u203A", " \u00BB"})
        if (auto at = shown.find(arrow); at != std::string::npos)
          shown.erase(at);
      return shown;
    };
    std::string skip = word("skip"), next = word("next"), carryOn = word("house ad continue");
    EXPECT_NE(skip, next) << language;
    EXPECT_NE(skip, carryOn) << language;
    EXPECT_NE(next, carryOn) << language;
  }
}

TEST(GameTerms, TheAdLabelsOfThePlaySceneAndTheAdRemovalCardAreTranslated) {
  Harness h;
  for (const char* path : {"scenes/GamePlay", "RemoveAdsPopUp_0"}) {
    SCOPED_TRACE(path);
    auto file = Resources::Locate(path, {".json"});
    ASSERT_TRUE(file);
    auto text = Resources::ReadFile(file->string());
    ASSERT_TRUE(text);
    // The label reads "AD" in English only: its element is bound to the term.
    EXPECT_NE(text->find(R"("term": "ad")"), std::string::npos);
  }
  ASSERT_TRUE(Localization::SetCurrentLanguage("French"));
  EXPECT_EQ(Localization::Translate("ad"), "PUB");
}

}  // namespace
}  // namespace ink
