/*
 * Drives the settings card, from the saved record to the pictures on it and back. Opening it reads
 * the switches, the language in effect and the chosen ink, and shows them. The three on/off
 * buttons share one path, `Toggle`, which flips a flag in the record, redraws, informs the sound
 * and saves. Choosing a language takes two steps: a tap on the list moves only
 * `currentLanguageTemp`, and `SelectLanguageBtn` copies it to `currentLanguage` and applies it.
 */
#include "screens/setting_popup.h"

#include "audio/music_controller.h"
#include "data/datacontroller.h"
#include "drawing/line_palette.h"
#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_controls.h"
#include "screens/menu_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(SettingPopUp);

namespace {
constexpr size_t kOnPicture = 0;
constexpr size_t kOffPicture = 1;
}  // namespace

void SettingPopUp::Fields(FieldVisitor& v) {
  PopUpProperties::Fields(v);
  v.Field("languageImg", languageImg);
  v.Field("laguageS", laguageS);
  v.Field("languageName", languageName);
  v.Field("languageIcon", languageIcon);
  v.Field("languageSelect", languageSelect);
  v.Field("soundImg", soundImg);
  v.Field("musicImg", musicImg);
  v.Field("vibraImg", vibraImg);
  v.Field("onAndOff", onAndOff);
  v.Field("currentLanguage", currentLanguage);
  v.Field("multiLanguagePanel", multiLanguagePanel);
  v.Field("currentLanguageTemp", currentLanguageTemp);
  v.Field("linkUrl", linkUrl);
  v.Field("linkButton", linkButton);
  v.Field("lineColorImg", lineColorImg);
}

