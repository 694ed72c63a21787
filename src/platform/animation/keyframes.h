#pragma once

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/fields.h"

namespace ink {

/// How a keyframe's value moves towards the next key's value.
enum class KeyCurve { kLinear, kStepped, kSmooth, kEaseIn, kEaseOut };
inline constexpr std::array<const char*, 5> kKeyCurveNames{"linear", "stepped", "smooth", "easeIn",
                                                           "easeOut"};

/// One keyframe: a value at a time in seconds, and the curve of the segment that follows it.
/// Written in JSON as {"time": 0.5, "value": ..., "curve": "smooth"}.
template <class V>
struct Key {
  float time = 0;
  V value{};
  KeyCurve curve = KeyCurve::kLinear;

  void Fields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("value", value);
    v.Field("curve", curve, kKeyCurveNames);
  }
};

using FloatKey = Key<float>;
using Vec2Key = Key<Vec2>;
using ColorKey = Key<Color>;

/// Sorts keys by time (keys at the same time keep their order) and checks that every time is a
/// finite number of 0 or more; false with `error` otherwise.
template <class V>
bool PrepareKeys(std::vector<Key<V>>& keys, std::string& error);

/// The value of sorted, non-empty `keys` at `time`; before the first key and after the last the
/// value holds.
float Sample(const std::vector<FloatKey>& keys, float time);
Vec2 Sample(const std::vector<Vec2Key>& keys, float time);
Color Sample(const std::vector<ColorKey>& keys, float time);

/// The time of the last key, or 0 for none.
template <class V>
float LastKeyTime(const std::vector<Key<V>>& keys) {
  return keys.empty() ? 0.0f : keys.back().time;
}

/// Sorts a clip's events (records with a `time`) by time and settles the clip's `length`: one
/// of 0 or more is kept and no event may come after it; a negative one becomes the latest of
/// `lastKey` and the event times. False with `error` otherwise.
template <class E>
bool SettleClipLength(std::vector<E>& events, float lastKey, float& length, std::string& error) {
  for (const E& e : events) {
    if (e.time < 0) {
      error = "event times must be 0 or more";
      return false;
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const E& a, const E& b) { return a.time < b.time; });
  float lastEvent = events.empty() ? 0.0f : events.back().time;
  if (length < 0) {
    length = std::max(lastKey, lastEvent);
  } else if (lastEvent > length) {
    error = "an event comes after the end";
    return false;
  }
  return true;
}

/// True when every item (records with a `name`) has a name, and no two share one.
template <class T>
bool NamesAreUnique(const std::vector<T>& items) {
  std::set<std::string, std::less<>> seen;
  for (const T& item : items)
    if (item.name.empty() || !seen.insert(item.name).second)
      return false;
  return true;
}

}  // namespace ink
