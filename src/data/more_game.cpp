#include "data/more_game.h"

#include "platform/content/json.h"

namespace ink {

namespace {
// The list as text holds the entries themselves; the shared entries are made after reading.
struct MoreGameText {
  std::vector<InfoMoreGame> infoMoreGame;

  void Fields(FieldVisitor& v) { v.Field("infoMoreGame", infoMoreGame); }
};
}  // namespace

bool GetMoreGame::FromText(std::string_view text, GetMoreGame& out, std::string* why) {
  MoreGameText read;
  if (!FromJsonText(text, read, why))
    return false;
  out.infoMoreGame.clear();
  for (InfoMoreGame& entry : read.infoMoreGame)
    out.infoMoreGame.push_back(std::make_shared<InfoMoreGame>(std::move(entry)));
  return true;
}

std::string GetMoreGame::ToText() const {
  MoreGameText text;
  for (const auto& entry : infoMoreGame)
    text.infoMoreGame.push_back(*entry);
  return ToJsonText(text);
}

}  // namespace ink
