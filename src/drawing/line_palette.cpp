/*
 * Translates between the ink name kept in the settings store and an index into a fixed table, and
 * picks the line colour from it. Nothing is cached: `LineColor` goes through `Chosen`, which reads
 * the store each time, so a new choice shows at the next call.
 */
#include "drawing/line_palette.h"

#include <array>
#include <string>

#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/storage/settings_store.h"

namespace ink::LinePalette {

namespace {

// Dark enough to read on every background, apart enough to tell at a glance.
constexpr std::array<Ink, 6> kInks{{
    {"ink", {}},
    {"graphite", {0.27f, 0.28f, 0.31f, 1}},
    {"crimson", {0.68f, 0.13f, 0.2f, 1}},
    {"forest", {0.13f, 0.44f, 0.27f, 1}},
    {"ocean", {0.08f, 0.37f, 0.64f, 1}},
    {"violet", {0.42f, 0.23f, 0.62f, 1}},
}};

// Remembers only the last unknown name, so repeated lookups of it log once.
std::string reportedName;
INK_RUN_STATE_RESET([] { reportedName.clear(); });

}  // namespace

std::span<const Ink> Inks() {
  return kInks;
}

int Chosen() {
  SettingsStore* store = SettingsStore::Current();
  if (!store)
    return 0;
  const std::string name = store->GetString(kKey);
  if (name.empty())
    return 0;
  for (size_t i = 0; i < kInks.size(); ++i)
    if (kInks[i].name == name)
      return int(i);
  if (name != reportedName)
    LogError("LinePalette: \"{}\" under {} is no ink; drawing with the first", name, kKey);
  reportedName = name;
  return 0;
}

void Choose(int index) {
  SettingsStore* store = SettingsStore::Current();
  if (!store) {
    LogError("LinePalette: no settings store; the ink cannot be kept");
    return;
  }
  const int count = int(kInks.size());
  // The second modulo brings negative indices into range: with six inks, -1 becomes 5 and 6
  // becomes 0.
  index = ((index % count) + count) % count;
  store->SetString(kKey, std::string(kInks[size_t(index)].name));
  store->Flush();
}

Color LineColor(const Color& sceneColor) {
  const int ink = Chosen();
  // Ink 0 has no colour of its own in the table.
  return ink == 0 ? sceneColor : kInks[size_t(ink)].color;
}

}  // namespace ink::LinePalette
