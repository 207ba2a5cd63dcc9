#include "platform/core/math.h"

namespace duskfall {

namespace {
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Values a hair below 360 come from rounding; they mean 0.
    if (d > 359.9999f) d = 0;
    return d;
}
}  // namespace

Vec3 eulerAngles(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major (m[col][row]). With R = Ry Rx Rz: R(1,2) = -sin x,
    // R(0,2) / R(2,2) = tan y and R(1,0) / R(1,1) = tan z.
    const float sinX = -m[2][1];
    float x, y, z;
    if (std::abs(sinX) < 0.99999f) {
        x = std::asin(std::clamp(sinX, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: pitch of +-90 degrees; put all yaw into y.
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const Vec3 f = normalizedOrZero(forwardIn);
    if (f == vec::zero) return identityRotation();
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? vec::up : vec::forward, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 0;
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

Quat rotateTowards(const Quat& current, const Quat& target, float maxDegrees) {
    const float d = std::clamp(std::abs(glm::dot(current, target)), 0.0f, 1.0f);
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle < 1e-4f) return target;
    return glm::slerp(current, target, std::min(1.0f, maxDegrees / angle));
}

}  // namespace duskfall
