// The level catalogue as the server answers it: the answer's text applied as the catalogue,
// falling back to the built-in one.

#include <string>

#include "data/data_param.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  fuzz::NewRun();
  DataParam::wwwLevel = std::string(fuzz::AsText(data, size));
  DataParam::LoadInfoLevel();
  // Whatever the server said, the game goes on with levels to play.
  fuzz::Expect(DataParam::loadDoneLevel && DataParam::CatalogueSize() > 0,
               "a catalogue with levels is in place");
  return 0;
}
