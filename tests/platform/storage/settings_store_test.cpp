/*
 * Checks a store of keys and values kept in an SQLite file, mostly by writing through one instance
 * and reading through a later one, inside a new temporary folder for each test. Tables of cases
 * prepare damaged or foreign files, which the store must move aside and replace, and a folder it
 * cannot create, where it must carry on in memory. One test kills a child process to show that
 * flushed values are already on disk. The last ones cover the default folder and the current-store
 * pointer, which are shared by the whole process, so they restore or clear what they change.
 */
#include "platform/storage/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/run_state.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// Binary mode and truncation make the file hold exactly these bytes, whatever was there before.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A folder reads as nothing, like a missing file.
std::string ReadFile(const fs::path& path) {
  if (!fs::is_regular_file(path))
    return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks at the top level of the folder only. The order of the result is unspecified, so callers
// search it or sort it.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(prefix))
      found.push_back(entry.path());
  return found;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable buffer; afterwards the string
    // holds the real path.
    std::string pattern = (fs::temp_directory_path() / "inkguard-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Not created yet: the store has to make it.
    dir_ = root_ / "data";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path dir_;
};

// Each block closes its store before the next one opens the folder, so the values read back come
// from the file. The second round covers overwriting a saved value and deleting a saved key.
TEST_F(SettingsStoreTest, FlushedChangesSurviveReopening) {
  {
    SettingsStore store(dir_);
    EXPECT_TRUE(fs::is_directory(dir_));
    EXPECT_TRUE(store.IsPersistent());
    store.SetString("volume", "0.8");
    store.SetString("name", "ada");
    EXPECT_TRUE(store.Flush());
  }
  {
    SettingsStore store(dir_);
    EXPECT_EQ(store.GetString("volume"), "0.8");
    EXPECT_EQ(store.GetString("name"), "ada");
    store.SetString("volume", "0.5");
    store.DeleteKey("name");
    EXPECT_TRUE(store.Flush());
  }
  SettingsStore store(dir_);
  EXPECT_EQ(store.GetString("volume"), "0.5");
  EXPECT_FALSE(store.HasKey("name"));
}

TEST_F(SettingsStoreTest, ReadsSeeChangesBeforeFlush) {
  Log::Capture cap;
  SettingsStore store(dir_);
  // GetString gives an empty text both for a missing key and for a stored empty one; HasKey is
  // what tells them apart.
  EXPECT_FALSE(store.HasKey("never-set"));
  EXPECT_EQ(store.GetString("never-set"), "");

  store.SetString("music", "on");
  store.SetString("music", "off");
  EXPECT_EQ(store.GetString("music"), "off");

  store.SetString("empty", "");
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty"), "");

  store.DeleteKey("music");
  EXPECT_FALSE(store.HasKey("music"));
  EXPECT_EQ(store.GetString("music"), "");
  EXPECT_TRUE(cap.lines().empty());
}

// There is no Flush here: the destructor has to write what is pending.
TEST_F(SettingsStoreTest, ClosingSavesPendingChanges) {
  {
    SettingsStore store(dir_);
    store.SetString("language", "fr");
  }
  SettingsStore store(dir_);
  EXPECT_EQ(store.GetString("language"), "fr");
}

TEST_F(SettingsStoreTest, UnusualTextsRoundTripExactly) {
  // Each text serves once as a value and once as a key, so quoting, NUL bytes and length matter on
  // both sides. The explicit length 10 keeps the NUL and the six letters after it, where a plain
  // literal would stop at three.
  const std::vector<std::string> texts = {
      "It's \"quoted\"",
      "'); DROP TABLE kv;--",
      "x' OR '1'='1",
      "\"; DELETE FROM kv; --",
      "インク ✒️ naïve café",
      std::string("nul\0inside", 10),
      "line one\nline two\ttab",
      "",
      std::string(100000, 'z'),
  };
  {
    SettingsStore store(dir_);
    for (size_t i = 0; i < texts.size(); ++i) {
      store.SetString("value-" + std::to_string(i), texts[i]);
      store.SetString(texts[i], "key-" + std::to_string(i));
    }
    ASSERT_TRUE(store.Flush());

    // The file stays readable from outside while the game runs.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir_ / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // Nine texts stored both ways give 18 rows; fewer would mean that two keys were merged, for
    // example by cutting one at its NUL.
    EXPECT_EQ(sqlite3_column_int(count, 0), static_cast<int>(2 * texts.size()));
    sqlite3_finalize(count);
    sqlite3_close(db);
  }
  SettingsStore store(dir_);
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(store.GetString("value-" + std::to_string(i)), texts[i]);
    EXPECT_EQ(store.GetString(texts[i]), "key-" + std::to_string(i));
  }
}

