/*
 * Boots the game's menu, works the settings popup by tapping its controls, and compares what
 * follows in the live objects, the pictures, the recorded click sounds and the settings file on
 * disk. SettingsVisit carries each test: Open must come before Tap or PopupText, because the popup
 * does not exist until the menu's button is first pressed. Tests about restarts build two visits
 * one after the other on the same directory; the others use one visit per scenario.
 */
#include "screens/setting_popup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/music_controller.h"
#include "drawing/line_palette.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recorder.h"
#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/ui/localization.h"
#include "screens/menu_visit.h"

namespace ink {
namespace {

using test::MenuVisit;
using Clips = std::vector<std::string>;

// The game's own resources, translations included (the fixtures carry a test table of their
// own); `dataDir` shared between visits makes them restarts of one installation.
HarnessOptions SettingsGameOptions(std::filesystem::path dataDir = {}) {
  HarnessOptions o;
  o.dataDir = std::move(dataDir);
  return o;
}

struct SettingsVisit {
  explicit SettingsVisit(std::filesystem::path dataDir = {})
      : v(SettingsGameOptions(std::move(dataDir)), "") {}

  // Returns whatever the menu holds after the tap, which is null if no popup was made, so callers
  // assert on the result before using it.
  SettingPopUp* Open() {
    v.Tap("Canvas/Bottom/Setting");
    return v.menu()->settingPanel.get();
  }
  /// A tap on the popup's control at `path` (from the popup's root).
  void Tap(const std::string& path) { v.Tap(popup()->gameObject()->Path() + "/" + path); }
  // Null until the first Open. Tap and PopupText dereference it unchecked to build their paths.
  SettingPopUp* popup() { return v.menu()->settingPanel.get(); }
  std::string TextAt(const std::string& path) {
    GameObject* go = v.h.Find(path);
    auto* text = go ? go->GetComponent<Text>() : nullptr;
    // A missing object or text gives a marker naming the path, so a comparison fails with a
    // readable message instead of crashing.
    return text ? text->text : "<no text at " + path + ">";
  }
  std::string PopupText(const std::string& path) {
    return TextAt(popup()->gameObject()->Path() + "/" + path);
  }
  /// The value of `key` as the settings file on disk holds it now, read by a second reader.
  std::string OnDisk(const std::string& key) {
    // A new store built on the same directory has to load the file itself, so a value the game
    // holds only in memory does not show up here.
    SettingsStore reader(v.h.dataDir());
    return reader.GetString(key);
  }

  MenuVisit v;
};

// Compares shape, fill and the number of points, not where the points lie. Two outlines with equal
// counts and fill pass as the same picture.
bool SamePicture(const Sprite& a, const Sprite& b) {
  return a.shape == b.shape && a.fill == b.fill && a.points.size() == b.points.size();
}

// Counts direct children only; a popup nested deeper would be missed.
int PopupsUnder(GameObject* parent) {
  int count = 0;
  for (Transform* child : parent->transform().children())
    count += child->gameObject()->GetComponent<SettingPopUp>() ? 1 : 0;
  return count;
}

TEST(SettingPopUp, IsMadeOnceFromItsTemplateAndReopenedAfterwards) {
  SettingsVisit s;
  ASSERT_TRUE(s.v.booted);
  EXPECT_FALSE(s.v.menu()->settingPanel);

  SettingPopUp* first = s.Open();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsShown());
  EXPECT_FALSE(first->multiLanguagePanel->activeSelf());
  GameObject* canvas = s.v.h.Find("Canvas");
  EXPECT_EQ(first->transform().parent(), &canvas->transform());

