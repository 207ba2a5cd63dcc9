#pragma once
// Vector math for the engine and the game: GLM types under the engine's names.
//
// Coordinates follow the usual game-engine convention: y is up, +z is an object's
// forward, +x its right. Angles in the API are degrees unless a name says radians;
// Euler angles apply z, then x, then y (roll, pitch, yaw).

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace duskfall {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace vec {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
}  // namespace vec

inline Quat identityRotation() { return Quat(1, 0, 0, 0); }

/// Rotation from Euler angles in degrees (z, then x, then y).
inline Quat eulerRotation(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, vec::up) * glm::angleAxis(r.x, vec::right) * glm::angleAxis(r.z, vec::forward);
}

/// Euler angles in degrees (each 0..360) of a rotation, inverse of `eulerRotation`.
Vec3 eulerAngles(const Quat& q);

/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = vec::up);

/// Angle in degrees between two directions (0..180).
float angleBetween(const Vec3& a, const Vec3& b);

/// Moves `current` toward `target` by at most `maxDelta` degrees.
Quat rotateTowards(const Quat& current, const Quat& target, float maxDegrees);

inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

inline Vec3 normalizedOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : vec::zero;
}

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

}  // namespace duskfall
