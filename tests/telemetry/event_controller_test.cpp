/*
 * Calls the senders of EventController and compares what reaches the recording analytics and
 * attribution services with a table of exact event names and parameters. The table runs once with
 * servicesInitDone true and once with it false: behind the closed gate analytics must receive
 * nothing, while attribution must receive the same events as before. Since the controller and
 * DataParam keep their state in statics, a case first resets that state, then installs recorders,
 * sets version and gate, sends, and checks. Two further tests cover the zero padding and the
 * prefix that one level event leaves behind for the next.
 */
#include "telemetry/event_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/data_param.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"

namespace ink {
namespace {

using AnalyticsEvent = RecordingAnalytics::Event;
using AttributionEvent = RecordingAttribution::Event;

// An expected event with exactly one parameter. The comparison covers the event name, the
// parameter name and the value, so a change of one letter in any of them fails the case.
AnalyticsEvent ParamEvent(const std::string& event, const std::string& name,
                          const std::string& value) {
  return {event, {{name, value}}};
}
// An expected event without parameters, the form the "ab_" milestones take. A parameter added to
// such an event would fail the comparison.
AnalyticsEvent BareEvent(const std::string& event) {
  return {event, {}};
}
// Attribution events carry one value whose key repeats the event name and whose text is empty, so
// "af_level_achieved" is expected with the single entry af_level_achieved = "".
AttributionEvent AfEvent(const std::string& event) {
  return {event, {{event, ""}}};
}

// One row of the table: the state to set, the call to make and what must follow from it. Rows are
// filled by position, so a new field belongs at the end with a default, or the existing rows
// shift.
struct EventCase {
  std::string label;
  // Copied into DataParam::createLevel.version before the send. Some event names start with it:
  // "1.4" gives "1.4_play_level_event", and an empty version still leaves the underscore, as in
  // "_play_level_event".
  std::string version;
  // Kept as a callable so that the send happens after the reset, the recorders and the gate are in
  // place, not while the table is being built.
  std::function<void()> send;
  /// What the analytics service receives while the gate is open (nothing when it is closed).
  std::vector<AnalyticsEvent> analytics;
  /// What the attribution service receives, gate open or closed.
  std::vector<AttributionEvent> attribution = {};
  /// `nameTempParam` after an open-gate send; empty when the operation leaves it alone.
  std::string prefix = {};
  /// A diagnostic line the operation writes with the gate open.
  std::string logLine = {};
  // With false, the line must be absent when the gate is closed; the check is not skipped. The
  // "interstitial displayed" row sets it to true, as its line is written in both states.
  bool logLineAlsoWhenClosed = false;
};

using EC = EventController;

// The level rows cover each padding width: 7 gives prefix "00" and "play_level_007", 42 gives "0"
// and "play_level_042", 123 gives an empty prefix and "play_level_123". Levels 5, 25, 50 and 100
// also expect a bare "ab_play_level_" event after the main one, and 6, 7, 42 and 123 do not. The
// video, interstitial and hint milestones have different steps: 10 counts for videos and hints but
// not for interstitials. Rows that expect no event pin down such gaps.
std::vector<EventCase> EventCases() {
  return {
      {"play level 7",
       "1.4",
       [] { EC::PLAY_LEVEL_EVENT(7); },
       {ParamEvent("1.4_play_level_event", "play_level_para", "play_level_007")},
       {},
       "00",
       "event win:1.4_play_level_event"},
      {"play level 42",
       "1.4",
       [] { EC::PLAY_LEVEL_EVENT(42); },
       {ParamEvent("1.4_play_level_event", "play_level_para", "play_level_042")},
       {},
       "0"},
      {"play level 100 is a milestone",
       "1.4",
       [] { EC::PLAY_LEVEL_EVENT(100); },
       {ParamEvent("1.4_play_level_event", "play_level_para", "play_level_100"),
        BareEvent("ab_play_level_100")},
       {},
       ""},
      {"play level 123",
       "1.4",
       [] { EC::PLAY_LEVEL_EVENT(123); },
       {ParamEvent("1.4_play_level_event", "play_level_para", "play_level_123")},
       {},
       ""},
      {"play level 5",
       "1.4",
       [] { EC::PLAY_LEVEL_EVENT(5); },
       {ParamEvent("1.4_play_level_event", "play_level_para", "play_level_005"),
        BareEvent("ab_play_level_005")},
       {},
       "00"},
      {"play level 25",
       "1.4",
       [] { EC::PLAY_LEVEL_EVENT(25); },
       {ParamEvent("1.4_play_level_event", "play_level_para", "play_level_025"),
        BareEvent("ab_play_level_025")},
       {},
       "0"},
      {"play level 50",
       "1.4",
       [] { EC::PLAY_LEVEL_EVENT(50); },
       {ParamEvent("1.4_play_level_event", "play_level_para", "play_level_050"),
        BareEvent("ab_play_level_050")},
       {},
       "0"},
      {"play level 6 misses the milestones",
       "1.4",
       [] { EC::PLAY_LEVEL_EVENT(6); },
       {ParamEvent("1.4_play_level_event", "play_level_para", "play_level_006")},
       {},
       "00"},
      {"play without a catalogue version",
       "",
       [] { EC::PLAY_LEVEL_EVENT(7); },
       {ParamEvent("_play_level_event", "play_level_para", "play_level_007")},
       {},
       "00",
       "event win:_play_level_event"},
      {"win level 42",
       "2.0",
       [] { EC::WIN_LEVEL_EVENT(42); },
       {ParamEvent("2.0_win_level_event", "win_level_para", "win_level_042")},
       {AfEvent("af_level_achieved")},
       "0"},
      {"win without a catalogue version",
       "",
       [] { EC::WIN_LEVEL_EVENT(123); },
       {ParamEvent("_win_level_event", "win_level_para", "win_level_123")},
       {AfEvent("af_level_achieved")},
       ""},
      {"lose level 7",
       "2.0",
       [] { EC::LOSE_LEVEL_EVENT(7); },
       {ParamEvent("2.0_lose_level_event", "lose_level_para", "lose_level_007")},
       {},
       "00"},
      {"lose level 100",
       "2.0",
       [] { EC::LOSE_LEVEL_EVENT(100); },
       {ParamEvent("2.0_lose_level_event", "lose_level_para", "lose_level_100")},
       {},
       ""},
      {"first-run flow",
       "2.0",
       [] { EC::FLOW_FIRST_OPEN("play_level_007"); },
       {ParamEvent("flow_first_open", "flow_first_open_para", "flow_play_level_007")}},
      {"play-scene replay",
       "2.0",
       [] { EC::FOLLOW_BUTTON_GAMEPLAY("replay"); },
       {ParamEvent("game_play", "game_play_para", "replaylevel_click")}},
      {"menu setting",
       "2.0",
       [] { EC::FOLLOW_BUTTON_MAIN("setting"); },
       {ParamEvent("main_click", "main_para", "main_setting_click")}},
      {"menu ad removal",
       "2.0",
       [] { EC::FOLLOW_BUTTON_MAIN("main_removeads_click"); },
       {ParamEvent("main_click", "main_para", "main_main_removeads_click_click")}},
      {"cross-promotion tile",
       "2.0",
       [] { EC::MORE_GAME(); },
       {ParamEvent("more_game", "more_game_para", "more_game_click")}},
      {"rewarded video watched",
       "2.0",
       [] { EC::SUM_VIDEO_SHOW_NAME("video_help"); },
       {ParamEvent("2.0_video_show_all_game", "video_show_all_game_para",
                   "video_showed_video_help")}},
      {"rewarded video without a catalogue version",
       "",
       [] { EC::SUM_VIDEO_SHOW_NAME("hint"); },
       {ParamEvent("_video_show_all_game", "video_show_all_game_para", "video_showed_hint")}},
      {"skip level 42",
       "2.0",
       [] { EC::SKIP_LEVEL_NAME(42); },
       {ParamEvent("skip_level_name", "skip_level_para", "skip_level_042")},
       {},
       "0"},
      {"hint level 7",
       "2.0",
       [] { EC::HINT_LEVEL_NAME(7); },
       {ParamEvent("hint_level_name", "hint_level_para", "hint_level_007")},
       {},
       "00"},
      {"hint level 123",
       "2.0",
       [] { EC::HINT_LEVEL_NAME(123); },
       {ParamEvent("hint_level_name", "hint_level_para", "hint_level_123")},
       {},
       ""},
      {"video milestone 5", "2.0", [] { EC::AB_VIDEO(5); }, {BareEvent("ab_video_show_5")}},
      {"video milestone 10", "2.0", [] { EC::AB_VIDEO(10); }, {BareEvent("ab_video_show_10")}},
      {"video milestone 30", "2.0", [] { EC::AB_VIDEO(30); }, {BareEvent("ab_video_show_30")}},
      {"video count 2 is no milestone", "2.0", [] { EC::AB_VIDEO(2); }, {}},
      {"interstitial shown",
       "2.0",
       [] { EC::SUM_INTER_ALL_GAME(); },
       {ParamEvent("2.0_inter_show_all_game", "inter_show_all_game_para",
                   "inter_show_all_game_value")}},
      {"interstitial milestone 5", "2.0", [] { EC::AB_INTER(5); }, {BareEvent("ab_inter_show_5")}},
      {"interstitial milestone 15",
       "2.0",
       [] { EC::AB_INTER(15); },
       {BareEvent("ab_inter_show_15")}},
      {"interstitial milestone 30",
       "2.0",
       [] { EC::AB_INTER(30); },
       {BareEvent("ab_inter_show_30")}},
      {"interstitial count 10 is no milestone", "2.0", [] { EC::AB_INTER(10); }, {}},
      {"hint milestone 5", "2.0", [] { EC::AB_HINT(5); }, {BareEvent("ab_hint_5")}},
      {"hint milestone 10", "2.0", [] { EC::AB_HINT(10); }, {BareEvent("ab_hint_10")}},
      {"hint milestone 20", "2.0", [] { EC::AB_HINT(20); }, {BareEvent("ab_hint_20")}},
      {"hint count 15 is no milestone", "2.0", [] { EC::AB_HINT(15); }, {}},
      {"ads removed by videos",
       "2.0",
       [] { EC::REMOVE_ADS_FUNTION_BY_VIDEOREWARD(); },
       {ParamEvent("remove_ads_funtion", "remove_ads_para", "remove_ads_done")}},
      {"level achieved",
       "2.0",
       [] { EC::AF_LEVEL_ACHIEVED(); },
       {},
       {AfEvent("af_level_achieved")}},
      {"interstitial eligible",
       "2.0",
       [] { EC::AF_INTERS_AD_ELIGIBLE(); },
       {},
       {AfEvent("af_inters_ad_eligible")}},
      {"interstitial loaded",
       "2.0",
       [] { EC::AF_INTERS_API_CALLED(); },
       {},
       {AfEvent("af_inters_api_called")}},
      {"interstitial displayed",
       "2.0",
       [] { EC::AF_INTERS_DISPLAYED(); },
       {},
       {AfEvent("af_inters_displayed")},
       "",
       "==========event inter",
       true},
      {"interstitial milestone",
       "2.0",
       [] { EC::SHOW_INTER_MILESTONE(5); },
       {},
       {AfEvent("inter_show_5")}},
      {"rewarded eligible",
       "2.0",
       [] { EC::AF_VIDEO_AD_ELIGIBLE(); },
       {},
       {AfEvent("af_rewarded_ad_eligible")}},
      {"rewarded loaded",
       "2.0",
       [] { EC::AF_VIDEO_API_CALLED(); },
       {},
       {AfEvent("af_rewarded_api_called")}},
      {"rewarded displayed",
       "2.0",
       [] { EC::AF_VIDEO_DISPLAYED(); },
       {},
       {AfEvent("af_rewarded_ad_displayed")}},
      {"rewarded milestone",
       "2.0",
       [] { EC::SHOW_VIDEO_MILESTONE(2); },
       {},
       {AfEvent("video_show_2")}},
  };
}

// The parameter is the state of the gate: true for open, false for closed. Resetting on both sides
// keeps statics from leaking in from earlier tests or out to later ones.
class EventControllerEvents : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { RunState::ResetAll(); }
  void TearDown() override { RunState::ResetAll(); }
};

TEST_P(EventControllerEvents, SendsEveryEventLetterForLetter) {
  const bool gateOpen = GetParam();
  for (const EventCase& c : EventCases()) {
    SCOPED_TRACE(c.label);
    // SetUp runs once for the whole table, so the loop needs its own reset; otherwise a prefix or
    // version left by one row could reach the next.
    RunState::ResetAll();
    // Installed anew for each row, because the checks below compare the complete event lists and
    // events of an earlier row would break them.
    auto analytics = Analytics::InstallRecorder();
    auto attribution = Attribution::InstallRecorder();
    DataParam::createLevel.version = c.version;
    // Set directly, so the gate can be tested without a controller, a scene or a services start.
    EventController::servicesInitDone = gateOpen;
    // Lives for one pass of the loop, so a line logged by an earlier row cannot satisfy this one.
    Log::Capture log;

    c.send();

    // The empty vector is spelled out with its type because a conditional expression does not
    // accept bare braces as an operand.
    EXPECT_EQ(analytics->events(), gateOpen ? c.analytics : std::vector<AnalyticsEvent>{});
    // No gate condition here: attribution must receive the row's events in both runs, and an empty
    // list means that nothing may arrive.
    EXPECT_EQ(attribution->events(), c.attribution);
    // With the gate closed the prefix must still be empty, so a blocked level event may not leave
    // "00" or "0" behind.
    EXPECT_EQ(EventController::nameTempParam, gateOpen ? c.prefix : "");
    // An empty logLine means the row makes no claim about logging, so the check is skipped.
    if (!c.logLine.empty()) {
      EXPECT_EQ(log.Contains(c.logLine), gateOpen || c.logLineAlsoWhenClosed);
    }
  }
}

// The lambda names the two runs Open and Closed, so a failure shows the gate state instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Gate, EventControllerEvents, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Open" : "Closed"; });

// Checks both sides of each boundary: 1 to 9 take two zeros, 10 to 99 one, and from 100 on none. A
// four-digit level such as 1000 is therefore neither padded nor cut.
TEST(EventControllerPrefix, PadsLevelNumbersToThreeDigits) {
  EXPECT_EQ(EventController::ZeroPrefix(1), "00");
  EXPECT_EQ(EventController::ZeroPrefix(9), "00");
  EXPECT_EQ(EventController::ZeroPrefix(10), "0");
  EXPECT_EQ(EventController::ZeroPrefix(99), "0");
  EXPECT_EQ(EventController::ZeroPrefix(100), "");
  EXPECT_EQ(EventController::ZeroPrefix(1000), "");
}

// AB_PLAY_LEVEL does not work out a prefix of its own; it uses what the last level event left in
// nameTempParam. Whoever calls it alone gets a name that depends on the call before.
TEST(EventControllerPrefix, PlayMilestoneReusesThePrefixOfTheLastLevelEvent) {
  RunState::ResetAll();
  auto analytics = Analytics::InstallRecorder();
  EventController::servicesInitDone = true;
  // Level 100 leaves an empty prefix, so the milestone for 25 becomes "ab_play_level_25". In the
  // table, PLAY_LEVEL_EVENT(25) sets "0" first and the same milestone is named
  // "ab_play_level_025".
  EventController::HINT_LEVEL_NAME(100);
  EventController::AB_PLAY_LEVEL(25);
  // The hint event is at index 0 and the milestone at index 1; the assertion stops the test before
  // the index below could run past the end.
  ASSERT_EQ(analytics->events().size(), 2u);
  EXPECT_EQ(analytics->events()[1].name, "ab_play_level_25");
  RunState::ResetAll();
}

}  // namespace
}  // namespace ink
