#include "platform/storage/settings_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/base/log.h"
#include "platform/base/run_state.h"

namespace ink {

namespace {

namespace fs = std::filesystem;

SettingsStore* current_store = nullptr;
INK_RUN_STATE_RESET([] { current_store = nullptr; });
// Not reset with the run state: it belongs to the platform the process runs on.
std::function<void()> after_flush;

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

int Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  return rc;
}

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Texts go in and come out with their byte length, so one holding a NUL byte comes back whole.
int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text)
    return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

constexpr const char* kUpsert =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

fs::path HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home)
    return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return entry->pw_dir;
  // Settings kept until the next reboot are better than none.
  std::error_code ec;
  return fs::temp_directory_path(ec);
}

// Moves `from` to `to`; when it cannot be moved it is deleted instead, because a journal left
// next to the fresh settings file would be replayed into it.
bool MoveOrRemove(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec)))
    return true;
  fs::rename(from, to, ec);
  if (!ec)
    return true;
  std::error_code remove_ec;
  if (fs::remove(from, remove_ec))
    return true;
  error = from.string() + ": " + ec.message();
  return false;
}

}  // namespace

fs::path SettingsStore::DefaultDataDir() {
  // Relative values are invalid for XDG variables and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "inkguard";
  return HomeDir() / ".local" / "share" / "inkguard";
}

SettingsStore::SettingsStore(fs::path dataDir) : file_(dataDir / "settings.db") {
  std::error_code ec;
  if (!dataDir.empty())
    fs::create_directories(dataDir, ec);
  if (ec) {
    LogError("settings: cannot create the folder {} ({}); settings will not be saved",
             dataDir.string(), ec.message());
    return;
  }

  std::string error;
  OpenResult result = OpenFile(error);
  if (result == OpenResult::kDamaged) {
    // Closing would fold the journal into the damaged file or delete it; support wants both as
    // they were.
    if (db_)
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseFile();
    fs::path aside;
    std::string move_error;
    if (!MoveDamagedFileAside(aside, move_error)) {
      LogError(
          "settings: {} is damaged ({}) and could not be moved aside ({}); settings will not be "
          "saved",
          file_.string(), error, move_error);
      return;
    }
    LogError("settings: {} is damaged ({}); moved it to {} and started with fresh settings",
             file_.string(), error, aside.string());
    result = OpenFile(error);
  }
  if (result != OpenResult::kOk) {
    CloseFile();
    LogError("settings: cannot open {} ({}); settings will not be saved", file_.string(), error);
  }
}

SettingsStore::~SettingsStore() {
  if (!pending_.empty())
    Flush();
  CloseFile();
  if (current_store == this)
    current_store = nullptr;
}

