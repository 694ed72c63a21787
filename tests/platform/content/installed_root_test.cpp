#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/content/resources.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// An installation prefix of its own for each test, gone afterwards.
struct Prefix {
  fs::path dir = fs::temp_directory_path() /
                 ("inkguard-prefix-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  Prefix() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Prefix() { fs::remove_all(dir); }
};

TEST(InstalledRoot, IsShareInkguardAboveTheGameAndItsTools) {
  Prefix p;
  fs::create_directories(p.dir / "share/inkguard/scenes");
  for (const char* program : {"games/inkguard", "bin/inkguard", "lib/inkguard/check_levels"}) {
    auto root = Resources::InstalledRoot(p.dir / program);
    ASSERT_TRUE(root) << program;
    EXPECT_EQ(*root, p.dir / "share/inkguard") << program;
  }
}

TEST(InstalledRoot, IsNoneForAProgramOutsideAnInstallation) {
  Prefix p;
  // A share folder of another kind, or one two levels too far up, is not the game's.
  fs::create_directories(p.dir / "share/inkguard");
  fs::create_directories(p.dir / "a/b/c");
  for (const fs::path& program : {p.dir / "games/inkguard", p.dir / "a/b/c/d/inkguard",
                                  fs::path("/inkguard"), fs::path("inkguard"), fs::path()})
    EXPECT_FALSE(Resources::InstalledRoot(program)) << program;
  fs::create_directories(p.dir / "share/inkguard/scenes");
  EXPECT_FALSE(Resources::InstalledRoot(p.dir / "a/b/c/d/inkguard"));
}

TEST(InstalledRoot, TheBuiltInRootOfAProgramInItsBuildFolderIsTheSourceTree) {
  EXPECT_EQ(Resources::BuiltInRoot(), fs::path(INK_DEFAULT_RESOURCES));
}

}  // namespace
}  // namespace ink
