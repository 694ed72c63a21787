#pragma once

#include <optional>
#include <string>

#include "data/create_level.h"
#include "platform/content/json.h"
#include "platform/core/time.h"

namespace ink {

/// The session parameters: values shared by the whole game for one run of the app. They
/// survive scene loads, are never stored, and start from the values below at every run.
class DataParam {
 public:
  DataParam() = delete;

  /// The loading screen's one-time start-up actions have run.
  static bool opengamebegin;
  /// While true, a finished stroke does not release the level.
  static bool canNotDraw;
  /// The finish-to-win sound has started in this level.
  static bool playSoundWin;
  /// Settings keys of the click record and of the saved record.
  static constexpr const char* SAVEMOREGAME = "savemoregame";
  static constexpr const char* SAVEDATA = "savedata";
  /// Start of the current interstitial interval, and the latest interstitial opportunity, on
  /// the steady clock so that a change of the device's clock neither stops nor hurries them.
  static DateTime beginShowInter;
  static DateTime lastShowInter;
  static int32_t countShowInter;
  static int32_t countShowVideo;
  /// Level number (`currentLevel` + 1) of the latest hint or skip.
  static int32_t levelHintOrSkip;
  static int32_t countHint;
  /// Seconds left on the current level's countdown.
  static int32_t countTimeResult;
  /// Losses in a row.
  static int32_t countLoseLevel;
  /// The score on the result panel; it has no lower limit.
  static int32_t IQ;
  /// Minimum seconds between two interstitials.
  static float timeDelayShowAds;
  /// Screens warn whenever the device is offline.
  static bool warningInternetRunTime;
  /// The loss plays the level's second lose sound.
  static bool playSoundEmojiForLose;
  /// The level catalogue; its entry count is the number of levels.
  static CreateLevel createLevel;
  /// The number of levels in the catalogue.
  static int32_t CatalogueSize() { return static_cast<int32_t>(createLevel.info.size()); }
  /// The catalogue text received from the server; empty when the request failed.
  static std::string wwwLevel;
  /// The catalogue is ready, from the server or from the built-in text.
  static bool loadDoneLevel;

  /// Applies `wwwLevel` as the catalogue, or the built-in one when it is empty, not JSON, or
  /// not a catalogue with at least one level.
  static void LoadInfoLevel();
  /// Applies the built-in catalogue "TextAsset/LevelAndroid", versioned "ver" + app version.
  static void ReadFromLocal();

  /// The received catalogue text was not JSON (stays set for the run).
  static bool jsonErrorSeen() { return jsonError; }

 private:
  /// Puts every value back to its start-of-run value (registered as a run-state reset).
  static void Reset();
  static const bool resetRegistered;
  static std::string path;
  static std::optional<std::string> textAsset;
  static Json json;
  static bool jsonError;
};

}  // namespace ink
