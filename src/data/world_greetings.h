#pragma once

#include <set>
#include <string>
#include <string_view>

namespace ink {

class SettingsStore;

/// The announcement of a new world when a player first comes to it. Which worlds were
/// announced is kept in the settings store beside the saved record, so that a loss's replay or
/// a later run does not announce the same world again.
namespace WorldGreetings {

/// The settings-store key: the numbers of the announced worlds as the player sees them (the
/// second world is 2), as a JSON list, e.g. [2,3].
inline constexpr const char* kKey = "WorldsGreeted";

/// The zero-based world that the level at catalogue place `levelIndex` opens: every world's
/// first level but the game's very first, which the tutorial opens; -1 for any other level.
int OpenedAt(int levelIndex);

/// What a stored text of announced worlds gave.
struct Reading {
  /// The zero-based worlds of every entry that read well.
  std::set<int> worlds;
  /// Empty when the text read as it stands; else why it, or some of its entries, did not.
  std::string problem;
};

/// Reads a stored text entry by entry: an entry is kept when it is a whole world number from 1.
/// Empty text and "[]" mean that none was announced.
Reading Read(std::string_view text);
/// The stored text of the zero-based `worlds`.
std::string Text(const std::set<int>& worlds);

/// The zero-based world to announce as the level at `levelIndex` starts, or -1 when it opens
/// no world or its world was announced before. A world returned here is kept as announced in
/// `store` from now on. A damaged stored text costs a diagnostic line and only its bad entries.
int GreetOnce(SettingsStore* store, int levelIndex);

}  // namespace WorldGreetings

}  // namespace ink
