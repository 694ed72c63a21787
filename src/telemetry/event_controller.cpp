/*
 * Builds the names and values of usage events and sends them by two routes. Analytics events pass
 * through helpers that check `servicesInitDone`; while it is false the event is lost, not queued.
 * Attribution events go through `SendAttributionEvent`, which has no such check. The level events
 * also share `nameTempParam`: `SendLevelEvent` writes it and `AB_PLAY_LEVEL` reads it, so their
 * order matters.
 */
#include "telemetry/event_controller.h"

#include <algorithm>
#include <initializer_list>

#include "data/data_param.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"

namespace ink {

bool EventController::servicesInitDone = false;
std::string EventController::nameTempParam;
// Static values would otherwise carry over into the next run. The reset closes the gate until that
// run's own service check succeeds.
INK_RUN_STATE_RESET([] {
  EventController::servicesInitDone = false;
  EventController::nameTempParam.clear();
});

INK_REGISTER_COMPONENT(EventController);

namespace {

std::string VersionedEventName(const std::string& suffix) {
  // The version is read at each call, so a version of "v2" turns "_win_level_event" into
  // "v2_win_level_event".
  return DataParam::createLevel.version + suffix;
}

bool IsMilestone(int number, std::initializer_list<int> milestones) {
  return std::find(milestones.begin(), milestones.end(), number) != milestones.end();
}

// Sends `event` with `parameter` = `stem` + zero prefix + level; false when the gate is closed.
bool SendLevelEvent(const std::string& event, const std::string& parameter, const std::string& stem,
                    int level) {
  if (!EventController::servicesInitDone)
    return false;
  // The prefix is stored only once the gate is open; a dropped event leaves the earlier prefix in
  // place. Level 7 with the stem "play_level_" is sent as "play_level_007", level 42 as
  // "play_level_042".
  EventController::nameTempParam = EventController::ZeroPrefix(level);
  Analytics::LogEvent(event, parameter,
                      stem + EventController::nameTempParam + std::to_string(level));
  return true;
}

void SendGatedEvent(const std::string& event, const std::string& parameter,
                    const std::string& value) {
  if (EventController::servicesInitDone)
    Analytics::LogEvent(event, parameter, value);
}

void SendMilestoneEvent(const std::string& event, int number,
                        std::initializer_list<int> milestones) {
  // Milestones match exactly: with 5, 10 and 30, a count that jumps from 9 to 11 sends nothing.
  // Callers therefore need to report each count as it is reached.
  if (EventController::servicesInitDone && IsMilestone(number, milestones))
    Analytics::LogEvent(event);
}

void SendAttributionEvent(const std::string& event) {
  // The event's name doubles as the key of its single parameter.
  Attribution::SendEvent(event, {{event, ""}});
}

}  // namespace

// Pads to three digits, so the text order holds up to 999; "1000" sorts before "999".
std::string EventController::ZeroPrefix(int number) {
  if (number < 10)
    return "00";
  if (number < 100)
    return "0";
  return "";
}

void EventController::PLAY_LEVEL_EVENT(int level) {
  std::string event = VersionedEventName("_play_level_event");
  if (SendLevelEvent(event, "play_level_para", "play_level_", level))
    LogError("event win:{}", Log::Printable(event));
  // Runs after `SendLevelEvent`, which has just stored this level's prefix. It is called with the
  // gate closed too, and then drops its event itself.
  AB_PLAY_LEVEL(level);
}

void EventController::AB_PLAY_LEVEL(int level) {
  // Takes the prefix of the last level event that was sent, so call it right after one for the
  // same level. Level 25 then gives "ab_play_level_025".
  SendMilestoneEvent("ab_play_level_" + nameTempParam + std::to_string(level), level,
                     {5, 25, 50, 100});
}

void EventController::WIN_LEVEL_EVENT(int level) {
  SendLevelEvent(VersionedEventName("_win_level_event"), "win_level_para", "win_level_", level);
  // Not gated, so the achievement goes out even when the win event above was dropped.
  AF_LEVEL_ACHIEVED();
}

void EventController::LOSE_LEVEL_EVENT(int level) {
  SendLevelEvent(VersionedEventName("_lose_level_event"), "lose_level_para", "lose_level_", level);
}

void EventController::FLOW_FIRST_OPEN(const std::string& value) {
  SendGatedEvent("flow_first_open", "flow_first_open_para", "flow_" + value);
}

void EventController::FOLLOW_BUTTON_GAMEPLAY(const std::string& value) {
  // No separator is added after `value`: the caller passes "replay_" to get "replay_level_click".
  // `FOLLOW_BUTTON_MAIN` adds its underscores itself.
  SendGatedEvent("game_play", "game_play_para", value + "level_click");
}

void EventController::FOLLOW_BUTTON_MAIN(const std::string& value) {
  SendGatedEvent("main_click", "main_para", "main_" + value + "_click");
}

void EventController::MORE_GAME() {
  SendGatedEvent("more_game", "more_game_para", "more_game_click");
}

void EventController::SUM_VIDEO_SHOW_NAME(const std::string& placement) {
  SendGatedEvent(VersionedEventName("_video_show_all_game"), "video_show_all_game_para",
                 "video_showed_" + placement);
}

void EventController::SKIP_LEVEL_NAME(int level) {
  // The skip and hint events carry no version prefix, so their names stay the same across level
  // versions.
  SendLevelEvent("skip_level_name", "skip_level_para", "skip_level_", level);
}

void EventController::HINT_LEVEL_NAME(int level) {
  SendLevelEvent("hint_level_name", "hint_level_para", "hint_level_", level);
}

void EventController::AB_VIDEO(int count) {
  // Counts are not padded, unlike level numbers: the fifth video gives "ab_video_show_5".
  SendMilestoneEvent("ab_video_show_" + std::to_string(count), count, {5, 10, 30});
}

void EventController::SUM_INTER_ALL_GAME() {
  SendGatedEvent(VersionedEventName("_inter_show_all_game"), "inter_show_all_game_para",
                 "inter_show_all_game_value");
}

void EventController::AB_INTER(int count) {
  SendMilestoneEvent("ab_inter_show_" + std::to_string(count), count, {5, 15, 30});
}

void EventController::AB_HINT(int count) {
  SendMilestoneEvent("ab_hint_" + std::to_string(count), count, {5, 10, 20});
}

void EventController::REMOVE_ADS_FUNTION_BY_VIDEOREWARD() {
  SendGatedEvent("remove_ads_funtion", "remove_ads_para", "remove_ads_done");
}

void EventController::AF_LEVEL_ACHIEVED() {
  SendAttributionEvent("af_level_achieved");
}

void EventController::AF_INTERS_AD_ELIGIBLE() {
  SendAttributionEvent("af_inters_ad_eligible");
}

void EventController::AF_INTERS_API_CALLED() {
  SendAttributionEvent("af_inters_api_called");
}

void EventController::AF_INTERS_DISPLAYED() {
  LogError("==========event inter");
  SendAttributionEvent("af_inters_displayed");
}

void EventController::SHOW_INTER_MILESTONE(int count) {
  // No milestone list is checked here; each call sends an event, so the caller chooses the counts.
  // `SHOW_VIDEO_MILESTONE` works the same way.
  SendAttributionEvent("inter_show_" + std::to_string(count));
}

void EventController::AF_VIDEO_AD_ELIGIBLE() {
  SendAttributionEvent("af_rewarded_ad_eligible");
}

void EventController::AF_VIDEO_API_CALLED() {
  SendAttributionEvent("af_rewarded_api_called");
}

void EventController::AF_VIDEO_DISPLAYED() {
  SendAttributionEvent("af_rewarded_ad_displayed");
}

void EventController::SHOW_VIDEO_MILESTONE(int count) {
  SendAttributionEvent("video_show_" + std::to_string(count));
}

}  // namespace ink