// The damage function gets an existing, empty folder and leaves a bad settings.db in it, with or
// without companion files.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path& dir)> damage;
};

// The fixed seed gives the same bytes in every run, so a failing case can be repeated.
std::string PseudoRandomBytes(size_t count) {
  std::minstd_rand gen(7);
  std::string bytes(count, '\0');
  for (char& c : bytes)
    c = static_cast<char>(gen() & 0xff);
  return bytes;
}

// Writes 300 values of 200 bytes, about 60,000 bytes, so the file spans many pages and losing half
// of it cuts into real data. The store closes on return, which leaves the file free to be altered.
void WriteRealDatabase(const fs::path& dir) {
  SettingsStore store(dir);
  for (int i = 0; i < 300; ++i)
    store.SetString("key-" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  ASSERT_TRUE(store.Flush());
}

// The table itself still reads; only lookups by key, as every save does, would fail.
void DamageKeyIndex(const fs::path& dir) {
  WriteRealDatabase(dir);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  // Asks SQLite itself where the index of the key column starts and how large a page is, so the
  // damage doesn't depend on a fixed file layout.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                               "FROM sqlite_master WHERE type = 'index' AND tbl_name = 'kv'",
                               -1, &query, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  const int64_t root = sqlite3_column_int64(query, 0);
  const int64_t page_size = sqlite3_column_int64(query, 1);
  sqlite3_finalize(query);
  sqlite3_close(db);

  std::fstream file(dir / "settings.db", std::ios::in | std::ios::out | std::ios::binary);
  // SQLite numbers pages from 1. With pages of 4096 bytes and root page 3, the write starts at
  // byte 8192 and covers exactly that page, leaving the table's own pages intact.
  file.seekp((root - 1) * page_size);
  file << PseudoRandomBytes(static_cast<size_t>(page_size));
}

// Builds a valid database without going through the store, for schemas the store would not create
// itself.
void WriteDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

const DamageCase kDamageCases[] = {
    {"garbage bytes",
     [](const fs::path& dir) { WriteFile(dir / "settings.db", PseudoRandomBytes(8192)); }},
    {"garbage with a journal",
     [](const fs::path& dir) {
       WriteFile(dir / "settings.db", PseudoRandomBytes(4096));
       // The journal has to move together with its database: left behind, it would sit beside the
       // new file under the name SQLite looks for.
       WriteFile(dir / "settings.db-wal", PseudoRandomBytes(4096));
     }},
    {"plain text",
     [](const fs::path& dir) { WriteFile(dir / "settings.db", "volume=0.8\nname=ada\n"); }},
    {"truncated database",
     [](const fs::path& dir) {
       WriteRealDatabase(dir);
       fs::resize_file(dir / "settings.db", fs::file_size(dir / "settings.db") / 2);
     }},
    {"damaged key index", DamageKeyIndex},
    {"database cut inside its header",
     [](const fs::path& dir) {
       WriteRealDatabase(dir);
       // An SQLite header takes 100 bytes, so 60 leave it incomplete.
       fs::resize_file(dir / "settings.db", 60);
     }},
    // Files that open but that the store could neither read nor save to.
    {"a folder in its place",
     [](const fs::path& dir) {
       // The nested file shows later that the folder was moved with its contents and not emptied.
       fs::create_directories(dir / "settings.db" / "inside");
       WriteFile(dir / "settings.db" / "inside" / "note", "kept");
     }},
    {"a table kv with other columns",
     [](const fs::path& dir) {
       WriteDatabase(dir / "settings.db",
                     "CREATE TABLE kv(name TEXT, data TEXT); INSERT INTO kv VALUES('a', 'b')");
     }},
    {"a table kv without a unique key",
     [](const fs::path& dir) {
       // The column names are the expected ones here; only the missing unique constraint on the
       // key sets this table apart.
       WriteDatabase(dir / "settings.db",
                     "CREATE TABLE kv(key TEXT, value TEXT); INSERT INTO kv VALUES('a', 'b')");
     }},
};

// Runs each case from an empty folder: damage the file, open a store on it, save through it, then
// compare what was moved aside with a copy read beforehand. A last open must find a healthy file.
TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndReplaced) {
  for (const auto& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.damage(dir_);
    const fs::path file = dir_ / "settings.db";
    // Taken before the store opens, since the path holds a different file afterwards. A folder
    // reads as empty here, which is why its contents get a check of their own below.
    const std::string damaged = ReadFile(file);
    const std::optional<std::string> damaged_wal =
        fs::exists(dir_ / "settings.db-wal") ? std::optional(ReadFile(dir_ / "settings.db-wal"))
                                             : std::nullopt;

    {
      Log::Capture cap;
      SettingsStore store(dir_);
      // One line per repair, without line breaks and naming the file, so the log stays readable
      // even when the file held garbage.
      ASSERT_EQ(cap.lines().size(), 1u);
      EXPECT_TRUE(cap.Contains(file.string()));
      EXPECT_EQ(cap.lines()[0].find('\n'), std::string::npos);
      EXPECT_TRUE(store.IsPersistent());
      // The real databases contained this key; the replacement starts empty, with nothing
      // salvaged.
      EXPECT_FALSE(store.HasKey("key-1"));
      store.SetString("after", "repair");
      EXPECT_TRUE(store.Flush());
    }

    auto aside = FilesStartingWith(dir_, "settings.db.corrupt-");
    // Companion files share the prefix, so the main copy is the one without their endings.
    auto main_aside = std::find_if(aside.begin(), aside.end(), [](const fs::path& p) {
      return !p.string().ends_with("-wal") && !p.string().ends_with("-shm");
    });
    ASSERT_NE(main_aside, aside.end());
    // Compared inside EXPECT_TRUE so that a failure doesn't print kilobytes of binary data.
    EXPECT_TRUE(ReadFile(*main_aside) == damaged);
    if (fs::is_directory(*main_aside)) {
      EXPECT_EQ(ReadFile(*main_aside / "inside" / "note"), "kept");
    }
    if (damaged_wal) {
      EXPECT_TRUE(ReadFile(main_aside->string() + "-wal") == *damaged_wal);
    }

    // A silent second open shows that the replacement itself isn't taken for damaged.
    Log::Capture cap;
    SettingsStore reopened(dir_);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(reopened.GetString("after"), "repair");
  }
}