  s.Tap("Card/Close");
  EXPECT_FALSE(first->IsShown());
  // The same pointer together with a count of one shows that closing hides the popup and opening
  // shows it again, with no second copy made.
  EXPECT_EQ(s.Open(), first);
  EXPECT_TRUE(first->IsShown());
  EXPECT_EQ(PopupsUnder(canvas), 1);
}

TEST(SettingPopUp, EachSwitchFlipsItsSettingItsSoundAndItsPictureAndIsWrittenAtOnce) {
  struct Case {
    const char* row;
    const char* member;
    // Member pointers let one loop body read the right flag and picture for each row of the table.
    bool SaveData::*flag;
    Ref<Image> SettingPopUp::*picture;
    // Whether the sound the switch governs is muted; null for vibration, which mutes nothing.
    std::function<bool(MusicController&)> muted;
    // Turning the effects off silences the click of that very press.
    bool clickWhenTurnedOff;
  };
  const Case cases[] = {
      {"Card/Music", "offmusic", &SaveData::offmusic, &SettingPopUp::musicImg,
       [](MusicController& m) { return m.music->mute(); }, true},
      {"Card/Sound", "offsound", &SaveData::offsound, &SettingPopUp::soundImg,
       [](MusicController& m) { return m.soundOther->mute() && m.soundBtnClick->mute(); }, false},
      {"Card/Vibration", "offvibra", &SaveData::offvibra, &SettingPopUp::vibraImg, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // A new visit per switch, so each starts from the "on" picture and the pictures of the other
    // two can be checked at the end.
    SettingsVisit s;
    ASSERT_TRUE(s.v.booted);
    SettingPopUp* p = s.Open();
    ASSERT_TRUE(p);
    MusicController& sound = *MusicController::instance;
    // Installed after the popup is open and cleared before each tap, so the recording holds just
    // the click of the press under test.
    AudioRecorder& rec = AudioRecorder::Install();
    const Sprite& on = p->onAndOff[0];
    const Sprite& off = p->onAndOff[1];
    EXPECT_TRUE(SamePicture((p->*c.picture)->sprite, on));

    // The flags mean "off": the first tap must set the flag to true and the second must return it
    // to false.
    for (bool turnedOff : {true, false}) {
      SCOPED_TRACE(turnedOff ? "off" : "back on");
      rec.Clear();
      s.Tap(c.row);
      EXPECT_EQ(s.v.record().*c.flag, turnedOff);
      EXPECT_TRUE(SamePicture((p->*c.picture)->sprite, turnedOff ? off : on));
      if (c.muted) {
        EXPECT_EQ(c.muted(sound), turnedOff);
      } else {
        EXPECT_FALSE(sound.music->mute() || sound.soundOther->mute());
      }
      // For the sound switch, turning off gives false || false, so no click, and turning back on
      // gives true || false, so one click. Music and vibration click both times.
      bool clicks = !turnedOff || c.clickWhenTurnedOff;
      EXPECT_EQ(rec.Heard("SoundBtnClick"), clicks ? Clips{"click"} : Clips{});

      // The whole save record is one JSON string under a single key, so the switch is looked up by
      // its member name inside it.
      auto stored = ParseJson(s.OnDisk(DataParam::SAVEDATA));
      ASSERT_TRUE(stored && stored->contains(c.member));
      EXPECT_EQ((*stored)[c.member], turnedOff);
    }
    // The other switches never moved.
    for (auto picture : {&SettingPopUp::musicImg, &SettingPopUp::soundImg, &SettingPopUp::vibraImg})
      EXPECT_TRUE(SamePicture((p->*picture)->sprite, on));
  }
}

TEST(SettingPopUp, ChosenLanguageRetranslatesTheMenuAtOnceAndStaysAfterARestart) {
  // The process id keeps simultaneous runs apart, and the removal clears anything left under the
  // same name.
  auto dir = std::filesystem::temp_directory_path() /
             ("inkguard-settings-language-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  {
    // The inner scope ends this visit before the next one opens the same directory, which is what
    // makes the second a restart.
    SettingsVisit s(dir);
    ASSERT_TRUE(s.v.booted);
    ASSERT_EQ(Localization::CurrentLanguage(), "English");
    SettingPopUp* p = s.Open();
    ASSERT_TRUE(p);
    // Pins the list order that the index checks below depend on: 0 is English, 1 French, 2
    // Spanish.
    ASSERT_EQ(p->languageName[1], "French");
    EXPECT_EQ(p->currentLanguage, 0);

    // Highlighting a language and leaving the list changes nothing.
    s.Tap("Card/Language");
    EXPECT_TRUE(p->multiLanguagePanel->activeSelf());
    // The highlight is one object moved under the icon of the marked language, so its parent tells
    // which row is marked.
    EXPECT_EQ(p->languageSelect->transform().parent(), &p->languageIcon[0]->transform());
    s.Tap("Languages/Card/Spanish");
    EXPECT_EQ(p->languageSelect->transform().parent(), &p->languageIcon[2]->transform());
    s.Tap("Languages/Card/Back");
    EXPECT_FALSE(p->multiLanguagePanel->activeSelf());
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(s.TextAt("Canvas/Main/Play/Label"), "PLAY");

    s.Tap("Card/Language");
    // Reopening the list marks the language in effect again, not the Spanish row that was left
    // without applying.
    EXPECT_EQ(p->languageSelect->transform().parent(), &p->languageIcon[0]->transform());
    s.Tap("Languages/Card/French");
    s.Tap("Languages/Card/Apply");
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
    EXPECT_EQ(p->currentLanguage, 1);
    EXPECT_TRUE(p->multiLanguagePanel->activeSelf());
    // The menu behind the popup and the popup itself, in the same frame.
    EXPECT_EQ(s.v.label(), "Niveau 1/" + std::to_string(test::ShippedLevelCount()));
    EXPECT_EQ(s.TextAt("Canvas/Main/Play/Label"), "JOUER");
    EXPECT_EQ(s.TextAt("Canvas/Bottom/RemoveAds/Label"), "SANS PUB");
    EXPECT_EQ(s.PopupText("Card/Title"), "Paramètres");
    EXPECT_EQ(s.PopupText("Languages/Card/Apply/Label"), "Appliquer");
    EXPECT_EQ(s.PopupText("Card/Language/Current/Name"), "Français");
    EXPECT_TRUE(SamePicture(p->languageImg->sprite, p->laguageS[1]));
    // The language is stored by name, not by its index in the popup's list.
    EXPECT_EQ(s.OnDisk(Localization::kLanguageKey), "French");
  }
  {
    SettingsVisit s(dir);
    ASSERT_TRUE(s.v.booted);
    // Checked before the popup is opened: the stored language takes effect without its help.
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
    EXPECT_EQ(s.v.label(), "Niveau 1/" + std::to_string(test::ShippedLevelCount()));
    EXPECT_EQ(s.TextAt("Canvas/Main/Play/Label"), "JOUER");
    SettingPopUp* p = s.Open();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->currentLanguage, 1);
    EXPECT_TRUE(SamePicture(p->languageImg->sprite, p->laguageS[1]));
    EXPECT_EQ(s.PopupText("Card/Title"), "Paramètres");
  }
  std::filesystem::remove_all(dir);
}

TEST(SettingPopUp, ALanguageTheTableLacksChangesOnlyTheIndexAndSaysSo) {
  SettingsVisit s;
  ASSERT_TRUE(s.v.booted);
  SettingPopUp* p = s.Open();
  ASSERT_TRUE(p);
  // Only the name at index 2 changes. The row is still called Spanish in the scene, so tapping it
  // picks index 2 and applies "Klingon".
  p->languageName[2] = "Klingon";
  Log::Capture log;
  s.Tap("Card/Language");
  s.Tap("Languages/Card/Spanish");
  s.Tap("Languages/Card/Apply");
  EXPECT_TRUE(log.Contains("Klingon"));
  EXPECT_EQ(p->currentLanguage, 2);
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_TRUE(SamePicture(p->languageImg->sprite, p->laguageS[0]));
  EXPECT_EQ(s.v.label(), "Level 1/" + std::to_string(test::ShippedLevelCount()));
  EXPECT_EQ(s.OnDisk(Localization::kLanguageKey), "");

  // A list that lacks the language in effect keeps the index it had, and says so.
  p->languageName[0] = "Old English";
  // Drops the messages from the apply above, so the check below can match only what closing and
  // reopening logs.
  log.Clear();
  s.Tap("Languages/Card/Back");
  s.Tap("Card/Close");
  s.Open();
  EXPECT_EQ(p->currentLanguage, 2);
  EXPECT_TRUE(log.Contains("'English' is not in its list"));
}

TEST(SettingPopUp, TheLineColourButtonStepsThroughTheInksAndTheChoiceOutlivesARestart) {
  auto dir = std::filesystem::temp_directory_path() /
             ("inkguard-settings-ink-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const auto inks = LinePalette::Inks();
  Color scene;
  {
    SettingsVisit s(dir);
    ASSERT_TRUE(s.v.booted);
    SettingPopUp* p = s.Open();
    ASSERT_TRUE(p && p->lineColorImg);
    // Read before any tap, as the colour the button must show again when the steps come back to
    // ink 0.
    scene = p->lineColorImg->sprite.fill;
    EXPECT_EQ(s.PopupText("Card/LineColor/Label"), "Line colour");
    AudioRecorder& rec = AudioRecorder::Install();
    // Once round the palette and on to the second ink.
    for (size_t k = 1; k <= inks.size() + 1; ++k) {
      // With four inks, k runs 1 to 5 and the expected ink is 1, 2, 3, 0, 1. The walk covers the
      // wrap and ends on ink 1, which the restart below expects.
      size_t ink = k % inks.size();
      SCOPED_TRACE(inks[ink].name);
      rec.Clear();
      s.Tap("Card/LineColor");
      EXPECT_EQ(s.OnDisk(LinePalette::kKey), std::string(inks[ink].name));
      EXPECT_EQ(p->lineColorImg->sprite.fill, ink == 0 ? scene : inks[ink].color);
      EXPECT_EQ(rec.Heard("SoundBtnClick"), Clips{"click"});
    }
  }
  {
    SettingsVisit s(dir);
    ASSERT_TRUE(s.v.booted);
    EXPECT_EQ(LinePalette::Chosen(), 1);
    SettingPopUp* p = s.Open();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lineColorImg->sprite.fill, inks[1].color);
  }
  std::filesystem::remove_all(dir);
}

TEST(SettingPopUp, LinkButtonOpensOnlyACheckedWebAddressAndIsHiddenWithoutOne) {
  SettingsVisit s;
  ASSERT_TRUE(s.v.booted);
  SettingPopUp* p = s.Open();
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->linkButton);
  EXPECT_EQ(p->linkUrl, "");
  EXPECT_FALSE(p->linkButton->activeSelf());
  Clips opened;
  // Collects the addresses in a list the test can compare, in place of opening them.
  AppInfo::SetUrlOpenerForTests([&](const std::string& url) { opened.push_back(url); });

  struct Case {
    std::string url;
    bool opens;
  };
  // One plain web address, then two other schemes, one with spaces and shell text after it, and
  // one where the real host is what follows the "@".
  const Case cases[] = {{"https://example.org/inkguard", true},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {"https://example.org/ ; rm -rf ~", false},
                        {"https://example.org@elsewhere.example/", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    p->linkUrl = c.url;
    // Opening again makes the popup look at the new address; the button was hidden when it opened
    // without one.
    p->OpenMe();
    ASSERT_TRUE(p->linkButton->activeSelf());
    opened.clear();
    Log::Capture log;
    s.Tap("Card/Link");
    EXPECT_EQ(opened, c.opens ? Clips{c.url} : Clips{});
    EXPECT_EQ(log.Contains("refused"), !c.opens);
  }
}

}  // namespace
}  // namespace ink
