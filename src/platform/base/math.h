#pragma once

// base: what every other facility stands on and that needs nothing of the engine: vectors,
// colours and angles, the log, random numbers, app facts, decimal text, the layer table and
// the run-state reset. Uses only the standard library, fmt and spdlog.

#include <cmath>

namespace ink {

/// Two-component vector of world units.
struct Vec2 {
  float x = 0, y = 0;

  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  float SqrLength() const { return x * x + y * y; }
  /// Unit vector in the same direction, or zero for a zero vector.
  Vec2 Normalized() const;
  static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  /// Moves `from` towards `to` by at most `maxStep`, landing exactly on `to` when closer.
  static Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep);
};

/// Three-component vector; z orders drawing and is otherwise ignored by the 2D world.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  bool operator==(const Vec3&) const = default;
  Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
  static Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep);
};

/// Linear RGBA colour with components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  /// Component-wise product: a colour tinted by another.
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(const Color& a, const Color& b, float t);
};

/// Rotation as a unit quaternion.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  /// From Euler angles in degrees, applied about z first, then x, then y.
  static Quat FromEuler(const Vec3& degrees);
  /// Euler angles in degrees (each in [0, 360)) that FromEuler turns back into this rotation.
  Vec3 ToEuler() const;
  Quat operator*(const Quat& o) const;
  Vec3 Rotate(const Vec3& v) const;
  Quat Inverse() const { return {w, -x, -y, -z}; }
};

/// Affine transform in 3D, column-major 3x3 linear part plus translation.
struct Affine {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // m[column][row]
  Vec3 t;

  static Affine Trs(const Vec3& translation, const Quat& rotation, const Vec3& scale);
  Affine operator*(const Affine& o) const;
  Vec3 Point(const Vec3& p) const;
  Vec3 Direction(const Vec3& d) const;
  /// Inverse; a transform flat in z (a zero z scale) inverts in the x-y plane, any other
  /// singular one (a zero x or y scale) to translation only.
  Affine Inverse() const;
  float Determinant() const;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

}  // namespace ink
