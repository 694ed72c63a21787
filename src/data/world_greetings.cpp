/*
 * Decides whether a level start announces a new world, and remembers each announcement as a JSON
 * list. GreetOnce asks OpenedAt for the world, reads the stored list through Read and writes it
 * back through Text only when the world is new. Worlds count from 0 in memory and from 1 in the
 * text, so Read subtracts one and Text adds it.
 */
#include "data/world_greetings.h"

#include "data/stored_text.h"
#include "data/worlds.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/storage/settings_store.h"

namespace ink::WorldGreetings {

namespace {
// Far past any catalogue, and small enough that a damaged entry cannot overflow on reading.
constexpr long long kMaxWorldNumber = 1 << 20;
}  // namespace

int OpenedAt(int levelIndex) {
  if (levelIndex <= 0)
    return -1;
  int world = Worlds::WorldOf(levelIndex);
  // Index 12 gives world 1, whose first level is 12, so 1 is returned; index 13 is also in world 1
  // but returns -1.
  return Worlds::FirstLevel(world) == levelIndex ? world : -1;
}

Reading Read(std::string_view text) {
  Reading reading;
  if (IsNoRecordText(text))
    return reading;
  auto doc = ParseJson(text);
  if (!doc || !doc->is_array()) {
    reading.problem = "not a list of world numbers";
    return reading;
  }
  int dropped = 0;
  for (const Json& entry : *doc) {
    if (entry.is_number_integer() && entry.get<long long>() >= 1 &&
        entry.get<long long>() <= kMaxWorldNumber)
      reading.worlds.insert(static_cast<int>(entry.get<long long>()) - 1);
    else
      ++dropped;
  }
  if (dropped > 0)
    reading.problem = std::to_string(dropped) + " entries are no world number";
  return reading;
}

std::string Text(const std::set<int>& worlds) {
  Json list = Json::array();
  for (int world : worlds)
    list.push_back(world + 1);
  return list.dump();
}

int GreetOnce(SettingsStore* store, int levelIndex) {
  int world = OpenedAt(levelIndex);
  if (world < 0 || !store)
    return -1;
  const std::string stored = store->GetString(kKey);
  Reading reading = Read(stored);
  if (!reading.problem.empty())
    LogError("the announced worlds under {} are damaged ({}); the rest is kept", kKey,
             reading.problem);
  if (!reading.worlds.insert(world).second)
    return -1;
  // The list is rebuilt from the entries that read well, so this write also drops the damaged
  // ones.
  store->SetString(kKey, Text(reading.worlds));
  store->Flush();
  return world;
}

}  // namespace ink::WorldGreetings