bool SettingPopUp::CallOperation(std::string_view op, const std::string& arg) {
  // Built on the first call and shared by all instances, since it holds only names and member
  // pointers. A name that is not found here goes on to the base popup's operations.
  static const OperationTable<SettingPopUp> table{
      {"BtnSound", &SettingPopUp::BtnSound},
      {"BtnMusic", &SettingPopUp::BtnMusic},
      {"BtnVibra", &SettingPopUp::BtnVibra},
      {"BtnLineColor", &SettingPopUp::BtnLineColor},
      {"BtnYoutube", &SettingPopUp::BtnYoutube},
      {"BtnShowMultiLanguage", &SettingPopUp::BtnShowMultiLanguage},
      {"ClickLanguage", &SettingPopUp::ClickLanguage},
      {"SelectLanguageBtn", &SettingPopUp::SelectLanguageBtn},
      {"BtnCloseMultiLanguage", &SettingPopUp::BtnCloseMultiLanguage},
      {"DisplaySetting", &SettingPopUp::DisplaySetting}};
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

void SettingPopUp::OpenMe() {
  PopUpProperties::OpenMe();
  DisplaySetting();
  // This must come before `ShowLanguagePicture`, which picks its sprite by the `currentLanguage`
  // index found here.
  FillLanguageList();
  ShowLanguagePicture();
  ShowLineColor();
  if (multiLanguagePanel)
    multiLanguagePanel->SetActive(false);
  // A button that could only be refused is not offered.
  if (linkButton)
    linkButton->SetActive(!linkUrl.empty());
}

void SettingPopUp::CloseMe() {
  PopUpProperties::CloseMe();
  ClickSound();
}

// The popup's own link wins over the shared instance. Both may be unset, so callers have to check
// for null.
Datacontroller* SettingPopUp::RecordOwner() const {
  return dataController ? dataController.get() : Datacontroller::instance.get();
}

MusicController* SettingPopUp::Sound() const {
  return musicController ? musicController.get() : MusicController::instance.get();
}

// The pointer leads into the controller's own record, not to a copy: a change made through it
// takes effect in memory at once, but is written out only by `SaveSettings`.
SaveData* SettingPopUp::Settings() {
  Datacontroller* owner = RecordOwner();
  if (!owner) {
    LogError("SettingPopUp: no persistence controller; the settings cannot change");
    return nullptr;
  }
  return &owner->saveData;
}

// The saved flags mean "off", so true selects picture 1. With a single picture in `onAndOff`, "on"
// still works while "off" logs an error and gives null, and `DisplaySetting` then leaves the old
// sprite in place.
const Sprite* SettingPopUp::OnOffPicture(bool off) const {
  size_t index = off ? kOffPicture : kOnPicture;
  if (index >= onAndOff.size()) {
    LogError("SettingPopUp on '{}': no picture for {} in onAndOff", name(), off ? "off" : "on");
    return nullptr;
  }
  return &onAndOff[index];
}

void SettingPopUp::DisplaySetting() {
  const SaveData* record = Settings();
  if (!record)
    return;
  auto show = [this](const Ref<Image>& image, bool off) {
    if (!image)
      return;
    if (const Sprite* picture = OnOffPicture(off))
      image->sprite = *picture;
  };
  show(soundImg, record->offsound);
  show(musicImg, record->offmusic);
  show(vibraImg, record->offvibra);
}

// `setting` names the flag to flip, so one body serves all three switches: with `offsound` false,
// a press makes it true and the picture changes to off. The flip comes first because
// `DisplaySetting` reads the flag back from the record. Without a record nothing changes, yet the
// button still clicks.
void SettingPopUp::Toggle(bool SaveData::*setting, void (MusicController::*apply)()) {
  if (SaveData* record = Settings()) {
    record->*setting = !(record->*setting);
    DisplaySetting();
    if (MusicController* sound = Sound(); sound && apply)
      (sound->*apply)();
    SaveSettings();
  }
  ClickSound();
}

void SettingPopUp::BtnSound() {
  Toggle(&SaveData::offsound, &MusicController::ChangeSettingSound);
}

void SettingPopUp::BtnMusic() {
  Toggle(&SaveData::offmusic, &MusicController::ChangeSettingMusic);
}

void SettingPopUp::BtnVibra() {
  // Vibration has nothing to pass on to the music controller; `Toggle` skips the call when `apply`
  // is null.
  Toggle(&SaveData::offvibra, nullptr);
}

void SettingPopUp::BtnLineColor() {
  // The choice has to be made before the swatch is redrawn, because `ShowLineColor` passes no
  // index and relies on the palette's current choice.
  LinePalette::Choose(LinePalette::Chosen() + 1);
  ShowLineColor();
  ClickSound();
}

void SettingPopUp::ShowLineColor() {
  // The swatch of the first ink is the colour the scene gives the line, as its sprite has it.
  if (!lineColorImg)
    return;
  // Read once only, while the alpha still holds its -1 marker. The line below overwrites the
  // swatch, so reading it again on a later opening would take a palette ink for the scene's own
  // colour.
  if (sceneInk_.a < 0)
    sceneInk_ = lineColorImg->sprite.fill;
  lineColorImg->sprite.fill = LinePalette::LineColor(sceneInk_);
}

void SettingPopUp::BtnYoutube() {
  // The address is refused with a diagnostic line unless it is a well-formed http(s) one.
  AppInfo::OpenUrl(linkUrl);
  ClickSound();
}

void SettingPopUp::FillLanguageList() {
  // The list is matched by name against the localization's language. If no entry matches,
  // `currentLanguage` keeps its earlier value; if a name is listed twice, the later entry wins.
  const std::string& inEffect = Localization::CurrentLanguage();
  bool listed = false;
  for (size_t i = 0; i < languageName.size(); ++i) {
    // The three lists may differ in length: an entry without an icon or a picture is skipped here,
    // but its name still takes part in the search below.
    if (i < languageIcon.size() && languageIcon[i] && i < laguageS.size())
      languageIcon[i]->sprite = laguageS[i];
    if (languageName[i] == inEffect) {
      currentLanguage = static_cast<int32_t>(i);
      listed = true;
    }
  }
  if (!listed)
    LogError("SettingPopUp on '{}': the language in effect '{}' is not in its list", name(),
             inEffect);
}

void SettingPopUp::ShowLanguagePicture() {
  if (!languageImg || currentLanguage < 0 ||
      static_cast<size_t>(currentLanguage) >= laguageS.size())
    return;
  languageImg->sprite = laguageS[static_cast<size_t>(currentLanguage)];
}

void SettingPopUp::MoveMarker() {
  if (!languageSelect || currentLanguageTemp < 0 ||
      static_cast<size_t>(currentLanguageTemp) >= languageIcon.size())
    return;
  const Ref<Image>& entry = languageIcon[static_cast<size_t>(currentLanguageTemp)];
  if (!entry)
    return;
  // The marker becomes a child of the highlighted entry and is then put at local zero, which is
  // that entry's own origin. The position is set second because it is relative to the new parent.
  languageSelect->transform().SetParent(&entry->transform(), false);
  languageSelect->transform().SetLocalPosition({0, 0, 0});
}

void SettingPopUp::BtnShowMultiLanguage() {
  // The highlight starts again from the language in effect, dropping one left over from a list
  // that was closed without selecting.
  currentLanguageTemp = currentLanguage;
  if (multiLanguagePanel)
    multiLanguagePanel->SetActive(true);
  MoveMarker();
  ClickSound();
}

void SettingPopUp::ClickLanguage(int index) {
  // With five names, 0 to 4 are accepted. A refused index leaves the highlight where it was and
  // makes no click.
  if (index < 0 || static_cast<size_t>(index) >= languageName.size()) {
    LogError("SettingPopUp on '{}': no language entry {}", name(), index);
    return;
  }
  currentLanguageTemp = index;
  MoveMarker();
  ClickSound();
}

void SettingPopUp::SelectLanguageBtn() {
  currentLanguage = currentLanguageTemp;
  ClickSound();
  if (currentLanguage < 0 || static_cast<size_t>(currentLanguage) >= languageName.size())
    return;
  // An unknown name is refused with a diagnostic line and changes nothing else.
  if (!Localization::SetCurrentLanguage(languageName[static_cast<size_t>(currentLanguage)]))
    return;
  // From here on the new language is in effect, so the picture, the level label and the saved
  // settings may follow it.
  ShowLanguagePicture();
  // The label's term was re-translated with the rest; its numbers go back in here.
  if (MenuController::instance)
    MenuController::instance->SetLevelText();
  SaveSettings();
}

void SettingPopUp::BtnCloseMultiLanguage() {
  if (multiLanguagePanel)
    multiLanguagePanel->SetActive(false);
  ClickSound();
}

void SettingPopUp::SaveSettings() {
  // `SelectLanguageBtn` can get here without a controller, unlike `Toggle`, which saves only after
  // finding a record. In that case the settings store is flushed directly, and with neither
  // present nothing is written.
  if (Datacontroller* owner = RecordOwner()) {
    owner->SaveData();
  } else if (SettingsStore* store = SettingsStore::Current()) {
    store->Flush();
  }
}

void SettingPopUp::ClickSound() {
  if (MusicController* sound = Sound())
    sound->SoundClickButton();
}

}  // namespace ink