SettingsStore::OpenResult SettingsStore::OpenFile(std::string& error) {
  values_.clear();
  auto fail = [&](int rc) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsDamage(rc) ? OpenResult::kDamaged : OpenResult::kFailed;
  };

  std::error_code ec;
  if (fs::file_status st = fs::status(file_, ec); fs::exists(st) && !fs::is_regular_file(st)) {
    error = "it is not a file";
    return OpenResult::kDamaged;
  }

  int rc =
      sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK)
    return fail(rc);
  // A support session reading the file in the sqlite3 shell must not make a save fail.
  sqlite3_busy_timeout(db_, 2000);

  // A table kv of another shape (other columns, no unique key, a view) leaves the file readable
  // but every read or save of the game failing: it is not the game's settings file. Checked
  // before anything below changes the file, so that it is set aside as it was.
  Statement table;
  if ((rc = Prepare(db_, "SELECT 1 FROM sqlite_master WHERE name = 'kv'", table)) != SQLITE_OK)
    return fail(rc);
  if ((rc = sqlite3_step(table.get())) == SQLITE_ROW) {
    Statement select, upsert;
    if (Prepare(db_, kUpsert, upsert) != SQLITE_OK ||
        Prepare(db_, "SELECT key, value FROM kv", select) != SQLITE_OK) {
      error = std::string("its table kv cannot be used: ") + sqlite3_errmsg(db_);
      return OpenResult::kDamaged;
    }
  } else if (rc != SQLITE_DONE) {
    return fail(rc);
  }
  table.reset();
  // WAL with a sync on every commit: a flushed change survives the process being killed.
  if ((rc = Exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK)
    return fail(rc);
  if ((rc = Exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK)
    return fail(rc);

  // Damage inside the file (a truncated copy, a bad sector) only shows when its pages are read.
  Statement check;
  if ((rc = Prepare(db_, "PRAGMA quick_check", check)) != SQLITE_OK)
    return fail(rc);
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW)
    return fail(rc);
  if (std::string verdict = ColumnText(check.get(), 0); verdict != "ok") {
    // The report spans several lines; the diagnostic must stay one.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    error = verdict;
    return OpenResult::kDamaged;
  }
  check.reset();

  rc = Exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  if (rc != SQLITE_OK)
    return fail(rc);

  Statement select;
  if ((rc = Prepare(db_, "SELECT key, value FROM kv", select)) != SQLITE_OK)
    return fail(rc);
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
    values_[ColumnText(select.get(), 0)] = ColumnText(select.get(), 1);
  if (rc != SQLITE_DONE)
    return fail(rc);
  return OpenResult::kOk;
}

void SettingsStore::CloseFile() {
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SettingsStore::MoveDamagedFileAside(fs::path& aside, std::string& error) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  const std::string base = file_.string() + ".corrupt-" + std::to_string(seconds);
  aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
    aside = base + "-" + std::to_string(n);

  fs::rename(file_, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // The journal files keep their names relative to the moved file, so the sqlite3 shell still
  // opens the set aside copy with its last commits.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!MoveOrRemove(file_.string() + suffix, aside.string() + suffix, error))
      return false;
  }
  return true;
}

std::string SettingsStore::GetString(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

bool SettingsStore::HasKey(const std::string& key) const {
  return values_.contains(key);
}

std::vector<std::string> SettingsStore::KeysWithPrefix(const std::string& prefix) const {
  std::vector<std::string> keys;
  for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix);
       ++it)
    keys.push_back(it->first);
  return keys;
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  if (db_)
    pending_[key] = value;
}

void SettingsStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (db_)
    pending_[key] = std::nullopt;
}

bool SettingsStore::Flush() {
  if (!db_)
    return false;
  if (pending_.empty())
    return true;

  Statement upsert, erase;
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK)
    rc = Prepare(db_, kUpsert, upsert);
  if (rc == SQLITE_OK)
    rc = Prepare(db_, "DELETE FROM kv WHERE key = ?1", erase);
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
    const auto& [key, value] = *it;
    sqlite3_stmt* statement = value ? upsert.get() : erase.get();
    sqlite3_reset(statement);
    rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK && value)
      rc = BindText(statement, 2, *value);
    if (rc == SQLITE_OK)
      rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE)
      rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) {
    upsert.reset();
    erase.reset();
    rc = Exec(db_, "COMMIT");
  }
  if (rc == SQLITE_OK) {
    pending_.clear();
    if (after_flush)
      after_flush();
    return true;
  }

  // Read before the statements are finalised, which would overwrite it.
  LogError("settings: could not save {} ({})", file_.string(), sqlite3_errmsg(db_));
  upsert.reset();
  erase.reset();
  if (!sqlite3_get_autocommit(db_))
    Exec(db_, "ROLLBACK");
  return false;
}

void SettingsStore::SetAfterFlush(std::function<void()> persist) {
  after_flush = std::move(persist);
}

SettingsStore* SettingsStore::Current() {
  return current_store;
}

void SettingsStore::SetCurrent(SettingsStore* store) {
  current_store = store;
}

fs::path SettingsStore::CurrentDataDir() {
  return current_store ? current_store->file_.parent_path() : DefaultDataDir();
}

}  // namespace ink
