/*
 * Implements the longer vector, colour, rotation and transform operations. Trs rotates the unit
 * axes by a quaternion, scales them and stores them as the columns of an Affine; Direction applies
 * those columns, Point adds the translation, and the product and inverse build on these two.
 * FromEuler and ToEuler rely on the same rotation order, so a change to one needs the matching
 * change in the other.
 */
#include "platform/base/math.h"

#include <algorithm>

namespace ink {

Vec2 Vec2::Normalized() const {
  float len = Length();
  if (len <= 1e-12f)
    return {};
  return {x / len, y / len};
}

Vec2 Vec2::MoveTowards(Vec2 from, Vec2 to, float maxStep) {
  Vec2 d = to - from;
  float dist = d.Length();
  // The zero test matters for a negative maxStep, where equal points would otherwise divide by
  // zero. From (0, 0) to (3, 4) with a step of 1, the distance is 5 and the result (0.6, 0.8).
  if (dist <= maxStep || dist == 0.0f)
    return to;
  return from + d * (maxStep / dist);
}

Vec3 Vec3::MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
  Vec3 d = to - from;
  float dist = d.Length();
  if (dist <= maxStep || dist == 0.0f)
    return to;
  return from + d * (maxStep / dist);
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
  // Values of t outside [0, 1] give an end colour instead of extrapolating.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

namespace {
Quat AxisAngle(float ax, float ay, float az, float degrees) {
  // Most rotations turn about one axis only; the others cost no sine.
  if (degrees == 0)
    return {1, 0, 0, 0};
  // Rotate multiplies by the quaternion on both sides, so each side carries half the angle: 90
  // degrees about z gives w = z = 0.707.
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {std::cos(half), ax * s, ay * s, az * s};
}

float Wrap360(float deg) {
  // fmod keeps the sign of its argument, so -90 stays -90 here and becomes 270 below.
  float r = std::fmod(deg, 360.0f);
  if (r < 0)
    r += 360.0f;
  // Snap values that are 360 by rounding back to 0, so that a full turn reads as 0.
  if (r >= 359.9999f)
    r = 0;
  return r;
}
}  // namespace

Quat Quat::FromEuler(const Vec3& d) {
  // Applied about z, then x, then y: q = qy * qx * qz.
  return AxisAngle(0, 1, 0, d.y) * AxisAngle(1, 0, 0, d.x) * AxisAngle(0, 0, 1, d.z);
}

// The order of the factors matters: a * b rotates by b first, then by a.
Quat Quat::operator*(const Quat& o) const {
  return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

Vec3 Quat::Rotate(const Vec3& v) const {
  Quat p{0, v.x, v.y, v.z};
  // Inverse only negates x, y and z, which is the true inverse for unit quaternions alone; any
  // other length would scale the result.
  Quat r = (*this) * p * Inverse();
  return {r.x, r.y, r.z};
}

Vec3 Quat::ToEuler() const {
  // Inverse of FromEuler's y * x * z order.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  // With x at 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so z
  // is set to 0 and y takes the whole turn.
  if (std::fabs(sinX) > 0.99999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    ey = -ey;
    ez = 0;
  } else {
    ex = std::asin(sinX) * kRad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

// The resulting transform scales first, then rotates, then translates.
Affine Affine::Trs(const Vec3& tr, const Quat& q, const Vec3& s) {
  Affine a;
  Vec3 cx = q.Rotate({1, 0, 0}) * s.x;
  Vec3 cy = q.Rotate({0, 1, 0}) * s.y;
  Vec3 cz = q.Rotate({0, 0, 1}) * s.z;
  a.m[0][0] = cx.x, a.m[0][1] = cx.y, a.m[0][2] = cx.z;
  a.m[1][0] = cy.x, a.m[1][1] = cy.y, a.m[1][2] = cy.z;
  a.m[2][0] = cz.x, a.m[2][1] = cz.y, a.m[2][2] = cz.z;
  a.t = tr;
  return a;
}

Vec3 Affine::Direction(const Vec3& d) const {
  return {m[0][0] * d.x + m[1][0] * d.y + m[2][0] * d.z,
          m[0][1] * d.x + m[1][1] * d.y + m[2][1] * d.z,
          m[0][2] * d.x + m[1][2] * d.y + m[2][2] * d.z};
}

Vec3 Affine::Point(const Vec3& p) const {
  return Direction(p) + t;
}

// The product applies `o` first: its columns go through this linear part, and its translation
// through the whole transform.
Affine Affine::operator*(const Affine& o) const {
  Affine r;
  for (int c = 0; c < 3; ++c) {
    Vec3 col = Direction({o.m[c][0], o.m[c][1], o.m[c][2]});
    r.m[c][0] = col.x, r.m[c][1] = col.y, r.m[c][2] = col.z;
  }
  r.t = Point(o.t);
  return r;
}

float Affine::Determinant() const {
  return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
         m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
         m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
}

Affine Affine::Inverse() const {
  Affine r;
  float det = Determinant();
  if (std::fabs(det) < 1e-12f) {
    // A flat transform (a zero z scale, which UI layouts set) still inverts in its plane: the
    // 2D world only needs x and y back.
    float det2 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // With no usable x-y plane either, the linear part stays the identity and only the translation
    // is undone.
    if (std::fabs(det2) < 1e-12f) {
      r.t = -t;
      return r;
    }
    // This inverts the 2x2 part and leaves z unscaled. Scale (2, 4, 0) with translation (6, 8, 0)
    // has det2 = 8, giving scales 0.5 and 0.25 and translation (-3, -2, 0).
    r.m[0][0] = m[1][1] / det2;
    r.m[1][1] = m[0][0] / det2;
    r.m[1][0] = -m[1][0] / det2;
    r.m[0][1] = -m[0][1] / det2;
    r.t = {-(r.m[0][0] * t.x + r.m[1][0] * t.y), -(r.m[0][1] * t.x + r.m[1][1] * t.y), -t.z};
    return r;
  }
  float inv = 1.0f / det;
  // Row-major view a[row][col] = m[col][row].
  auto a = [this](int row, int col) { return m[col][row]; };
  // The cofactors, already transposed, divided by the determinant.
  float b[3][3];
  b[0][0] = (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) * inv;
  b[0][1] = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * inv;
  b[0][2] = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * inv;
  b[1][0] = (a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2)) * inv;
  b[1][1] = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * inv;
  b[1][2] = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * inv;
  b[2][0] = (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)) * inv;
  b[2][1] = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * inv;
  b[2][2] = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * inv;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      r.m[col][row] = b[row][col];
  // Undoing p * M + t means subtracting the inverted t, so this needs the linear part of `r`
  // filled in first.
  r.t = -r.Direction(t);
  return r;
}

}  // namespace ink
