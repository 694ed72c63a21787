/*
 * Runs the check_levels tool as a separate program and judges it by its exit code, its output and
 * the fingerprint list it keeps. Each test has its own directory with its own list, and Check
 * passes that list to the tool. The tests cover a list that is recorded, altered and repaired, a
 * hint that wins but does not bear small slips, and a list line that cannot be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/catalogue_place.h"
#include "support/run_binary.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which the callers notice when they search or
// compare it.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LevelMeasure : public ::testing::Test {
 protected:
  // The directory carries the test's name, so tests run at the same time do not share a list. It
  // must stay declared before list, which is built from it.
  fs::path dir = fs::temp_directory_path() /
                 ("inkguard-measure-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::path list = dir / "fingerprints.txt";
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  test::BinaryResult Check(const std::string& arguments) {
    return test::RunProgram(
        std::string(INK_TOOLS_DIR) + "/check_levels",
        "--small-family --jobs 2 --fingerprints " + list.string() + " " + arguments);
  }
};

TEST_F(LevelMeasure, ARecordedFingerprintHoldsFromRunToRunAndAChangedOneFails) {
  auto written = Check("--update-fingerprints 1 2");
  ASSERT_EQ(written.exitCode, 0) << written.out;
  EXPECT_NE(written.out.find("100% (20/20)"), std::string::npos) << written.out;
  std::string text = ReadAll(list);
  // The newline and the space tie the match to a whole name at the start of a line. The pattern is
  // 8 characters long, so the 16 digits of the fingerprint begin at at + 8.
  size_t at = text.find("\nlevel1 ");
  ASSERT_NE(at, std::string::npos) << text;
  std::string fingerprint = text.substr(at + 8, 16);
  EXPECT_NE(text.find("\nlevel2 "), std::string::npos) << text;

  auto again = Check("1 2");
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_NE(again.out.find(fingerprint), std::string::npos) << again.out;

  std::string changed = text;
  // The replacement is well formed and differs from the recorded value even if that happens to
  // equal the first candidate. The run therefore fails on the mismatch and not on an unreadable
  // line.
  changed.replace(at + 8, 16,
                  fingerprint == "0123456789abcdef" ? "fedcba9876543210" : "0123456789abcdef");
  std::ofstream(list) << changed;
  auto moved = Check("1");
  EXPECT_EQ(moved.exitCode, 1) << moved.out;
  EXPECT_NE(moved.out.find("level 1 (level1) ends its hint play elsewhere than recorded: "
                           "fingerprint " +
                           fingerprint),
            std::string::npos)
      << moved.out;
  EXPECT_NE(moved.out.find("--update-fingerprints"), std::string::npos) << moved.out;

  // Rewriting one level keeps the others' lines.
  ASSERT_EQ(Check("--update-fingerprints 1").exitCode, 0);
  // Level 1's line was falsified above and level 2's was not, so equality with the first text
  // shows that one was restored and the other kept.
  EXPECT_EQ(ReadAll(list), text);
}

TEST_F(LevelMeasure, AHintThatASlipLosesFailsAndNamesTheSlips) {
  // level44 as it was before its post: the line balanced on the character's head.
  const std::string place = std::to_string(test::CataloguePlaceOf(44));
  auto run = Check("--resources " + std::string(INK_TEST_FIXTURES) + "/tools/fragile " + place);
  // The run fails although the hint as recorded wins, because too few of its slightly shifted
  // variants do.
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("won 3.07 s"), std::string::npos) << "the hint itself wins: " << run.out;
  EXPECT_NE(run.out.find("level " + place + " wins with its hint drawn as a hand would"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("under 80 %: a slip loses it (lost with shift right"), std::string::npos)
      << run.out;
}

TEST_F(LevelMeasure, AListLineThatCannotBeReadIsAProblemOfTheList) {
  // The bad line is the first of the file, hence the ":1:" in the expected message.
  std::ofstream(list) << "level1 not-a-fingerprint\n";
  auto run = Check("1");
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find(list.string() + ":1: \"not-a-fingerprint\" is not 16 lowercase hex"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace ink
