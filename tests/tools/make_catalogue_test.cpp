/*
 * Runs the built make_catalogue program and judges it by exit code, captured output and the bytes
 * left in the catalogue file. The fixture gives each test its own directory: Put seeds the file,
 * Run starts the tool on it, and Read fetches what is there afterwards. The tests expect 0 for
 * success, 1 for a refused catalogue and 2 for bad arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/run_binary.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// Level 1 has prefab 4, so renumbering existing entries would show; added levels take their own
// number as prefab.
const std::string kThree =
    R"({"version":"1.2","info":[{"level":1,"prefab":4},{"level":2,"prefab":2},)"
    R"({"level":3,"prefab":3}]})";
const std::string kThreeToFive =
    R"({"version":"1.2","info":[{"level":1,"prefab":4},{"level":2,"prefab":2},)"
    R"({"level":3,"prefab":3},{"level":4,"prefab":4},{"level":5,"prefab":5}]})";

class MakeCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("inkguard-make-catalogue-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    file = dir / "LevelAndroid.json";
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes with the statement, so the text is in the file before Run starts
  // the tool.
  void Put(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  test::BinaryResult Run(const std::string& args) {
    // With --file appended last, a bare "--max" is followed by "--file", not by the end of the
    // arguments.
    return test::RunProgram(std::string(INK_TOOLS_DIR) + "/make_catalogue",
                            args + " --file " + file.string());
  }

  fs::path dir;
  fs::path file;
};

TEST_F(MakeCatalogue, PrintsTheExtendedCatalogueAndWritesItBackOnlyWhenAsked) {
  Put(kThree + "\n");
  auto printed = Run("--max 5");
  EXPECT_EQ(printed.exitCode, 0);
  EXPECT_EQ(printed.out, kThreeToFive + "\n");
  EXPECT_EQ(Read(), kThree + "\n");

  auto written = Run("--max 5 --write");
  EXPECT_EQ(written.exitCode, 0);
  EXPECT_EQ(Read(), kThreeToFive + "\n");
  // Run again, it finds nothing to add.
  EXPECT_EQ(Run("--max 4 --write").out, kThreeToFive + "\n");
  // A --max of 4 is below the five levels held, and nothing is trimmed.
  EXPECT_EQ(Read(), kThreeToFive + "\n");
  EXPECT_FALSE(fs::exists(dir / "LevelAndroid.json.tmp"));
}

TEST_F(MakeCatalogue, AMissingOrEmptyListStartsAFreshCatalogue) {
  const std::string fresh =
      R"({"version":"0.1","info":[{"level":1,"prefab":1},{"level":2,"prefab":2}]})";
  // Nothing has been Put yet, so this run meets a missing file.
  EXPECT_EQ(Run("--max 2").out, fresh + "\n");
  Put("[]");
  EXPECT_EQ(Run("--max 2 --write").out, fresh + "\n");
  EXPECT_EQ(Read(), fresh + "\n");
}

TEST_F(MakeCatalogue, AMalformedCatalogueIsRefusedAndLeftAsItWas) {
  // Cut-off JSON, an object where the list belongs, and a non-empty array, unlike the accepted
  // "[]".
  for (const char* text : {R"({"version":"0.1","info":[{"level":1,)", R"({"info":{}})", "[3]"}) {
    SCOPED_TRACE(text);
    Put(text);
    auto run = Run("--max 5 --write");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read(), text);
  }
}

TEST_F(MakeCatalogue, ACountThatIsNoWholeNumberIsAUsageError) {
  Put(kThree);
  // "5x" catches parsing that stops at the first non-digit; the last case has a valid count but an
  // unknown option.
  for (const char* args : {"", "--max", "--max -1", "--max 5x", "--max 5 --frobnicate"}) {
    SCOPED_TRACE(args);
    auto run = Run(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Read(), kThree);
}

}  // namespace
}  // namespace ink
