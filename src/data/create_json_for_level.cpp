/*
 * Runs the catalogue tool as a scene component: it loads the catalogue text, fills it up and logs
 * the result, beside a timer that logs the game time until space is pressed. `CreateLevel` calls
 * `Load` itself, and the two share the text, the catalogue and the malformed flag.
 */
#include "data/create_json_for_level.h"

#include "data/catalogue_text.h"
#include "platform/base/log.h"
#include "platform/base/number_text.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace ink {

INK_REGISTER_COMPONENT(Data_level);
INK_REGISTER_COMPONENT(CreateJsonForLevel);

namespace {
constexpr const char* kCatalogueName = "LevelAndroid";
constexpr const char* kTextFolder = "TextAsset/";

std::string GameTime() {
  return NumberText::FormatDecimal(ShortestDouble(Time::time()));
}
}  // namespace

void Data_level::Fields(FieldVisitor& v) {
  v.Field("maxCount", maxCount);
}

void CreateJsonForLevel::Fields(FieldVisitor& v) {
  v.Field("levelData", levelData);
  v.Field("createLevel", createLevel);
  v.Field("createOnStart", createOnStart);
}

void CreateJsonForLevel::Start() {
  LogError("Starting {}", GameTime());
  // The handle is kept because `Update` needs it to stop this endless routine.
  printing_ = StartRoutine(WaitAndPrint(kPrintSeconds));
  LogError("Done {}", GameTime());
  if (createOnStart)
    CreateLevel();
}

void CreateJsonForLevel::Update() {
  if (!Input::GetKeyDown(KeyCode::kSpace))
    return;
  StopRoutine(printing_);
  LogError("Stopped {}", GameTime());
}

Routine CreateJsonForLevel::WaitAndPrint(float waitTime) {
  for (;;) {
    co_await WaitForSeconds{waitTime};
    LogError("WaitAndPrint {}", GameTime());
  }
}

void CreateJsonForLevel::Load() {
  // Cleared on each load, so that one bad text does not block later runs once it reads well.
  malformed_ = false;
  path_ = kCatalogueName;
  textAsset_ = Resources::LoadText(kTextFolder + path_);
  if (!textAsset_)
    return;
  // Holds the text as loaded for now; `CreateLevel` overwrites it with the filled catalogue.
  tempCreateLevel_ = *textAsset_;
  std::string error;
  if (ReadCatalogueText(tempCreateLevel_, createLevel, &error) == CatalogueText::kMalformed) {
    malformed_ = true;
    LogError("catalogue tool: \"{}{}\" is not a catalogue ({}); fix it first", kTextFolder, path_,
             error);
  }
}

void CreateJsonForLevel::CreateLevel() {
  Load();
  if (malformed_)
    return;
  // Without `levelData` the target is 0, so nothing is appended and the catalogue is logged with
  // the entries it has.
  FillCatalogue(createLevel, levelData ? levelData->maxCount : 0);
  tempCreateLevel_ = CatalogueJson(createLevel);
  LogError("{}", tempCreateLevel_);
}

void CreateJsonForLevel::ClearLevel() {
  createLevel.info.clear();
}

}  // namespace ink
