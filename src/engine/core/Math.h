/*
 * Provides the vector, rotation and colour values that the engine computes with, plus
 * interpolation between them. All are plain values: the operators return new ones and leave their
 * operands alone. Angles are in degrees at the interface and become radians only inside the
 * quaternion code. Equality compares floats exactly, so results of different calculations may
 * differ by rounding.
 */
#pragma once
// Small value types shared by every module: vectors, rotations about z, colours.
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    Vector2 normalized() const {
        float m = magnitude();
        // Lengths up to 1e-5 give the zero vector instead of a division by almost nothing, so the
        // result has length 1 or 0. For (3, 4) the length is 5 and the result (0.6, 0.8).
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // z may be left out, so 2D code can build a point in the plane z = 0.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
};

/// Unit quaternion. The game turns things about z; the UI also turns panels about y.
struct Quaternion {
    // The defaults are the identity, which turns nothing; with w at 0 as well it would not be a
    // rotation.
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion identity() { return {}; }
    /// Euler angles in degrees, applied z, then x, then y (the usual 2D engine order).
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion aboutZ(float deg) { return euler(0, 0, deg); }
    Quaternion operator*(const Quaternion& o) const;
    Vector3 rotate(Vector3 v) const;
    /// Angles in degrees in 0..360, as set by euler().
    Vector3 eulerAngles() const;
    // Compares components, not rotations: q and its negation turn things alike but are unequal.
    bool operator==(const Quaternion&) const = default;
};

struct Color {
    // A default colour is opaque white, which leaves a colour multiplied by it unchanged.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    constexpr bool operator==(const Color&) const = default;
};

namespace Mathf {
constexpr float Rad2Deg = 57.29578f;
constexpr float Deg2Rad = 0.017453292f;
constexpr float lerp(float a, float b, float t) {
    // Holds t within 0..1, so lerp(10, 20, 1.5) gives 20, where lerpUnclamped gives 25.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Alpha is blended like the other channels, and each call clamps t.
inline Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
inline Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}
}  // namespace Mathf

}  // namespace engine