TEST_F(SettingsStoreTest, DamageTwiceInOneSecondKeepsBothCopies) {
  // Each round plants a bad file and opens a store, which closes at the end of the round. The two
  // repairs follow so closely that a name built from the time in seconds alone could repeat and
  // overwrite the first copy.
  for (const char* text : {"first bad file", "second bad file"}) {
    fs::create_directories(dir_);
    WriteFile(dir_ / "settings.db", text);
    SettingsStore store(dir_);
  }
  std::vector<std::string> kept;
  for (const auto& p : FilesStartingWith(dir_, "settings.db.corrupt-"))
    if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm"))
      kept.push_back(ReadFile(p));
  // Folder order is unspecified, so the contents are sorted before comparing.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file"}));
}

// Prepare sets up the obstacle below the root and returns the folder to hand to the store.
struct UnusableCase {
  const char* name;
  std::function<fs::path(const fs::path& root)> prepare;
};

const UnusableCase kUnusableCases[] = {
    {"folder below a regular file",
     [](const fs::path& root) {
       // A path that runs through a regular file can't be created even by a privileged user, so
       // the case holds where one based on permissions would not.
       WriteFile(root / "plain-file", "x");
       return root / "plain-file" / "inkguard";
     }},
};

TEST_F(SettingsStoreTest, UnusableFolderFallsBackToMemory) {
  for (const auto& c : kUnusableCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path dir = c.prepare(root_);

    Log::Capture cap;
    SettingsStore store(dir);
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_FALSE(store.IsPersistent());
    store.SetString("volume", "0.3");
    EXPECT_EQ(store.GetString("volume"), "0.3");
    // Flush reports failure although reads and writes work in memory: the caller must learn that
    // nothing was saved.
    EXPECT_FALSE(store.Flush());
    // An unusable folder is no damaged file, so nothing may be renamed.
    EXPECT_TRUE(FilesStartingWith(root_, "settings.db.corrupt-").empty());
  }
}

