/*
 * Boots whole game runs against a real HTTP server on the local machine and checks which interval
 * and warning setting end up in DataParam. A test registers an answer, starts the server, and
 * calls Run, which boots a harness, lets an EventController fetch from the given address and waits
 * until no routine is left. Runs within one test share a data folder, so values kept by one can be
 * seen by the next. The cases cover accepted, converted, clamped and rejected values, failed
 * fetches and the logging of hostile text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "data/data_param.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/core/game_object.h"
#include "platform/services/remote_config_http.h"
#include "platform/storage/settings_store.h"
#include "support/fixtures.h"
#include "support/local_http_server.h"
#include "telemetry/event_controller.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// What a run leaves in DataParam, copied out so a test can compare several runs.
struct RemoteTuning {
  float interval = 0;
  bool warning = false;
};

// Game runs that share one user data folder and fetch their remote values over HTTP.
class RemoteConfigServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "inkguard-remote-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dataDir_); }

  // Serves `body` as the remote values with `status`.
  void Serve(std::string body, int status = 200) {
    // Captured by value, since the handler runs on the server thread after Serve has returned and
    // its parameters are gone.
    server_.server().Get("/values.json", [body, status](const auto&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json");
    });
    // Call Serve at most once per test: a second Start would assign over a thread that is still
    // joinable, which ends the process. Tables of answers use RunServing instead.
    server_.Start();
  }

  // Boots a run whose controller fetches from `url`, lets it finish, and reads the tuning.
  RemoteTuning Run(const std::string& url) {
    HarnessOptions options = test::FixtureOptions();
    options.dataDir = dataDir_;
    // Local to the call, so one run is shut down before the next boots on the same folder.
    Harness harness(options);
    EXPECT_TRUE(harness.Boot("Second"));
    auto* controller = GameObject::Create("EventController")->AddComponent<EventController>();
    controller->remoteDefault = {{"inter_delay", "25"}, {"warning_internet", "0"}};
    controller->remoteConfigUrl = url;
    // The first frame lets the controller start. Before it the routine count may still be zero,
    // and the wait below would end at once.
    harness.Step();
    EXPECT_TRUE(test::StepUntil(harness, [&] { return harness.engine().routines().count() == 0; }));
    EXPECT_TRUE(EventController::servicesInitDone);
    stored_ = harness.store().GetString(HttpRemoteConfig::kStoreKey);
    return {DataParam::timeDelayShowAds, DataParam::warningInternetRunTime};
  }

  // A run against a server of its own that answers `body` with `status`, for a table of cases.
  RemoteTuning RunServing(const std::string& body, int status = 200) {
    test::LocalHttpServer server;
    // Capturing by reference works here because the server is destroyed, and its thread joined,
    // before the parameters go away.
    server.server().Get("/values.json", [&](const auto&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json");
    });
    server.Start();
    return Run(server.Url("/values.json"));
  }

  fs::path dataDir_;
  test::LocalHttpServer server_;
  std::string stored_;
  // Collects lines from all runs of a test, so tests that look for the same line again clear it in
  // between.
  Log::Capture log_;
};

TEST_F(RemoteConfigServer, ServedValuesAreActivatedCopiedAndKept) {
  Serve(R"({"inter_delay": 45, "warning_internet": "1", "unused": {"a": 1}})");
  RemoteTuning t = Run(server_.Url("/values.json"));
  EXPECT_FLOAT_EQ(t.interval, 45);
  EXPECT_TRUE(t.warning);
  EXPECT_TRUE(log_.Contains("======= fetch success:45"));
  EXPECT_TRUE(log_.Contains("======= fetch complete:45"));
  EXPECT_TRUE(log_.Contains("'unused' is not a text, number or boolean"));
  // Values are kept as text, so the number 45 is stored as "45"; the nested object is skipped and
  // not stored.
  EXPECT_EQ(stored_, R"({"inter_delay":"45","warning_internet":"1"})");
}

// An empty text and "00" both count as on, so the text is compared with "0" and not read as a
// number.
TEST_F(RemoteConfigServer, WarningIsOffOnlyForTheTextZero) {
  const std::pair<std::string, bool> cases[] = {
      {"0", false}, {"1", true}, {"yes", true}, {"", true}, {"00", true}};
  std::mutex mutex;
  std::string current;
  server_.server().Get("/values.json", [&](const auto&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    res.set_content(R"({"inter_delay": "45.5", "warning_internet": ")" + current + R"("})",
                    "application/json");
  });
  server_.Start();
  for (const auto& [text, warning] : cases) {
    SCOPED_TRACE("warning text \"" + text + "\"");
    {
      // The handler takes this lock on the server thread. It must be released before Run, or the
      // answer could not be sent and the fetch would not finish.
      std::lock_guard lock(mutex);
      current = text;
    }
    RemoteTuning t = Run(server_.Url("/values.json"));
    EXPECT_FLOAT_EQ(t.interval, 45.5f);
    EXPECT_EQ(t.warning, warning);
  }
}

// A served JSON switch means what it says; only the text "0" is off when read as text.
TEST_F(RemoteConfigServer, ServedBooleanSwitchesTheWarningAsNamed) {
  const std::pair<std::string, bool> cases[] = {{"false", false}, {"true", true}};
  for (const auto& [value, warning] : cases) {
    SCOPED_TRACE("warning_internet: " + value);
    // The value is spliced in without quotes, so the server sends a JSON boolean and not the text
    // "false".
    RemoteTuning t = RunServing(R"({"inter_delay": 40, "warning_internet": )" + value + "}");
    EXPECT_FLOAT_EQ(t.interval, 40);
    EXPECT_EQ(t.warning, warning);
  }
}

// Covers a negative JSON number and a negative text, which must both end at exactly 0 and log the
// clamp.
TEST_F(RemoteConfigServer, NegativeIntervalIsClampedToZero) {
  const char* served[] = {R"({"inter_delay": -120})", R"({"inter_delay": "-0.5"})"};
  for (const char* body : served) {
    SCOPED_TRACE(body);
    log_.Clear();
    RemoteTuning t = RunServing(body);
    EXPECT_EQ(t.interval, 0.0f);
    EXPECT_TRUE(log_.Contains("is negative; the interstitial interval is 0"));
  }
}

// A served value reaches several log lines; none may grow with it or split into two.
TEST_F(RemoteConfigServer, HugeOrMultiLineValueIsLoggedBounded) {
  // Appended in place: GCC 12 at -O3 warns falsely about a literal added to a long string.
  std::string value = "12\n[00:00:00.000] forged line";
  value.append(500000, 'x');
  // dump() escapes the line break, so the body stays valid JSON and the break reappears only once
  // the value is parsed.
  Serve(Json{{"inter_delay", value}, {"warning_internet", "0"}}.dump());
  Run(server_.Url("/values.json"));
  bool sawValue = false;
  for (const std::string& line : log_.lines()) {
    // The limit does not depend on the 500000 added bytes. A failure prints just the first 300
    // characters.
    EXPECT_LE(line.size(), 2 * Log::kMaxShownBytes + 200) << line.substr(0, 300);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    sawValue |= line.find("12\\x0a[00:00:00.000] forged line") != std::string::npos;
  }
  // Without this the loop would also pass if the value had never been logged.
  EXPECT_TRUE(sawValue);
  EXPECT_TRUE(log_.Contains("bytes in all)"));
}

// Three runs on one folder: refused with nothing stored gives the default 25, served gives 60, and
// refused again still gives 60 with the warning on.
TEST_F(RemoteConfigServer, ServerDownGivesTheDefaultsThenTheValuesOfThePreviousRun) {
  RemoteTuning first = Run(test::RefusedUrl());
  EXPECT_FLOAT_EQ(first.interval, 25);
  EXPECT_FALSE(first.warning);
  EXPECT_TRUE(log_.Contains("======= fetch error"));
  EXPECT_TRUE(log_.Contains("======= fetch fault"));

  Serve(R"({"inter_delay": "60", "warning_internet": "1"})");
  RemoteTuning online = Run(server_.Url("/values.json"));
  EXPECT_FLOAT_EQ(online.interval, 60);

  // The first run already logged a fetch error, so the check below needs a fresh log.
  log_.Clear();
  RemoteTuning offline = Run(test::RefusedUrl());
  EXPECT_FLOAT_EQ(offline.interval, 60);
  EXPECT_TRUE(offline.warning);
  EXPECT_TRUE(log_.Contains("======= fetch error"));
}

TEST_F(RemoteConfigServer, NoAddressKeepsTheDefaultsOffline) {
  RemoteTuning t = Run("");
  EXPECT_FLOAT_EQ(t.interval, 25);
  EXPECT_FALSE(t.warning);
  EXPECT_TRUE(log_.Contains("no server address is set"));
}

// The result is 30, the start-up value, not the registered default 25. A bad interval also stops
// the warning from being copied, although "1" was served.
TEST_F(RemoteConfigServer, IntervalThatIsNoNumberKeepsTheStartUpValues) {
  Serve(R"({"inter_delay": "soon", "warning_internet": "1"})");
  RemoteTuning t = Run(server_.Url("/values.json"));
  EXPECT_FLOAT_EQ(t.interval, 30);
  EXPECT_FALSE(t.warning);
  EXPECT_TRUE(log_.Contains(R"('inter_delay' = "soon" is not a number of seconds)"));
}

// Text that is not JSON, JSON that is not an object, and a valid object with status 500 must all
// count as failed fetches.
TEST_F(RemoteConfigServer, BrokenAnswersFailTheFetchAndKeepTheDefaults) {
  const std::pair<std::string, int> answers[] = {
      {"<html>not json</html>", 200}, {"[1, 2]", 200}, {"{}", 500}};
  for (const auto& [body, status] : answers) {
    SCOPED_TRACE(body);
    log_.Clear();
    RemoteTuning t = RunServing(body, status);
    EXPECT_FLOAT_EQ(t.interval, 25);
    EXPECT_TRUE(log_.Contains("======= fetch error"));
  }
}

// Status 429 must log "fetch fail" and not "fetch error", which separates throttling from other
// failures.
TEST_F(RemoteConfigServer, TooManyRequestsIsReportedAsThrottled) {
  Serve("{}", 429);
  RemoteTuning t = Run(server_.Url("/values.json"));
  EXPECT_FLOAT_EQ(t.interval, 25);
  EXPECT_TRUE(log_.Contains("======= fetch fail"));
  EXPECT_FALSE(log_.Contains("======= fetch error"));
}

}  // namespace
}  // namespace ink
