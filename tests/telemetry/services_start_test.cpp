/*
 * Starts an EventController in a booted game against a scripted remote-configuration service and
 * checks the calls it makes, the lines it logs and the values it copies into DataParam. A test
 * scripts the service, adds the controller, and calls Settle to run frames until no routine is
 * left. Three interval values tell the outcomes apart: 30 is the start-up value, 25 the registered
 * default and 45 the served value. The gate servicesInitDone is checked separately, since it can
 * be open while the values have not been copied.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/data_param.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_config.h"
#include "support/fixtures.h"
#include "telemetry/event_controller.h"

namespace ink {
namespace {

using RemoteDefaults = std::vector<RemoteDefaultInfo>;

// Differs from both the start-up interval and the served one, so a copied 25 shows that the
// defaults were registered but nothing was activated.
const RemoteDefaults kTestDefaults = {{"inter_delay", "25"}, {"warning_internet", "0"}};

// A booted game with a scripted remote-configuration service and no controller yet.
class ServicesStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed boot is fatal here, so the test body does not run on a half-started game.
    ASSERT_TRUE(harness.Boot("Second"));
    service = RemoteConfig::InstallRecorder();
    analytics = Analytics::InstallRecorder();
  }

  // The fields are set right after the component is added and before the first frame, because the
  // start, which runs in that frame, reads them.
  EventController* AddController(const RemoteDefaults& defaults = kTestDefaults) {
    auto* controller = GameObject::Create("EventController")->AddComponent<EventController>();
    controller->remoteDefault = defaults;
    controller->remoteConfigUrl = "http://config.invalid/values.json";
    return controller;
  }

  // Runs the controller's start, then frames until every routine has ended.
  void Settle() {
    // Needed before the wait: until the controller has started, the routine count may be zero and
    // RunUntil would return at once.
    harness.Step();
    ASSERT_TRUE(harness.RunUntil([&] { return harness.engine().routines().count() == 0; }, 20));
  }

  Harness harness{test::FixtureOptions()};
  std::shared_ptr<RecordingRemoteConfig> service;
  std::shared_ptr<RecordingAnalytics> analytics;
  // Begins with the fixture, before the boot, so it holds boot lines as well as those of the
  // controller.
  Log::Capture log;
};

TEST_F(ServicesStart, ChecksRegistersFetchesActivatesAndCopiesInOrder) {
  service->serverValues = {{"inter_delay", "45"}, {"warning_internet", "1"}};
  AddController();
  // Adding the controller alone must not open the gate; that takes the frames run by Settle.
  EXPECT_FALSE(EventController::servicesInitDone);
  Settle();

  EXPECT_TRUE(EventController::servicesInitDone);
  EXPECT_EQ(service->serverAddress, "http://config.invalid/values.json");
  EXPECT_EQ(service->defaults,
            (std::map<std::string, std::string>{{"inter_delay", "25"}, {"warning_internet", "0"}}));
  // The list is compared whole, so an extra, missing or reordered call fails. Defaults come after
  // the dependency check and before the fetch, and values are read only after FetchAndActivate,
  // which is why the reads give 45 and not 25.
  std::vector<std::string> expected = {"SetServerAddress",
                                       "CheckAndFixDependencies",
                                       "SetDefaults",
                                       "Fetch(0)",
                                       "Info",
                                       "FetchAndActivate",
                                       "GetString(inter_delay)",
                                       "GetString(inter_delay)",
                                       "GetString(inter_delay)",
                                       "GetString(warning_internet)"};
  EXPECT_EQ(service->calls, expected);
  EXPECT_TRUE(log.Contains("======= fetch success:45"));
  EXPECT_TRUE(log.Contains("======= fetch complete:45"));
  EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 45);
  EXPECT_TRUE(DataParam::warningInternetRunTime);

  // Sends a real event to show that the open gate lets analytics through, beyond the flag being
  // set.
  EventController::MORE_GAME();
  EXPECT_EQ(analytics->events().size(), 1u);
}

// A failed dependency check ends the start after two calls. The interval stays 30 and not 25, as
// the defaults were not registered either.
TEST_F(ServicesStart, UnavailableServicesKeepTheGateClosedAndFetchNothing) {
  service->dependencyStatus = DependencyStatus::kUnavailablePermission;
  AddController();
  Settle();

  EXPECT_FALSE(EventController::servicesInitDone);
  EXPECT_EQ(service->calls,
            (std::vector<std::string>{"SetServerAddress", "CheckAndFixDependencies"}));
  EXPECT_TRUE(log.Contains("unavailable: permission"));
  EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 30);
  EXPECT_FALSE(DataParam::warningInternetRunTime);
  EventController::MORE_GAME();
  EXPECT_TRUE(analytics->events().empty());
}

// `info` is what the service reports about the fetch and `task` is how the fetch task ended. They
// are scripted independently, since each leads to a log line of its own.
struct FetchOutcomeCase {
  std::string label;
  FetchInfo info;
  TaskStatus task;
  std::vector<std::string> lines;
  std::vector<std::string> absentLines;
};

// Joins the booted-game fixture with a parameter, so TEST_P bodies can use the members of
// ServicesStart.
class FetchOutcomes : public ServicesStart,
                      public ::testing::WithParamInterface<FetchOutcomeCase> {};

TEST_P(FetchOutcomes, AreLoggedAndTheActiveValuesAreStillCopied) {
  const FetchOutcomeCase& c = GetParam();
  service->fetchInfo = c.info;
  service->fetchOutcome = c.task;
  // Served but not activated in these cases, so finding 45 instead of 25 would mean that an
  // unactivated value had leaked through.
  service->serverValues = {{"inter_delay", "45"}};
  AddController();
  Settle();
  for (const auto& line : c.lines)
    EXPECT_TRUE(log.Contains(line)) << line;
  // Also checks what must not be logged, so an outcome cannot pass by writing the lines of several
  // outcomes.
  for (const auto& line : c.absentLines)
    EXPECT_FALSE(log.Contains(line)) << line;
  // Nothing was activated, so the registered defaults are what gets copied.
  EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 25);
  EXPECT_FALSE(DataParam::warningInternetRunTime);
  EXPECT_TRUE(EventController::servicesInitDone);
}

// The label becomes part of the test name, so it must be unique and made of letters and digits.
// "Cancelled" shows the two sources side by side: kError gives "fetch error" and kCancelled gives
// "fetch cancel". A failure with reason kInvalid logs only the fault line of the task.
INSTANTIATE_TEST_SUITE_P(
    Fetch, FetchOutcomes,
    ::testing::Values(FetchOutcomeCase{"Pending",
                                       {FetchStatus::kPending, FetchFailureReason::kInvalid},
                                       TaskStatus::kCompleted,
                                       {"======= fetch peding", "======= fetch complete:25"},
                                       {"======= fetch success"}},
                      FetchOutcomeCase{"Throttled",
                                       {FetchStatus::kFailure, FetchFailureReason::kThrottled},
                                       TaskStatus::kFaulted,
                                       {"======= fetch fail", "======= fetch fault"},
                                       {"======= fetch error", "======= fetch complete"}},
                      FetchOutcomeCase{"Error",
                                       {FetchStatus::kFailure, FetchFailureReason::kError},
                                       TaskStatus::kFaulted,
                                       {"======= fetch error", "======= fetch fault"},
                                       {"======= fetch fail", "======= fetch complete"}},
                      FetchOutcomeCase{"FailureWithoutReason",
                                       {FetchStatus::kFailure, FetchFailureReason::kInvalid},
                                       TaskStatus::kFaulted,
                                       {"======= fetch fault"},
                                       {"======= fetch fail", "======= fetch error"}},
                      FetchOutcomeCase{"Cancelled",
                                       {FetchStatus::kFailure, FetchFailureReason::kError},
                                       TaskStatus::kCancelled,
                                       {"======= fetch error", "======= fetch cancel"},
                                       {"======= fetch fault", "======= fetch complete"}}),
    [](const auto& info) { return info.param.label; });

TEST_F(ServicesStart, GateOpensAtOnceButValuesWaitForTheFetch) {
  service->holdFetch = true;
  service->serverValues = {{"inter_delay", "45"}, {"warning_internet", "yes"}};
  AddController();
  // A fixed number of frames instead of Settle, because the held fetch keeps a routine waiting and
  // Settle would run into its limit.
  harness.Step(5);
  EXPECT_TRUE(EventController::servicesInitDone);
  EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 30);

  // Releases the held fetch; now the routines can end and the interval goes from 30 to 45.
  service->FinishFetch();
  Settle();
  EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 45);
  EXPECT_TRUE(DataParam::warningInternetRunTime);
}

// The repeated key has different values, "25" and "40". Neither is chosen: SetDefaults is missing
// from the calls, the gate stays closed and the interval stays 30.
TEST_F(ServicesStart, RepeatedKeyRegistersNothingAndKeepsTheGateClosed) {
  AddController({{"inter_delay", "25"}, {"warning_internet", "1"}, {"inter_delay", "40"}});
  Settle();
  EXPECT_TRUE(log.Contains("'inter_delay' appears twice"));
  EXPECT_FALSE(EventController::servicesInitDone);
  EXPECT_EQ(service->calls,
            (std::vector<std::string>{"SetServerAddress", "CheckAndFixDependencies"}));
  EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 30);
}

// One default is too few for the copy, which needs two, so the served 45 is not taken. Unlike a
// repeated key, this still opens the gate.
TEST_F(ServicesStart, TooFewDefaultsKeepTheStartUpValues) {
  service->serverValues = {{"inter_delay", "45"}};
  AddController({{"inter_delay", "25"}});
  Settle();
  EXPECT_TRUE(log.Contains("remoteDefault has 1 entries, 2 are needed"));
  EXPECT_TRUE(EventController::servicesInitDone);
  EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 30);
  EXPECT_FALSE(DataParam::warningInternetRunTime);
}

TEST_F(ServicesStart, IntervalThatIsNoNumberKeepsThePreviousValues) {
  // Covers a word, an empty text, a number with trailing text, a decimal comma, and 1e39, which is
  // beyond the largest float of about 3.4e38.
  for (std::string text : {"soon", "", "45 s", "4,5", "1e39"}) {
    SCOPED_TRACE(text);
    // A value that is neither 30, 25 nor 45, so finding 12 afterwards proves that the copy left
    // the field alone.
    DataParam::timeDelayShowAds = 12;
    service->serverValues = {{"inter_delay", text}, {"warning_internet", "1"}};
    log.Clear();
    auto* controller = AddController();
    Settle();
    EXPECT_TRUE(log.Contains("is not a number of seconds"));
    EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 12);
    EXPECT_FALSE(DataParam::warningInternetRunTime);
    // Removes the controller before the next pass; otherwise the new one would be a second
    // controller beside a live one and would not run the start.
    harness.engine().DestroyImmediate(controller->gameObject());
  }
}

// Two controllers exist in the first frame, yet the dependency check runs once, and the first
// controller stays the instance after another scene is loaded.
TEST_F(ServicesStart, RunsOncePerRunAndSurvivesSceneChanges) {
  AddController();
  auto* copy = GameObject::Create("Copy")->AddComponent<EventController>();
  Settle();
  EXPECT_EQ(std::count(service->calls.begin(), service->calls.end(), "CheckAndFixDependencies"), 1);

  ASSERT_TRUE(harness.engine().LoadScene("Recorded"));
  harness.Step(2);
  // Fatal, because the next line reads through the pointer.
  ASSERT_NE(EventController::instance, nullptr);
  EXPECT_EQ(EventController::instance->gameObject()->name, "EventController");
  // `copy` is only compared as an address and not read, so it does not matter whether its object
  // still exists.
  EXPECT_NE(EventController::instance, copy);
}

}  // namespace
}  // namespace ink
