// The saved record as the game reads it at start-up: the text under "savedata" in the settings
// store, mapped onto a new record when the data controller wakes.

#include "data/data_param.h"
#include "stored_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  Datacontroller& controller =
      fuzz::ControllerReading(DataParam::SAVEDATA, fuzz::AsText(data, size));
  fuzz::ExpectStoredTextReadsBack(controller.saveData, "the saved record reads back as stored");
  return 0;
}
