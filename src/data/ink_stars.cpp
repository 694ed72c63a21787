/*
 * Turns the ink used in a win into one to three stars and keeps the best result per level as JSON
 * text. Bounds feed StarsForInk, whose result is suited to StarsRecord::Earn; ToText and
 * ReadStarsRecord carry the record to and from storage.
 */
#include "data/ink_stars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "data/stored_text.h"
#include "platform/content/json.h"

namespace ink {

// With bounds 12.5 and 20, ink 12.5 gives 3, 20 gives 2 and 20.1 gives 1.
int32_t StarsForInk(float ink, const StarBounds& bounds) {
  if (!bounds.Authored() || ink <= bounds.threeStarInk)
    return kMostStars;
  return ink <= bounds.twoStarInk ? 2 : 1;
}

namespace {
constexpr float kThreeStarSlack = 1.25f;
constexpr float kTwoStarSlack = 2.0f;

// The small subtraction absorbs float noise: 125.0001 tenths stay 12.5 instead of becoming 12.6,
// while 12.53 still rises to 12.6.
float UpToATenth(float length) {
  return std::ceil(length * 10 - 1e-3f) / 10;
}
}  // namespace

StarBounds BoundsForHintLength(float hintLength) {
  if (!(hintLength > 0))
    return {};
  return {UpToATenth(hintLength * kThreeStarSlack), UpToATenth(hintLength * kTwoStarSlack)};
}

int32_t StarsRecord::Best(int32_t level) const {
  auto it = best.find(level);
  return it == best.end() ? 0 : it->second;
}

bool StarsRecord::Earn(int32_t level, int32_t stars) {
  if (level < 1 || stars < 1)
    return false;
  stars = std::min(stars, kMostStars);
  // Inserts 0 for a new level, which any accepted count beats, so no zero entry remains.
  int32_t& kept = best[level];
  if (stars <= kept)
    return false;
  kept = stars;
  return true;
}

int32_t StarsRecord::Total() const {
  int32_t total = 0;
  for (const auto& [level, stars] : best)
    total += stars;
  return total;
}

std::string StarsRecord::ToText() const {
  Json j = Json::object();
  for (const auto& [level, stars] : best)
    j[std::to_string(level)] = stars;
  return j.dump();
}

namespace {

// Level numbers are written by the game in plain decimal, so anything else did not come from it.
std::optional<int32_t> LevelNumber(const std::string& key) {
  // Refusing a leading zero keeps "07" and "7" from both claiming level 7.
  if (key.empty() || key.front() == '0')
    return std::nullopt;
  int32_t level = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), level);
  if (ec != std::errc() || end != key.data() + key.size() || level < 1)
    return std::nullopt;
  return level;
}

std::optional<int32_t> StarCount(const Json& value) {
  if (!value.is_number())
    return std::nullopt;
  double d = value.get<double>();
  // Checked before the cast, which is undefined for values outside int32_t; 2.0 passes, 2.5 does
  // not.
  if (!std::isfinite(d) || d != std::trunc(d) || d < 1 || d > kMostStars)
    return std::nullopt;
  return static_cast<int32_t>(d);
}

}  // namespace

StarsReading ReadStarsRecord(std::string_view text) {
  StarsReading out;
  std::optional<Json> doc = ObjectToRead(text, out);
  if (!doc)
    return out;
  for (const auto& [key, value] : doc->items()) {
    std::optional<int32_t> level = LevelNumber(key);
    std::optional<int32_t> stars = StarCount(value);
    if (level && stars) {
      out.record.best[*level] = *stars;
      continue;
    }
    // The replacing handler matters because a plain dump throws on invalid UTF-8.
    std::string shown = Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    out.problems.push_back(level ? "level " + shown + ": " +
                                       value.dump(-1, ' ', false, Json::error_handler_t::replace) +
                                       " is not a number of stars from 1 to 3"
                                 : "entry " + shown + " does not name a level");
  }
  return out;
}

}  // namespace ink
