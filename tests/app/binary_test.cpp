/*
 * Starts the built game as a separate process through RunGameBinary and judges it only by its exit
 * code and the text it prints. Scene runs get their data directory and the fixture resources from
 * Common(), and TearDown removes that directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/content/json.h"
#include "support/run_binary.h"

namespace ink {
namespace {

using test::RunGameBinary;

class Binary : public ::testing::Test {
 protected:
  // Each test gets a directory named after itself, so no test sees saves of another.
  std::filesystem::path data =
      std::filesystem::temp_directory_path() /
      ("inkguard-binary-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void TearDown() override { std::filesystem::remove_all(data); }
  std::string Common() {
    return "--data-dir " + data.string() + " --resources " + std::string(INK_TEST_FIXTURES);
  }
};

TEST_F(Binary, HeadlessSceneRunPrintsTheFinalSceneAndFrameCount) {
  auto r = RunGameBinary(Common() + " --headless --scene Nested --frames 10");
  EXPECT_EQ(r.exitCode, 0);
  auto doc = ParseJson(r.out);
  ASSERT_TRUE(doc.has_value()) << r.out;
  EXPECT_EQ((*doc)["scene"], "Nested");
  EXPECT_EQ((*doc)["frames"], 10);
}

TEST_F(Binary, OptionsAndErrors) {
  // rfind from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(RunGameBinary("--version").out.rfind("inkguard ", 0), 0u);
  EXPECT_NE(RunGameBinary("--help").out.find("--headless"), std::string::npos);
  // Code 2 means the command line was refused, code 1 that a well-formed one named a scene that
  // does not exist.
  EXPECT_EQ(RunGameBinary("--frames").exitCode, 2);
  EXPECT_EQ(RunGameBinary("--bogus").exitCode, 2);
  EXPECT_EQ(RunGameBinary(Common() + " --headless --scene NoSuchScene --frames 1").exitCode, 1);
}

}  // namespace
}  // namespace ink
