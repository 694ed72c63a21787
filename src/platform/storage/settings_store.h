#pragma once

// storage: the SQLite settings store and JSON-lines event files in the user data folder. Uses
// base, core and content.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace ink {

/// The player's settings: string keys to string values, kept in `settings.db` (a SQLite file
/// with one table `kv(key, value)`, so support can read it with the sqlite3 shell).
///
/// Sets are held in memory until Flush, which writes them in one transaction; reads see them
/// at once. A settings file that is damaged, not a database, a database without the table the
/// store needs, or not a file at all is moved aside and replaced by a fresh one, and a folder that
/// cannot be used leaves a store that lives in memory only: the game always gets a working store.
/// Used from the game thread only.
class SettingsStore {
 public:
  /// `$XDG_DATA_HOME/inkguard`, or `$HOME/.local/share/inkguard` when XDG_DATA_HOME is unset,
  /// empty or not absolute.
  static std::filesystem::path DefaultDataDir();

  /// Opens (creating when missing) `dataDir` and the settings file in it.
  explicit SettingsStore(std::filesystem::path dataDir);
  /// Flushes what is still pending.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The value of `key`; a key that was never set reads as empty.
  std::string GetString(const std::string& key) const;
  bool HasKey(const std::string& key) const;
  /// Every key that begins with `prefix`, in byte order.
  std::vector<std::string> KeysWithPrefix(const std::string& prefix) const;
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  /// Commits every pending change. True once they are durable (they survive the process being
  /// killed); false when the write failed, the changes then stay pending, or when the store lives
  /// in memory only.
  bool Flush();

  /// Runs `persist` after every flush that wrote changes, for a platform whose files are not
  /// durable by themselves (a web page's live in memory until it writes them to the browser's
  /// storage). Kept for the whole process.
  static void SetAfterFlush(std::function<void()> persist);

  /// False when the settings file could not be used and the store lives in memory only.
  bool IsPersistent() const { return db_ != nullptr; }
  const std::filesystem::path& filePath() const { return file_; }

  /// The store the game uses, set at boot; null before that and after each run-state reset.
  static SettingsStore* Current();
  static void SetCurrent(SettingsStore* store);
  /// The user data folder of this run: the folder of the current store, or DefaultDataDir()
  /// when no store is set.
  static std::filesystem::path CurrentDataDir();

 private:
  enum class OpenResult { kOk, kDamaged, kFailed };

  OpenResult OpenFile(std::string& error);
  void CloseFile();
  bool MoveDamagedFileAside(std::filesystem::path& aside, std::string& error);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, std::string> values_;
  /// Changes not flushed yet; an empty optional is a deletion.
  std::map<std::string, std::optional<std::string>> pending_;
};

}  // namespace ink
