/*
 * Builds the strokes that a level is tried with: variations of its hint path, and a fixed family
 * of lines, walls, roofs, cups and scribbles over the play area. Both functions only return lists
 * and draw nothing. Their random numbers come from local streams with constant seeds, so no state
 * passes between calls and the same input gives the same list.
 */
#include "authoring/probe_strokes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ink {

namespace {

// The part of the portrait view between the caption and the buttons, in world units.
constexpr float kAreaLeft = -3.0f;
constexpr float kAreaRight = 3.0f;
constexpr float kAreaBottom = -3.0f;
constexpr float kAreaTop = 3.3f;

// About a fingertip on the smallest window: how far a player's copy of a path may stray.
constexpr float kShift = 0.2f;
// The furthest a point of a wobbly stroke moves from its place on the hint.
constexpr float kWobble = 0.1f;
// A drawn path has a point at least this often, so that a wobble bends long straight legs too.
constexpr float kWobbleSpacing = 0.25f;
constexpr int kWobblyStrokes = 8;
constexpr float kSpeeds[] = {4, 6, 11, 16};

constexpr int kScribbles = 12;
constexpr int kScribblePoints = 5;

// splitmix64: the strokes must not touch the game's own random stream, and must be the same
// with every standard library.
class Stream {
 public:
  explicit Stream(uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  float Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The shift keeps the top 24 bits, as many as a float holds exactly, so the largest result is
    // 16777215 / 16777216 and rounding cannot lift it to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
  }
  float Between(float low, float high) { return low + (high - low) * Next(); }

 private:
  uint64_t state_;
};

// `snprintf` ignores arguments that the format does not use, so the defaults do no harm. The
// numbers arrive as doubles, which is why even counts are printed with "%.0f".
std::string Named(const char* format, double a, double b = 0, double c = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::vector<Vec2> Densified(const std::vector<Vec2>& path) {
  std::vector<Vec2> out;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 0) {
      float length = Vec2::Distance(path[i - 1], path[i]);
      // A leg 0.6 long gives ceil(2.4) = 3 pieces, so two points go in between, 0.2 apart. A
      // repeated point gives 0 pieces and the loop, with its division, does not run.
      int pieces = static_cast<int>(std::ceil(length / kWobbleSpacing));
      for (int k = 1; k < pieces; ++k)
        out.push_back(path[i - 1] + (path[i] - path[i - 1]) * (static_cast<float>(k) / pieces));
    }
    out.push_back(path[i]);
  }
  return out;
}

}  // namespace

std::vector<ProbeStroke> PerturbedHints(const std::vector<Vec2>& hint) {
  std::vector<ProbeStroke> strokes;
  if (hint.empty())
    return strokes;
  // Each component is 0.2 / 1.414, about 0.141, so that a diagonal shift is as long as a straight
  // one.
  const float diagonal = kShift / std::sqrt(2.0f);
  const struct {
    const char* name;
    Vec2 by;
  } shifts[] = {{"shift right", {kShift, 0}},
                {"shift left", {-kShift, 0}},
                {"shift up", {0, kShift}},
                {"shift down", {0, -kShift}},
                {"shift up right", {diagonal, diagonal}},
                {"shift up left", {-diagonal, diagonal}},
                {"shift down right", {diagonal, -diagonal}},
                {"shift down left", {-diagonal, -diagonal}}};
  for (const auto& shift : shifts) {
    ProbeStroke stroke{shift.name, hint};
    for (Vec2& p : stroke.points)
      p += shift.by;
    strokes.push_back(std::move(stroke));
  }
  for (float speed : kSpeeds)
    strokes.push_back({Named("speed %.0f", speed), hint, speed});
  std::vector<Vec2> dense = Densified(hint);
  for (int i = 0; i < kWobblyStrokes; ++i) {
    // Every wobbly stroke has a stream of its own, seeded by its index, so changing the number of
    // strokes leaves the earlier ones as they were.
    Stream random(0x1f2e3d4c5b6a7988ull + static_cast<uint64_t>(i));
    ProbeStroke stroke{Named("wobble %.0f", i + 1), dense};
    for (Vec2& p : stroke.points) {
      float angle = random.Between(0, 6.2831853f);
      // The square root spreads the points evenly over the disc instead of crowding them at the
      // centre: a draw of 0.25 gives half the radius, and the inner half holds a quarter of the
      // area.
      float radius = kWobble * std::sqrt(random.Next());
      p += Vec2{std::cos(angle), std::sin(angle)} * radius;
    }
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

std::vector<ProbeStroke> SimpleStrokes(SimpleStrokeSet set) {
  std::vector<ProbeStroke> all;
  const float heights[] = {-2.4f, -1.2f, 0, 1.2f, 2.4f};
  // With 1.2 to either side, the outer columns reach exactly to -3 and 3, the edges of the play
  // area.
  const float columns[] = {-1.8f, 0, 1.8f};
  for (float y : heights) {
    for (float x : columns)
      all.push_back({Named("line at (%.1f, %.1f)", x, y), {{x - 1.2f, y}, {x + 1.2f, y}}});
    all.push_back({Named("long line at %.1f", y), {{kAreaLeft, y}, {kAreaRight, y}}});
  }
  const float walls[] = {-2.4f, -1.2f, 0, 1.2f, 2.4f};
  for (float x : walls) {
    all.push_back({Named("low wall at %.1f", x), {{x, kAreaBottom}, {x, kAreaBottom + 2}}});
    all.push_back({Named("high wall at %.1f", x), {{x, -1}, {x, 1}}});
    all.push_back({Named("tall wall at %.1f", x), {{x, kAreaBottom}, {x, 1.5f}}});
  }
  const float roofs[] = {-1.5f, 0, 1.5f};
  for (float y : roofs)
    for (float x : columns)
      all.push_back(
          {Named("roof at (%.1f, %.1f)", x, y), {{x - 1.2f, y}, {x, y + 0.8f}, {x + 1.2f, y}}});
  const float floors[] = {-2.0f, 0};
  const float halfWidths[] = {0.6f, 1.2f};
  for (float y : floors)
    for (float x : columns)
      for (float w : halfWidths)
        all.push_back({Named("cup %.1f at (%.1f, %.1f)", 2 * w, x, y),
                       {{x - w, y + 1}, {x - w, y}, {x + w, y}, {x + w, y + 1}}});
  // One stream runs through all the scribbles, so their number and order matter. Within a point x
  // is drawn before y, as a braced list is evaluated from left to right.
  Stream random(0x5c81b1eull);
  for (int i = 0; i < kScribbles; ++i) {
    ProbeStroke stroke{Named("scribble %.0f", i + 1), {}};
    for (int k = 0; k < kScribblePoints; ++k)
      stroke.points.push_back(
          {random.Between(kAreaLeft, kAreaRight), random.Between(kAreaBottom, kAreaTop)});
    all.push_back(std::move(stroke));
  }
  if (set == SimpleStrokeSet::kFull)
    return all;
  // Takes indices 0, 5, 10 and so on to 65, 14 of the 68 strokes: four lines, three walls, two
  // roofs, three cups and two scribbles. The choice goes by position, so adding or reordering
  // strokes above changes the small set.
  std::vector<ProbeStroke> fifth;
  for (size_t i = 0; i < all.size(); i += 5)
    fifth.push_back(all[i]);
  return fifth;
}

}  // namespace ink
