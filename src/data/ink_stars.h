#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/stored_reading.h"

namespace ink {

/// The most stars a level gives; every win earns at least one.
constexpr int32_t kMostStars = 3;

/// The settings-store key of the stars record, beside the saved record and apart from it.
constexpr const char* kStarsKey = "inkstars";

/// A level's ink bounds, in world units of line drawn in one attempt.
struct StarBounds {
  /// Up to this much ink earns three stars.
  float threeStarInk = 0;
  /// Up to this much ink earns two stars; more earns one.
  float twoStarInk = 0;

  /// Both bounds are set and in order, so that thrift can be measured at all.
  bool Authored() const { return threeStarInk > 0 && twoStarInk >= threeStarInk; }
};

/// The bounds a level gets when its author set none, from the length of its hint path: the
/// drawn line is the pointer's trail, which cuts a sharp corner and slides round what it meets, so
/// even the hint itself drawn as it stands takes a little more or less than the path; three
/// stars leave room for that and for a steady hand, two for a line twice the hint's length.
/// Both are rounded up to a tenth of a unit, as an author would write them.
StarBounds BoundsForHintLength(float hintLength);

/// The stars a win with `ink` of line earns. A bound is inclusive: ink exactly at it earns its
/// stars. A level whose bounds are not authored cannot tell thrift from waste and gives three.
int32_t StarsForInk(float ink, const StarBounds& bounds);

/// The best stars of every won level, keyed by the level's number as the player sees it (the
/// first is 1). Stored as one JSON object of those numbers, e.g. {"1":3,"4":2}.
struct StarsRecord {
  std::map<int32_t, int32_t> best;

  /// The stars kept for level `level`; 0 while it was never won.
  int32_t Best(int32_t level) const;
  /// Keeps `stars` for `level` when they beat what is kept; true when they did.
  bool Earn(int32_t level, int32_t stars);
  /// The stars of every level together, as the menu shows them.
  int32_t Total() const;
  std::string ToText() const;

  bool operator==(const StarsRecord&) const = default;
};

/// What a stored stars text gave; a problem line stands for an entry that was dropped.
struct StarsReading : StoredReading {
  /// Every entry that read well.
  StarsRecord record;
};

/// Reads a stored stars text entry by entry, so that one bad entry costs only itself: an entry
/// is kept when its key is a level number from 1 and its value a whole number of stars from 1
/// to `kMostStars`. Empty text and "[]" mean that nothing is stored.
StarsReading ReadStarsRecord(std::string_view text);

}  // namespace ink
