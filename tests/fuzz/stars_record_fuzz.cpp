// The stars record as the game reads it at start-up: the text under "inkstars" in the settings
// store, read entry by entry when the data controller wakes.

#include "data/ink_stars.h"
#include "stored_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  Datacontroller& controller = fuzz::ControllerReading(kStarsKey, fuzz::AsText(data, size));
  const StarsRecord& stars = controller.stars;
  for (const auto& [level, count] : stars.best)
    fuzz::Expect(level >= 1 && count >= 1 && count <= kMostStars,
                 "every kept entry is a level from 1 with one to three stars");
  StarsReading again = ReadStarsRecord(stars.ToText());
  fuzz::Expect(!again.Damaged() && again.record == stars, "the stars record reads back as stored");
  return 0;
}
