#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/settings_store.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// What another reader of the file sees under `key` (a page writing its files to the browser's
// storage reads them from the file system, not from the store).
std::string CommittedValue(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::string value = "<none>";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &statement, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

class SettingsStoreAfterFlushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "inkguard-persist-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    SettingsStore::SetAfterFlush(nullptr);
    fs::remove_all(root_);
  }
  fs::path root_;
};

// The platform persists the folder only once the changes are in the file, and only when a
// flush wrote some.
TEST_F(SettingsStoreAfterFlushTest, RunsAfterEachFlushThatWroteWithTheChangesInTheFile) {
  SettingsStore store(root_);
  std::vector<std::string> seen;
  SettingsStore::SetAfterFlush(
      [&] { seen.push_back(CommittedValue(store.filePath(), "savedata")); });

  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(seen.empty()) << "a flush with nothing to write ran it";

  store.SetString("savedata", "{\"hightestLevel\":1}");
  ASSERT_TRUE(store.Flush());
  store.SetString("savedata", "{\"hightestLevel\":2}");
  ASSERT_TRUE(store.Flush());
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(seen, (std::vector<std::string>{"{\"hightestLevel\":1}", "{\"hightestLevel\":2}"}));
}

TEST_F(SettingsStoreAfterFlushTest, DoesNotRunWhenNothingReachedAFile) {
  // A file where the data folder should be: the store lives in memory only.
  const fs::path blocked = root_ / "blocked";
  std::ofstream(blocked) << "not a folder";
  SettingsStore store(blocked);
  ASSERT_FALSE(store.IsPersistent());
  int runs = 0;
  SettingsStore::SetAfterFlush([&] { ++runs; });
  store.SetString("savedata", "{}");
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace ink