// Nothing is flushed, so the list has to include pending changes and leave out the deleted key.
// The dot is part of the prefix, which excludes "saved" and "savee"; "saved.a" comes before
// "saved.a.2" because it is the beginning of it.
TEST_F(SettingsStoreTest, KeysWithPrefixListsThemInByteOrder) {
  SettingsStore store(dir_);
  for (const char* key : {"saved.b", "saved", "saved.a", "savee", "other", "saved.a.2"})
    store.SetString(key, "x");
  store.DeleteKey("saved.b");
  EXPECT_EQ(store.KeysWithPrefix("saved."), (std::vector<std::string>{"saved.a", "saved.a.2"}));
  EXPECT_TRUE(store.KeysWithPrefix("none").empty());
}

TEST_F(SettingsStoreTest, FlushedValueSurvivesKill) {
  // The child opens the store itself, so no database connection is carried across the fork.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    SettingsStore store(dir_);
    store.SetString("checkpoint", "level-6");
    // _exit skips the test framework's exit work in the child. Code 1 means a failed flush, 2 that
    // the process outlived the signal.
    if (!store.Flush())
      _exit(1);
    store.SetString("checkpoint", "level-7");
    if (!store.Flush())
      _exit(1);
    // Leaves a change pending at the moment of the kill. SIGKILL can't be caught, so no destructor
    // gets to save or close anything.
    store.SetString("unsaved", "x");
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A normal exit would have closed the store properly and proved nothing, so the parent insists
  // on death by this signal.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  Log::Capture cap;
  SettingsStore store(dir_);
  // Files left by the killed process must not be mistaken for damage.
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.GetString("checkpoint"), "level-7");
}

// Sets one environment variable, or removes it when the value is null, until the end of the scope.
// The name is kept as a pointer and must outlive the object; the old value is copied, because
// changing the environment can invalidate what getenv returned.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsStoreDataDir, FollowsXdgDataHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  // Only an absolute path in XDG_DATA_HOME counts. Unset, empty and relative values all fall back
  // to .local/share under HOME.
  const Case cases[] = {
      {"/srv/xdg", "/srv/xdg/inkguard"},
      {nullptr, "/home/ada/.local/share/inkguard"},
      {"", "/home/ada/.local/share/inkguard"},
      {"relative/data", "/home/ada/.local/share/inkguard"},
  };
  ScopedEnv home("HOME", "/home/ada");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    // Built anew for each case, so every round starts from the variable's original state.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), fs::path(c.expected));
  }
}

// The current store is a plain pointer that owns nothing: a reset forgets it, and the store goes
// on working for whoever holds it.
TEST_F(SettingsStoreTest, CurrentIsClearedByRunStateResetWithoutDeleting) {
  SettingsStore store(dir_);
  SettingsStore::SetCurrent(&store);
  EXPECT_EQ(SettingsStore::Current(), &store);
  RunState::ResetAll();
  EXPECT_EQ(SettingsStore::Current(), nullptr);
  store.SetString("still", "alive");
  EXPECT_EQ(store.GetString("still"), "alive");
}

// Otherwise the pointer would outlive the store and dangle.
TEST_F(SettingsStoreTest, DestroyingTheCurrentStoreClearsIt) {
  {
    SettingsStore store(dir_);
    SettingsStore::SetCurrent(&store);
  }
  EXPECT_EQ(SettingsStore::Current(), nullptr);
}

}  // namespace
}  // namespace ink
