// The first scene fetches the level catalogue and the cross-promotion list from servers the game
// does not control. Whatever those servers do, the player reaches the menu with the built-in
// catalogue, and the log stays readable and small.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/host/harness.h"
#include "platform/net/web.h"
#include "support/local_http_server.h"

namespace ink {
namespace {

using Clock = std::chrono::steady_clock;

// Web limits are real seconds (libcurl's), not game time: a harness runs frames far faster than
// real time, so the cases run with short limits that keep the documented ones' logic.
constexpr WebLimits kShortLimits{0.5, 1.0};
// Real seconds a case may take before it counts as hung: the total limit and the menu's intro.
constexpr double kCaseCapSeconds = 15;
// A log line shows at most two outside texts of kMaxShownBytes, each escaped up to four times.
constexpr size_t kLongestLogLine = 8 * Log::kMaxShownBytes + 300;

// "9.999…": built in place, since GCC 12 at -O3 warns falsely about a literal added to a long
// string.
std::string HugeVersion() {
  std::string version(900 * 1024 + 2, '9');
  version[1] = '.';
  return version;
}

class FirstSceneNetworkFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.server();
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& r) {
      server.StallUntilShutdown();
      r.set_content("too late", "application/json");
    });
    s.Get("/trickle", [](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return sink.write("{", 1);
      });
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("no such catalogue", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& r) {
      r.status = 500;
      r.set_content("internal error\n[00:00:00.000] forged line", "text/plain");
    });
    s.Get("/garbage", [](const httplib::Request&, httplib::Response& r) {
      std::string bytes;
      for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919) % 256);
      r.set_content(bytes, "application/json");
    });
    // Sent in chunks without a length, so only counting while receiving can stop it.
    s.Get("/huge", [](const httplib::Request&, httplib::Response& r) {
      constexpr size_t kTotal = size_t{100} << 20;
      r.set_chunked_content_provider("application/json",
                                     [](size_t offset, httplib::DataSink& sink) {
                                       if (offset >= kTotal) {
                                         sink.done();
                                         return true;
                                       }
                                       std::string chunk(64 * 1024, '[');
                                       return sink.write(chunk.data(), chunk.size());
                                     });
    });
    s.Get("/loop", [this](const httplib::Request&, httplib::Response& r) {
      r.set_redirect(server.Url("/loop"));
    });
    s.Get("/absurd", [](const httplib::Request&, httplib::Response& r) {
      Json catalogue = {{"version", HugeVersion()},
                        {"info",
                         {{{"level", 1}, {"prefab", -7}},
                          {{"level", 2}, {"prefab", 2147483647}},
                          {{"level", -3}, {"prefab", -2147483647 - 1}}}}};
      r.set_content(catalogue.dump(), "application/json");
    });
    s.Get("/long-version", [](const httplib::Request&, httplib::Response& r) {
      Json catalogue = {{"version", HugeVersion()}, {"info", {{{"level", 1}, {"prefab", 2}}}}};
      r.set_content(catalogue.dump(), "application/json");
    });
    server.Start();
  }

  void TearDown() override { Web::SetDefaultLimits({}); }

  struct Run {
    bool reachedMenu = false;
    double seconds = 0;
    std::string version;
    std::vector<int> prefabs;
    std::vector<std::string> log;
  };

  // Boots the first scene with both addresses at `url` and runs it until the menu shows.
  Run BootTowardsMenu(const std::string& url) {
    Log::Capture log;
    Harness h;
    EXPECT_TRUE(h.Boot("Loading"));
    EXPECT_TRUE(Datacontroller::instance);
    Web::SetDefaultLimits(kShortLimits);
    if (Datacontroller::instance) {
      Datacontroller::instance->urlLevelAndroid = url;
      Datacontroller::instance->urlAdroid = url;
    }
    Run run;
    const auto start = Clock::now();
    const auto cap = start + std::chrono::duration<double>(kCaseCapSeconds);
    while (h.engine().activeScene().name() != "Menu" && Clock::now() < cap) {
      h.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.reachedMenu = h.engine().activeScene().name() == "Menu";
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.version = DataParam::createLevel.version;
    for (const InfoCreateLevel& entry : DataParam::createLevel.info)
      run.prefabs.push_back(entry.prefab);
    run.log = log.lines();
    return run;
  }

  test::LocalHttpServer server;
};

TEST_F(FirstSceneNetworkFaults, EveryBadServerLeadsToTheMenuWithTheBuiltInCatalogue) {
  const Run builtIn = BootTowardsMenu("");
  ASSERT_TRUE(builtIn.reachedMenu);
  ASSERT_EQ(builtIn.version, "ver" + AppInfo::Version());
  ASSERT_FALSE(builtIn.prefabs.empty());

  struct Case {
    const char* what;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"connection refused", test::RefusedUrl()},
      {"never answers", server.Url("/stall")},
      {"one byte a second", server.Url("/trickle")},
      {"404", server.Url("/missing")},
      {"500", server.Url("/broken")},
      {"garbage", server.Url("/garbage")},
      {"100 MB answer", server.Url("/huge")},
      {"redirect loop", server.Url("/loop")},
      {"absurd levels and version", server.Url("/absurd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Run run = BootTowardsMenu(c.url);
    EXPECT_TRUE(run.reachedMenu) << "after " << run.seconds << " s";
    EXPECT_LT(run.seconds, builtIn.seconds + kShortLimits.totalSeconds + 3);
    EXPECT_EQ(run.version, builtIn.version);
    EXPECT_EQ(run.prefabs, builtIn.prefabs);
    for (const std::string& line : run.log) {
      EXPECT_LE(line.size(), kLongestLogLine) << line.substr(0, 300);
      EXPECT_EQ(line.find('\n'), std::string::npos) << line.substr(0, 300);
    }
  }
}

// A catalogue the game can play, under a version too long for anything: the levels are taken,
// and the lines that show the version stay short.
TEST_F(FirstSceneNetworkFaults, AHugeVersionIsLoggedBounded) {
  const Run run = BootTowardsMenu(server.Url("/long-version"));
  EXPECT_TRUE(run.reachedMenu);
  size_t logged = 0;
  for (const std::string& line : run.log) {
    EXPECT_LE(line.size(), kLongestLogLine) << line.substr(0, 300);
    logged += line.size();
  }
  EXPECT_LT(logged, size_t{64} << 10);
}

}  // namespace
}  // namespace ink
