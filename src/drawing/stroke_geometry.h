#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/math.h"

namespace ink {

/// π/2 as the outline has always used it (single precision, rounded up).
inline constexpr float kStrokeQuarterTurn = 1.5707964f;

/// The closed outline of the stroke points P0 ... Pn (n ≥ 1) with its thickness changing
/// linearly from `widthStart` to `widthEnd`: L(n) ... L(0), R(0) ... R(n), where R(i) and L(i)
/// lie half the thickness either side of Pi, across the segment that leaves Pi (for Pn, the
/// segment that reaches it). `angle` receives the offset direction of Pn. A single point
/// gives the degenerate outline L(0), R(0) with the angle left as it was.
void BuildStrokeOutline(std::span<const Vec2> points, float widthStart, float widthEnd,
                        std::vector<Vec2>& outline, float& angle);

/// Brings `outline`, the outline of all but the last of `points`, up to the outline of all of
/// them, touching only the two rungs that change. Only valid when the thickness is the same
/// along the whole stroke (equal widths), where every earlier rung stays as it is; the result
/// is then exactly what `BuildStrokeOutline` gives. Returns false when `outline` did not fit
/// and was built whole instead.
bool ExtendStrokeOutline(std::span<const Vec2> points, float width, std::vector<Vec2>& outline,
                         float& angle);

/// How many rungs (the pairs L(i), R(i), from the first point on) two outlines share exactly.
size_t SameOutlineRungs(std::span<const Vec2> a, std::span<const Vec2> b);

/// Adds the centre-of-mass samples of the polyline `points`: each segment's midpoint, weighted
/// by 1 + ⌊length × precision⌋ (a segment whose weight would be negative adds nothing).
void AddCenterOfMassSamples(std::span<const Vec2> points, int32_t precision, Vec2& sum,
                            int32_t& count);

}  // namespace ink
