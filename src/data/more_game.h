#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"

namespace ink {

class Texture;

/// One promoted game of the cross-promotion list.
struct InfoMoreGame {
  /// Identifier of the entry, recorded in the click record when the player opens the game.
  int32_t index = 0;
  std::string nameGame;
  /// The game's store page.
  std::string link;
  std::string linkIcon;
  /// The promoted app's package identifier; the running app itself is never promoted.
  std::string packageName;
  /// The downloaded icon; it is not part of the server's text.
  std::shared_ptr<Texture> myTexture;

  void Fields(FieldVisitor& v) {
    v.Field("index", index);
    v.Field("nameGame", nameGame);
    v.Field("link", link);
    v.Field("linkIcon", linkIcon);
    v.Field("packageName", packageName);
  }
};

/// A list of promoted games. The received list and the two display lists built from it share
/// their entries, so an icon that arrives is seen through all of them.
struct GetMoreGame {
  std::vector<std::shared_ptr<InfoMoreGame>> infoMoreGame;

  /// Reads the server's text; false, with `why`, when it is not such a list.
  static bool FromText(std::string_view text, GetMoreGame& out, std::string* why);
  /// The list as the server writes it.
  std::string ToText() const;
};

/// The cross-promotion click record, stored under "savemoregame": the `index` of every promoted
/// game the player opened from the tile, in click order.
struct SaveMoreGame {
  std::vector<int32_t> indexClicked;

  void Fields(FieldVisitor& v) { v.Field("indexClicked", indexClicked); }

  bool operator==(const SaveMoreGame&) const = default;
};

}  // namespace ink
