/*
 * Checks where the level catalogue comes from: a local HTTP server plays the remote side, and the
 * results are read from the static fields of DataParam and from the captured log. A usable answer
 * replaces the catalogue; an unusable or failed one falls back to the list shipped with the game.
 * Tests set the address between booting the scene and the first step, because the load starts with
 * the stepping. The last test needs no server and compares the shipped list with the level
 * templates on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_param.h"
#include "data/datacontroller.h"
#include "persistence_fixture.h"
#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"
#include "platform/net/web.h"
#include "support/catalogue_place.h"
#include "support/local_http_server.h"

namespace ink {
namespace {

using test::LocalHttpServer;

std::vector<int> Prefabs(const CreateLevel& c) {
  std::vector<int> out;
  for (const auto& e : c.info)
    out.push_back(e.prefab);
  return out;
}

// As the shipped file lists them, so that a level added to it needs no change here.
std::vector<int> BuiltInPrefabs() {
  CreateLevel builtIn;
  auto text = Resources::ReadFile(std::filesystem::path(INK_SOURCE_DIR) /
                                  "resources/TextAsset/LevelAndroid.json");
  EXPECT_TRUE(text && FromJsonText(*text, builtIn));
  EXPECT_FALSE(builtIn.info.empty());
  return Prefabs(builtIn);
}

// The version tells the fallback from a served catalogue: it is "ver" and the app version, which
// none of the answers here use.
void ExpectBuiltIn(const std::string& what) {
  EXPECT_TRUE(DataParam::loadDoneLevel) << what;
  EXPECT_EQ(DataParam::createLevel.version, "ver" + AppInfo::Version()) << what;
  EXPECT_EQ(Prefabs(DataParam::createLevel), BuiltInPrefabs()) << what;
}

class Catalogue : public test::PersistenceTest {
 protected:
  void SetUp() override {
    // The number in the path picks the entry of `answers`, so a test must fill that list before
    // its request goes out. The handlers are registered before the server starts.
    server.server().Get(R"(/answer/(\d+))",
                        [this](const httplib::Request& q, httplib::Response& r) {
                          const Answer& a = answers.at(std::stoul(q.matches[1]));
                          r.status = a.status;
                          r.set_content(a.body, "application/json");
                        });
    server.server().Get("/stall", [this](const httplib::Request&, httplib::Response&) {
      server.StallUntilShutdown();
    });
    server.server().Get("/oversized", [](const httplib::Request&, httplib::Response& r) {
      std::string big = R"({"version":"big","info":[)";
      // Fills up past the limit and then closes the JSON properly, so that size is the only reason
      // to refuse this answer.
      while (big.size() <= WebRequest::kMaxTextBytes)
        big += R"({"level":1,"prefab":1},)";
      big += R"({"level":1,"prefab":1}]})";
      r.set_content(big, "application/json");
    });
    server.Start();
  }

  /// Boots the persistence scene with the catalogue address set and runs until the catalogue
  /// is ready.
  void LoadCatalogueFrom(const std::string& url) {
    Boot();
    Datacontroller::instance->urlLevelAndroid = url;
    EXPECT_TRUE(test::StepUntil(*harness, [] { return DataParam::loadDoneLevel; })) << url;
  }

  struct Answer {
    int status;
    std::string body;
  };
  std::vector<Answer> answers;
  // Declared after `answers`, so it is destroyed first and its handlers do not outlive the list
  // they read.
  LocalHttpServer server;
};

TEST_F(Catalogue, ServerAnswerIsUsedAsReceived) {
  answers = {{200, R"({"version":"2.5","info":[{"level":1,"prefab":7},{"level":2,"prefab":3},)"
                   R"({"level":3,"prefab":5}]})"}};
  Log::Capture log;
  LoadCatalogueFrom(server.Url("/answer/0"));
  EXPECT_EQ(DataParam::createLevel.version, "2.5");
  // The prefabs stay in the order the server gave, neither sorted by number nor matched to the
  // level.
  EXPECT_EQ(Prefabs(DataParam::createLevel), (std::vector<int>{7, 3, 5}));
  EXPECT_EQ(DataParam::wwwLevel, answers[0].body);
  EXPECT_FALSE(DataParam::jsonErrorSeen());
  EXPECT_TRUE(log.Contains("=====WWW Level!: " + answers[0].body));
  EXPECT_TRUE(log.Contains("verrsion:2.5"));
  EXPECT_FALSE(log.Contains("Load info level from local"));
}

TEST_F(Catalogue, AnswerWithoutVersionGetsTheDefaultVersion) {
  answers = {{200, R"({"info":[{"level":1,"prefab":4}]})"}};
  LoadCatalogueFrom(server.Url("/answer/0"));
  EXPECT_EQ(DataParam::createLevel.version, "0.1");
  EXPECT_EQ(Prefabs(DataParam::createLevel), (std::vector<int>{4}));
}

// One known template is enough to keep a catalogue. The first answer has none and is dropped for
// the built-in list; the second has 2 and 5, so it stays whole, 902 included, and the gap is left
// to play to skip.
TEST_F(Catalogue, PrefabsAreCheckedAgainstTheTemplatesWhenTheAnswerArrives) {
  answers = {
      {200, R"({"version":"3.0","info":[{"level":1,"prefab":900},{"level":2,"prefab":901},)"
            R"({"level":3,"prefab":900}]})"},
      {200, R"({"version":"3.1","info":[{"level":1,"prefab":2},{"level":2,"prefab":902},)"
            R"({"level":3,"prefab":5}]})"},
  };
  {
    Log::Capture log;
    LoadCatalogueFrom(server.Url("/answer/0"));
    ExpectBuiltIn("no template exists");
    EXPECT_TRUE(log.Contains("AllLevel/level900, AllLevel/level901)"));
    // 900 is listed twice in the answer but may be reported only once.
    EXPECT_FALSE(log.Contains("AllLevel/level900, AllLevel/level901, AllLevel/level900"));
  }
  Log::Capture log;
  LoadCatalogueFrom(server.Url("/answer/1"));
  EXPECT_EQ(DataParam::createLevel.version, "3.1");
  EXPECT_EQ(Prefabs(DataParam::createLevel), (std::vector<int>{2, 902, 5}));
  EXPECT_TRUE(log.Contains("skipped in play: AllLevel/level902"));
  EXPECT_FALSE(log.Contains("AllLevel/level2,"));
}

TEST_F(Catalogue, UnusableAnswersFallBackToTheBuiltInCatalogue) {
  // The bodies cover no list, wrong types, an empty or missing `info`, and HTTP errors. The 404
  // carries a readable catalogue, which shows that the status decides before the body is
  // considered.
  answers = {
      {200, "[]"},
      {200, ""},
      {200, "plain words, not JSON"},
      {200, R"([{"level":1,"prefab":1}])"},
      {200, R"({"version":2,"info":[{"level":1,"prefab":1}]})"},
      {200, R"({"version":"x","info":[{"level":1,"prefab":"3"}]})"},
      {200, R"({"version":"x","info":[{"level":1,"prefab":2.5}]})"},
      {200, R"({"version":"x","info":{"level":1}})"},
      {200, R"({"version":"x","info":[]})"},
      {200, R"({"version":"x"})"},
      {404, R"({"version":"x","info":[{"level":1,"prefab":1}]})"},
      {500, "server trouble"},
  };
  for (size_t i = 0; i < answers.size(); ++i) {
    Log::Capture log;
    LoadCatalogueFrom(server.Url("/answer/" + std::to_string(i)));
    std::string what = std::to_string(answers[i].status) + " " + answers[i].body;
    ExpectBuiltIn(what);
    EXPECT_TRUE(log.Contains("=======Load info level from local")) << what;
    EXPECT_EQ(log.Contains("======WWW Error Level: "), answers[i].status >= 400) << what;
    // Only the third answer, plain words, counts as a JSON error. Empty texts and valid JSON of
    // the wrong shape fall back without setting the flag.
    EXPECT_EQ(DataParam::jsonErrorSeen(), i == 2) << what;
  }
}

TEST_F(Catalogue, FailedRequestsFallBackToTheBuiltInCatalogue) {
  // Short limits let the stalled address fail soon instead of holding up the test.
  WebLimits shortLimits{0.5, 0.3};
  for (const std::string& url : {test::RefusedUrl(), server.Url("/stall"), server.Url("/oversized"),
                                 std::string("no address")}) {
    Log::Capture log;
    Boot();
    // Set between the boot and the first step, which is why this loop does not use
    // LoadCatalogueFrom.
    Web::SetDefaultLimits(shortLimits);
    Datacontroller::instance->urlLevelAndroid = url;
    EXPECT_TRUE(test::StepUntil(*harness, [] { return DataParam::loadDoneLevel; })) << url;
    ExpectBuiltIn(url);
    // A failed request leaves no raw text behind, not even for the oversized answer.
    EXPECT_TRUE(DataParam::wwwLevel.empty()) << url;
    EXPECT_TRUE(log.Contains("======WWW Error Level: ")) << url;
  }
}

// Each half stalls one request and expects the other to finish, so neither may wait for its
// partner. One log spans both halves, so the check that no "MoreGame" line exists has to come
// before the second boot.
TEST_F(Catalogue, ListRequestRunsBesideTheCatalogueRequest) {
  answers = {{200, R"({"info":[{"level":1,"prefab":2}]})"}, {200, R"({"infoMoreGame":[]})"}};
  Log::Capture log;
  Boot();
  Datacontroller::instance->urlAdroid = server.Url("/stall");
  Datacontroller::instance->urlLevelAndroid = server.Url("/answer/0");
  EXPECT_TRUE(test::StepUntil(*harness, [] { return DataParam::loadDoneLevel; }));
  EXPECT_EQ(Prefabs(DataParam::createLevel), std::vector<int>{2});
  EXPECT_TRUE(log.Contains("=======" + server.Url("/stall")));
  EXPECT_FALSE(log.Contains("MoreGame"));

  Boot();
  Datacontroller::instance->urlAdroid = server.Url("/answer/1");
  Datacontroller::instance->urlLevelAndroid = server.Url("/stall");
  EXPECT_TRUE(test::StepUntil(*harness, [&] { return log.Contains("=====WWW MoreGame!: "); }));
  EXPECT_TRUE(log.Contains(R"(=====WWW MoreGame!: {"infoMoreGame":[]})"));
  EXPECT_FALSE(DataParam::loadDoneLevel);
}

TEST_F(Catalogue, EmptyAddressUsesTheBuiltInCatalogueAtSceneStart) {
  Boot();
  // Booting alone loads nothing: the catalogue is still empty with its default version, and a
  // single step brings in the built-in one.
  EXPECT_FALSE(DataParam::loadDoneLevel);
  EXPECT_EQ(DataParam::createLevel.version, "0.1");
  EXPECT_TRUE(DataParam::createLevel.info.empty());
  harness->Step();
  ExpectBuiltIn("empty address");
}

TEST_F(Catalogue, ShippedFirstSceneHoldsThePersistenceController) {
  Harness& h = NewRun();
  ASSERT_TRUE(h.Boot("Loading"));
  ASSERT_TRUE(Datacontroller::instance);
  EXPECT_EQ(Datacontroller::instance->urlLevelAndroid, "");
  EXPECT_EQ(Datacontroller::instance->urlAdroid, "");
  h.Step();
  ExpectBuiltIn("Loading scene");
}

// A reorder that drops or repeats a template loses a level without any level failing its check;
// and the tutorials are shown by place, so their templates must stay at the first three.
TEST(BuiltInCatalogue, PlaysEveryTemplateOnceAndTheTutorialLevelsFirst) {
  std::vector<int> templates;
  for (const auto& file : std::filesystem::directory_iterator(
           std::filesystem::path(INK_SOURCE_DIR) / "resources/AllLevel")) {
    std::string name = file.path().stem().string();
    // rfind from position 0 is a prefix test, and the digits after "level" are the template's
    // number, 12 for level12.json.
    if (file.path().extension() == ".json" && name.rfind("level", 0) == 0)
      templates.push_back(std::stoi(name.substr(5)));
  }
  std::sort(templates.begin(), templates.end());
  std::vector<int> listed = BuiltInPrefabs();
  std::vector<int> sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  // Comparing sorted lists catches gaps and repeats together: {1, 2, 2} differs from {1, 2, 3}
  // just as {1, 2} does.
  EXPECT_EQ(sorted, templates);
  for (int prefab : {1, 2, 3})
    EXPECT_EQ(test::CataloguePlaceOf(prefab), prefab);
}

}  // namespace
}  // namespace ink
