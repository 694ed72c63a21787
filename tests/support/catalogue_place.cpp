/*
 * Looks up where a level template stands in the catalogue file of the source tree, and reports an
 * unreadable, missing or doubled entry as a test failure.
 */
#include "support/catalogue_place.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/content/json.h"

namespace ink::test {

int CataloguePlaceOf(int prefab) {
  const std::string file = std::string(INK_SOURCE_DIR) + "/resources/TextAsset/LevelAndroid.json";
  std::ostringstream text;
  text << std::ifstream(file).rdbuf();
  auto catalogue = ParseJson(text.str());
  if (!catalogue || !catalogue->is_object() || !(*catalogue)["info"].is_array()) {
    ADD_FAILURE() << file << " is not a catalogue";
    return 0;
  }
  const Json& info = (*catalogue)["info"];
  int place = 0;
  for (size_t i = 0; i < info.size(); ++i) {
    if (!info[i].is_object() || info[i].value("prefab", 0) != prefab)
      continue;
    // The scan goes on after a match to catch a second one. Places start at 1 (index 12 is place
    // 13), so 0 can mean not found.
    if (place != 0) {
      ADD_FAILURE() << "the catalogue lists level" << prefab << " twice";
      return 0;
    }
    place = static_cast<int>(i) + 1;
  }
  if (place == 0)
    ADD_FAILURE() << "the catalogue does not list level" << prefab;
  return place;
}

}  // namespace ink::test
