#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "screens/popup_properties.h"

namespace ink {

class Datacontroller;
class GameObject;
class Image;
class MusicController;
struct SaveData;

/// The settings popup of the menu: music, sound and vibration switches kept in the saved
/// record, the ink the line is drawn with, a link to the game's page, and the choice of the
/// display language from a list.
class SettingPopUp : public PopUpProperties {
  INK_COMPONENT(SettingPopUp)
 public:
  /// Shows the picture of the language in effect on the settings page.
  Ref<Image> languageImg;
  /// One picture per language, indexed like `languageName`.
  std::vector<Sprite> laguageS;
  /// The languages as the localization table names them, in list order.
  std::vector<std::string> languageName;
  /// The entries of the language list, indexed like `languageName`.
  std::vector<Ref<Image>> languageIcon;
  /// Marks the highlighted entry of the list.
  Ref<GameObject> languageSelect;
  Ref<Image> soundImg;
  Ref<Image> musicImg;
  /// The vibration switch shows its state like the other two.
  Ref<Image> vibraImg;
  /// [0] the picture for on, [1] the picture for off.
  std::vector<Sprite> onAndOff;
  /// Index of the language in effect.
  int32_t currentLanguage = 0;
  Ref<GameObject> multiLanguagePanel;
  /// Index of the language highlighted in the open list.
  int32_t currentLanguageTemp = 0;
  /// The page the link button opens; only http and https addresses are opened. The game has
  /// no page of its own yet, so the shipped address is empty, the button is hidden and the
  /// card is laid out without its row (give the card 190 more height with an address).
  std::string linkUrl;
  Ref<GameObject> linkButton;
  /// Shows the ink the line is drawn with; its button moves on to the next ink.
  Ref<Image> lineColorImg;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;

  void OpenMe() override;
  void CloseMe() override;
  /// The switches' pictures from the saved record.
  void DisplaySetting();
  void BtnSound();
  void BtnMusic();
  void BtnVibra();
  /// Draws the line with the next ink of the palette from now on.
  void BtnLineColor();
  /// Opens `linkUrl` in the browser.
  void BtnYoutube();
  void BtnShowMultiLanguage();
  /// Highlights entry `index` of the list.
  void ClickLanguage(int index);
  /// Makes the highlighted language the one in effect.
  void SelectLanguageBtn();
  void BtnCloseMultiLanguage();

 private:
  /// Gives every list entry its picture and finds the index of the language in effect.
  void FillLanguageList();
  void MoveMarker();
  void ShowLanguagePicture();
  void ShowLineColor();
  /// The links filled by SetRect, else the shared instances.
  Datacontroller* RecordOwner() const;
  MusicController* Sound() const;
  /// The saved record's settings, or null (with one diagnostic line) without a persistence
  /// controller.
  SaveData* Settings();
  /// Writes the settings at once: a choice the player just made is kept even if the game is
  /// closed without losing focus first.
  void SaveSettings();
  /// Flips a switch of the saved record, shows it, lets `apply` (when given) carry it to the
  /// sound, and keeps it.
  void Toggle(bool SaveData::*setting, void (MusicController::*apply)());
  void ClickSound();
  const Sprite* OnOffPicture(bool off) const;

  /// The swatch's colour from the popup's file, the scene's ink; alpha below 0 until read.
  Color sceneInk_{0, 0, 0, -1};
};

}  // namespace ink
