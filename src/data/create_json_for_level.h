#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/create_level.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ink {

/// The authored size of the level catalogue.
class Data_level : public Component {
  INK_COMPONENT(Data_level)
 public:
  /// The number of levels that the catalogue must reach.
  int32_t maxCount = 0;

  void Fields(FieldVisitor& v) override;
};

/// An authoring object for level makers, in a scene of its own ("CatalogueTool"): it extends
/// the built-in catalogue with one entry per level number up to `maxCount` and writes the
/// result to the log as one line, from where it is copied into the catalogue text. Nothing of
/// the game uses it.
class CreateJsonForLevel : public Component {
  INK_COMPONENT(CreateJsonForLevel)
 public:
  Ref<Data_level> levelData;
  // Qualified: the operation below takes the type's name inside the class.
  ink::CreateLevel createLevel;
  /// Builds the catalogue at scene start, so that a headless run of the scene prints it.
  bool createOnStart = false;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// Reads the built-in catalogue into `createLevel`; a missing, empty or "[]" text leaves it.
  void Load();
  /// Fills the catalogue up to `maxCount` and writes its text to the log. A catalogue text that
  /// is present but malformed is refused with a diagnostic line: a fresh list printed in its
  /// place would replace the real one when copied back.
  void CreateLevel();
  /// Removes every entry; the version stays.
  void ClearLevel();
  /// Writes the game time every `waitTime` seconds, until stopped.
  Routine WaitAndPrint(float waitTime);

  const std::string& TempCreateLevel() const { return tempCreateLevel_; }

 private:
  static constexpr float kPrintSeconds = 3;

  std::optional<std::string> textAsset_;
  std::string path_;
  std::string tempCreateLevel_;
  bool malformed_ = false;
  RoutineHandle printing_;
};

}  // namespace ink
