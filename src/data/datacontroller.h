#pragma once

#include <memory>
#include <string>

#include "data/ink_stars.h"
#include "data/more_game.h"
#include "data/save_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/net/web.h"
#include "platform/render/render.h"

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
  /// The rotation list: its first entry is shown on the cross-promotion tile, and a pick
  /// removes it.
  GetMoreGame moreGameLst;
  /// The games the cross-promotion panel shows; never shortened.
  GetMoreGame moreGameLstToComingSoon;
  /// The display lists of this run have been built; false again at each run.
  static bool calculate;
  /// The cross-promotion click record.
  SaveMoreGame saveMoreGame;
  /// The best stars of every won level, stored under their own key.
  StarsRecord stars;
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
  /// An unreadable text is kept aside.
  void ReadSaveMoreGame(const std::string& text);
  void LoadSaveMoreGame(const std::string& text) { ReadSaveMoreGame(text); }
  /// Reads a stored stars text; every entry that reads is kept, and a damaged text is kept
  /// aside.
  void ReadStars(const std::string& text);
  /// Builds the rotation and panel lists from the entries whose icons have arrived; only the
  /// first call of a run does anything.
  void CalculateListMoreGameBegin();
  /// Starts downloading the icon of entry `i` of the received list from `url`.
  void SetImage(const std::string& url, int32_t i);
  /// A test aid: three sample entries in place of the received list, their text in the log.
  void CreateTestMoreGame();
  /// The cross-promotion list as received; empty until an answer was read.
  const GetMoreGame& ReceivedMoreGame() const { return getMoreGame; }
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
  /// Waits for the cross-promotion list, reads it and starts all its icon downloads at once.
  Routine WaitForRequest(std::shared_ptr<WebRequest> request);
  /// Downloads one icon into entry `i` of the received list.
  Routine DownloadImage(std::string url, int32_t i);

 private:
  void HideRemoveAdsButtonsOfMenu();
  /// Keeps a stored text that was not read as it stands under a key of its own made from
  /// `prefix`, beside the few kept before it.
  void KeepUnreadableRecord(const std::string& text, const char* prefix, const char* what);

  std::string urlMoreGame;
  GetMoreGame getMoreGame;
  std::shared_ptr<Texture> texture;
  std::string urlLevel;
  std::string strDataLoadPref;
  std::string tempsaveData;
  std::string tempsaveMoreGame;

  /// The records as the settings store holds them, to write a change in the frame it is made.
  ink::SaveData storedData;
  SaveMoreGame storedMoreGame;
  StarsRecord storedStars;
  /// False while the store holds something else than `storedData` (a record mended on reading).
  bool storedInSync = false;
  /// The highest level ever stored, which a shorter catalogue of one run must not lower.
  int32_t earnedHightestLevel = 0;
};

}  // namespace ink
