#pragma once

#include <memory>
#include <string>

#include "data/more_game.h"
#include "data/save_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/net/web.h"

namespace ink {

/// The one long-lived owner of the player's data, on an object of the first scene that
/// survives every scene load. It loads the saved record and the click record at creation,
/// sends the catalogue and cross-promotion requests at scene start, writes both records in the
/// frame they change and when the app loses focus, and gates interstitials.
class Datacontroller : public Component {
  INK_COMPONENT(Datacontroller)
 public:
  /// Keeps the game's diagnostic log on; off suppresses every line.
  bool debug = false;
  /// Capture mode: the play scene hides its listed interface graphics.
  bool anUI = false;
  /// No-ads mode: no banner, no interstitial; hints and skips need no video.
  bool anAds = false;
  /// The saved record, loaded at creation.
  ink::SaveData saveData;
  /// The single live controller; a later copy destroys itself at creation.
  static Ref<Datacontroller> instance;
  /// The saved record of the live controller; null before the first scene made one.
  static ink::SaveData* Record();
  /// Address of the level catalogue on the server; empty uses the built-in catalogue.
  std::string urlLevelAndroid;
  /// The cross-promotion click record.
  SaveMoreGame saveMoreGame;
  /// Address of the cross-promotion list on the server.
  std::string urlAdroid;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnApplicationFocus(bool focus) override;

  /// Reads both records from the settings store and starts the interstitial interval.
  void LoadAllData();
  /// Starts from a default saved record, then reads `text` onto it.
  void LoadData(const std::string& text);
  /// Maps a stored text onto the saved record member by member; empty text, "[]" and unreadable
  /// text keep it. A text that was not read as it stands is kept aside.
  void ReadPlayer(const std::string& text);
  /// Reads a stored click record; empty text, "[]" and unreadable text keep the current one.
  void ReadSaveMoreGame(const std::string& text);
  /// Serialises both records for storage.
  void SetSaveTemp();
  /// Writes both records to the settings store and flushes it to disk.
  void SaveData();
  /// Removes advertising for good (stored at the end of the frame).
  void RemoveAdsFunc();
  /// The interstitial pacing gate: offers an interstitial, and reports the opportunity, when
  /// more than `timeDelayShowAds` seconds have passed since the interval began.
  void ShowInter();

  /// Sends the catalogue request, waits for it, and applies the answer or the built-in text.
  static Routine WaitForRequestLevel(std::shared_ptr<WebRequest> request);
  /// Sends the cross-promotion list request and logs its answer.
  static Routine WaitForRequest(std::shared_ptr<WebRequest> request);

 private:
  void HideRemoveAdsButtonsOfMenu();
  /// Keeps a stored text of the saved record that was not read as it stands under a key of its
  /// own, beside the few kept before it.
  void KeepUnreadableRecord(const std::string& text);

  std::string urlMoreGame;
  std::string urlLevel;
  std::string strDataLoadPref;
  std::string tempsaveData;
  std::string tempsaveMoreGame;

  /// The records as the settings store holds them, to write a change in the frame it is made.
  ink::SaveData storedData;
  SaveMoreGame storedMoreGame;
  /// False while the store holds something else than `storedData` (a record mended on reading).
  bool storedInSync = false;
  /// The highest level ever stored, which a shorter catalogue of one run must not lower.
  int32_t earnedHightestLevel = 0;
};

}  // namespace ink
