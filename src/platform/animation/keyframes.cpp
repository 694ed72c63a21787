/*
 * Sorts and checks keyframes, then samples them by easing between the two keys around a time.
 * `PrepareKeys` must succeed before `Sample` is called, because the binary search needs sorted
 * keys and the end checks need at least one.
 */
#include "platform/animation/keyframes.h"

#include <algorithm>
#include <cmath>

namespace ink {

namespace {
// At t = 0.25, smooth gives about 0.156, ease-in 0.0625 and ease-out 0.4375. Stepped stays at 0,
// holding the earlier value until the next key's time.
float EaseCurve(KeyCurve curve, float t) {
  switch (curve) {
    case KeyCurve::kStepped:
      return 0;
    case KeyCurve::kSmooth:
      return t * t * (3 - 2 * t);
    case KeyCurve::kEaseIn:
      return t * t;
    case KeyCurve::kEaseOut:
      return t * (2 - t);
    case KeyCurve::kLinear:
      break;
  }
  return t;
}

float MixValues(float a, float b, float t) {
  return a + (b - a) * t;
}
Vec2 MixValues(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}
Color MixValues(const Color& a, const Color& b, float t) {
  return Color::Lerp(a, b, t);
}

template <class V>
V SampleKeys(const std::vector<Key<V>>& keys, float time) {
  if (time <= keys.front().time)
    return keys.front().value;
  if (time >= keys.back().time)
    return keys.back().value;
  // The first key later than `time`; the segment runs from the key before it.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key<V>& k) { return t < k.time; });
  // The two early returns leave only times strictly between the first and last key, so both
  // neighbours exist. Among keys sharing a time, the last one starts the segment.
  const Key<V>& a = *(next - 1);
  const Key<V>& b = *next;
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1.0f;
  return MixValues(a.value, b.value, EaseCurve(a.curve, t));
}
}  // namespace

template <class V>
bool PrepareKeys(std::vector<Key<V>>& keys, std::string& error) {
  for (const auto& k : keys) {
    if (!std::isfinite(k.time) || k.time < 0) {
      error = "key times must be 0 or more";
      return false;
    }
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key<V>& a, const Key<V>& b) { return a.time < b.time; });
  return true;
}

// The template body is visible only here, so a new key type needs its own line.
template bool PrepareKeys(std::vector<FloatKey>&, std::string&);
template bool PrepareKeys(std::vector<Vec2Key>&, std::string&);
template bool PrepareKeys(std::vector<ColorKey>&, std::string&);

float Sample(const std::vector<FloatKey>& keys, float time) {
  return SampleKeys(keys, time);
}
Vec2 Sample(const std::vector<Vec2Key>& keys, float time) {
  return SampleKeys(keys, time);
}
Color Sample(const std::vector<ColorKey>& keys, float time) {
  return SampleKeys(keys, time);
}

}  // namespace ink
