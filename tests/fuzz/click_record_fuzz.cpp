// The cross-promotion click record as the game reads it at start-up: the text under
// "savemoregame" in the settings store, read when the data controller wakes.

#include "data/data_param.h"
#include "stored_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  Datacontroller& controller =
      fuzz::ControllerReading(DataParam::SAVEMOREGAME, fuzz::AsText(data, size));
  fuzz::ExpectStoredTextReadsBack(controller.saveMoreGame, "the click record reads back as stored");
  return 0;
}
