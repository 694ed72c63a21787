// The cross-promotion list as the server answers it: a text read as the list of promoted games.

#include <string>

#include "data/more_game.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  GetMoreGame list;
  std::string why;
  if (!GetMoreGame::FromText(fuzz::AsText(data, size), list, &why)) {
    fuzz::Expect(list.infoMoreGame.empty(), "an unreadable list leaves no entries");
    fuzz::Expect(!why.empty(), "an unreadable list says why");
    return 0;
  }
  // What was read is what the game would write back for the same games.
  GetMoreGame again;
  fuzz::Expect(GetMoreGame::FromText(list.ToText(), again, nullptr), "the list reads back");
  fuzz::Expect(again.ToText() == list.ToText(), "the list reads back as read");
  for (const auto& entry : list.infoMoreGame)
    fuzz::Expect(entry && !entry->myTexture, "an entry read from text has no icon yet");
  return 0;
}
