#pragma once

#include <cstdint>
#include <limits>

#include "platform/core/fields.h"

namespace ink {

/// The player's progress and settings, stored as one JSON object under "savedata". The members
/// are written in the order listed here, without white space.
struct SaveData {
  bool offmusic = false;
  bool offsound = false;
  bool offvibra = false;
  /// Set only after enough rewarded videos; no banner, interstitial or app-open ad afterwards.
  bool removeAds = false;
  bool rated = false;
  bool tut1 = false;
  bool tut2 = false;
  bool tut3 = false;
  bool showHintHand = false;
  /// 0-based catalogue index of the level to play; the player sees `currentLevel` + 1.
  int32_t currentLevel = 0;
  /// Runs of the app, counted at the first menu start of each run; 1 marks the first run.
  int32_t session = 0;
  /// Highest unlocked index; equals the catalogue size once every level is won.
  int32_t hightestLevel = 0;
  int32_t countVideoForRemoveAds = 0;

  void Fields(FieldVisitor& v) {
    v.Field("offmusic", offmusic);
    v.Field("offsound", offsound);
    v.Field("offvibra", offvibra);
    v.Field("removeAds", removeAds);
    v.Field("rated", rated);
    v.Field("tut1", tut1);
    v.Field("tut2", tut2);
    v.Field("tut3", tut3);
    v.Field("showHintHand", showHintHand);
    v.Field("currentLevel", currentLevel);
    v.Field("session", session);
    v.Field("hightestLevel", hightestLevel);
    v.Field("countVideoForRemoveAds", countVideoForRemoveAds);
  }

  bool operator==(const SaveData&) const = default;
};

/// Adds one to a counter of the record; a counter at the top of its range stays there instead of
/// wrapping round to a negative count.
inline void RaiseCounter(int32_t& counter) {
  if (counter < std::numeric_limits<int32_t>::max())
    ++counter;
}

}  // namespace ink
