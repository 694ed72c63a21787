#include "data/data_param.h"

#include "data/stored_text.h"
#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/content/resources.h"

namespace ink {

bool DataParam::opengamebegin;
bool DataParam::canNotDraw;
bool DataParam::playSoundWin;
DateTime DataParam::beginShowInter;
DateTime DataParam::lastShowInter;
int32_t DataParam::countShowInter;
int32_t DataParam::countShowVideo;
int32_t DataParam::levelHintOrSkip;
int32_t DataParam::countHint;
int32_t DataParam::countTimeResult;
int32_t DataParam::countLoseLevel;
int32_t DataParam::IQ;
float DataParam::timeDelayShowAds;
bool DataParam::warningInternetRunTime;
bool DataParam::playSoundEmojiForLose;
CreateLevel DataParam::createLevel;
std::string DataParam::wwwLevel;
bool DataParam::loadDoneLevel;
std::string DataParam::path;
std::optional<std::string> DataParam::textAsset;
Json DataParam::json;
bool DataParam::jsonError;

// Defined in the class's scope, so the reset may touch the private working values. Programs
// that never reset the run state still start from the same values.
const bool DataParam::resetRegistered = (Reset(), RunState::Register(&DataParam::Reset));

void DataParam::Reset() {
  opengamebegin = false;
  canNotDraw = true;
  playSoundWin = false;
  beginShowInter = lastShowInter = Clock::SteadyNow();
  countShowInter = 0;
  countShowVideo = 0;
  levelHintOrSkip = 0;
  countHint = 0;
  countTimeResult = 0;
  countLoseLevel = 0;
  IQ = 200;
  timeDelayShowAds = 30;
  warningInternetRunTime = false;
  playSoundEmojiForLose = false;
  createLevel = CreateLevel{};
  wwwLevel.clear();
  loadDoneLevel = false;
  path.clear();
  textAsset.reset();
  json = Json();
  jsonError = false;
}

void DataParam::LoadInfoLevel() {
  if (IsNoRecordText(wwwLevel)) {
    ReadFromLocal();
  } else {
    auto parsed = ParseJson(wwwLevel);
    if (parsed)
      json = std::move(*parsed);
    else
      jsonError = true;
    CreateLevel received;
    std::string why;
    if (jsonError) {
      LogError("======Level catalogue from the server is not JSON");
      ReadFromLocal();
    } else if (!FromJsonDocument(json, received, &why) || received.info.empty()) {
      // Valid JSON that is no catalogue would leave the game without levels.
      LogError("======Level catalogue from the server is unusable: {}",
               why.empty() ? "it lists no levels" : why);
      ReadFromLocal();
    } else {
      LogError("======Level catalogue from the server: {} levels", received.info.size());
      createLevel = std::move(received);
      loadDoneLevel = true;
    }
  }
  LogError("verrsion:{}", Log::Printable(createLevel.version));
}

void DataParam::ReadFromLocal() {
  path = "TextAsset/";
  textAsset = Resources::LoadText(path + "LevelAndroid");
  if (!textAsset) {
    LogError("=======Built-in level catalogue {}LevelAndroid is missing", path);
    return;
  }
  if (!IsNoRecordText(*textAsset)) {
    CreateLevel builtIn;
    std::string why;
    if (FromJsonText(*textAsset, builtIn, &why))
      createLevel = std::move(builtIn);
    else
      LogError("=======Built-in level catalogue is unreadable: {}", why);
  }
  createLevel.version = "ver" + AppInfo::Version();
  loadDoneLevel = true;
  LogError("=======Load info level from local");
}

}  // namespace ink
