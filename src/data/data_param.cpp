/*
 * Keeps the values shared across one run and decides which level catalogue that run plays.
 * LoadInfoLevel tries the server text in wwwLevel first; when that text is absent, malformed,
 * without levels or without a single existing template, ReadFromLocal supplies the built-in
 * catalogue instead. loadDoneLevel is raised once either path has finished, except that a missing
 * built-in text leaves it as it was. All of this state is static, and Reset sets it at program
 * start and again at each run-state reset.
 */
#include "data/data_param.h"

#include <set>

#include "data/stored_text.h"
#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/content/resources.h"

namespace ink {

namespace {

constexpr size_t kMissingNamedAtMost = 20;

// The templates that `catalogue` names and that do not exist, each once, in catalogue order, and
// how many of its entries have a template.
struct TemplateCheck {
  std::vector<std::string> missing;
  size_t playable = 0;
};

// Resources::Locate is asked once per distinct prefab, and the two sets remember its answer.
// `playable` counts entries while `missing` lists templates: prefabs 4, 4 and 9 with no template
// for 9 give playable 2 and one missing path, and a second 9 would change neither.
TemplateCheck CheckTemplates(const CreateLevel& catalogue) {
  TemplateCheck check;
  std::set<int32_t> seenMissing, seenPresent;
  for (const InfoCreateLevel& entry : catalogue.info) {
    if (seenPresent.contains(entry.prefab)) {
      ++check.playable;
    } else if (!seenMissing.contains(entry.prefab)) {
      std::string path = entry.TemplatePath();
      if (Resources::Locate(path, {".json"})) {
        seenPresent.insert(entry.prefab);
        ++check.playable;
      } else {
        seenMissing.insert(entry.prefab);
        check.missing.push_back(std::move(path));
      }
    }
  }
  return check;
}

// With 23 paths the text names 20 and ends in " and 3 more", so a catalogue full of bad entries
// still makes one log line of bounded length.
std::string MissingTemplateNames(const std::vector<std::string>& paths) {
  std::string out;
  for (size_t i = 0; i < paths.size() && i < kMissingNamedAtMost; ++i)
    out += (i ? ", " : "") + paths[i];
  if (paths.size() > kMissingNamedAtMost)
    out += fmt::format(" and {} more", paths.size() - kMissingNamedAtMost);
  return out;
}

}  // namespace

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

// Runs first while resetRegistered is initialised. That definition must stay below the other
// static members: statics of one source file are built in order, and this assigns to strings and
// JSON values that have to exist already.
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
    // Filled apart from createLevel, so that a text failing halfway leaves the current catalogue
    // untouched.
    CreateLevel received;
    std::string why;
    TemplateCheck templates;
    if (jsonError) {
      LogError("======Level catalogue from the server is not JSON");
      ReadFromLocal();
    } else if (!FromJsonDocument(json, received, &why) || received.info.empty()) {
      // Valid JSON that is no catalogue would leave the game without levels.
      LogError("======Level catalogue from the server is unusable: {}",
               why.empty() ? "it lists no levels" : why);
      ReadFromLocal();
    } else if (templates = CheckTemplates(received); templates.playable == 0) {
      LogError("======Level catalogue from the server names no level template that exists ({})",
               Log::Printable(MissingTemplateNames(templates.missing)));
      ReadFromLocal();
    } else {
      // One existing template is enough to get here. Entries whose template is missing stay in the
      // list, so the positions of the other levels do not shift.
      LogError("======Level catalogue from the server: {} levels", received.info.size());
      if (!templates.missing.empty())
        LogError(
            "======Level catalogue from the server names missing templates, skipped in play: {}",
            Log::Printable(MissingTemplateNames(templates.missing)));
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
    if (FromJsonText(*textAsset, builtIn, &why)) {
      createLevel = std::move(builtIn);
      if (TemplateCheck templates = CheckTemplates(createLevel); !templates.missing.empty())
        LogError("=======Built-in level catalogue names missing templates, skipped in play: {}",
                 MissingTemplateNames(templates.missing));
    } else {
      LogError("=======Built-in level catalogue is unreadable: {}", why);
    }
  }
  // Set after the parse, because moving builtIn into createLevel would overwrite it. An empty or
  // unreadable text reaches this point too and keeps the entries createLevel already had.
  createLevel.version = "ver" + AppInfo::Version();
  loadDoneLevel = true;
  LogError("=======Load info level from local");
}

}  // namespace ink
