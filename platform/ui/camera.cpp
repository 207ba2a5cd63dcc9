/*
 * Projects world points to viewport and screen coordinates and back, and builds rays through them.
 * The viewport functions hold the geometry; the screen variants convert by the engine's screen
 * size and delegate to them. Both directions derive the half extents of the view from the point's
 * depth, so a change to one needs the same change in the other. Nothing is cached: each query
 * reads the current transform, lens fields and screen size.
 */
#include "platform/ui/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace duskfall {

namespace {
// Depths this close to the camera plane would divide by zero; they project as if a
// hair in front of (or behind) the camera.
constexpr float kMinDepth = 1e-6f;
}  // namespace

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView_);
    c.field("nearClipPlane", &Camera::nearClipPlane_);
    c.field("farClipPlane", &Camera::farClipPlane_);
    c.field("orthographic", &Camera::orthographic_);
    c.field("orthographicSize", &Camera::orthographicSize_);
    c.field("depth", &Camera::depth_);
    c.field("targetTexture", &Camera::targetTexture_);
}

Camera* Camera::main(Engine& engine) {
    for (GameObject* o : engine.findAllWithTag("MainCamera"))
        for (Camera* cam : o->getComponents<Camera>())
            if (cam->isActiveAndEnabled()) return cam;
    return nullptr;
}

int Camera::pixelWidth() const { return engine().screen().width; }
int Camera::pixelHeight() const { return engine().screen().height; }

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Transform& t = transform();
    // Undoing the rotation after subtracting the position puts the point in camera axes, where z
    // is the depth.
    const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    float halfHeight, halfWidth;  // of the view at this depth, world units
    if (orthographic_) {
        halfHeight = orthographicSize_;
    } else {
        float depth = local.z;
        // Only the divisor is moved away from zero; the returned z keeps the true depth. A depth
        // of exactly 0 counts as in front.
        if (std::abs(depth) < kMinDepth) depth = depth < 0 ? -kMinDepth : kMinDepth;
        halfHeight = depth * std::tan(glm::radians(fieldOfView_) / 2);
    }
    halfWidth = halfHeight * aspect();
    // Maps -halfWidth..halfWidth to 0..1. At 60 degrees and depth 10, halfHeight is about 5.77, so
    // a local y of 5.77 gives 1 and a local y of 0 gives 0.5.
    return {0.5f + local.x / halfWidth * 0.5f, 0.5f + local.y / halfHeight * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
    // A perspective view has no extent at depth 0, so there every viewport x, y lands on the
    // camera's position.
    const float halfHeight = orthographic_ ? orthographicSize_ : viewport.z * std::tan(glm::radians(fieldOfView_) / 2);
    const float halfWidth = halfHeight * aspect();
    const Vec3 local{(viewport.x - 0.5f) * 2 * halfWidth, (viewport.y - 0.5f) * 2 * halfHeight, viewport.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Vec3 Camera::screenToViewportPoint(const Vec3& screen) const {
    // At least 1, so that a screen of size zero does not divide by zero.
    const float w = static_cast<float>(std::max(pixelWidth(), 1));
    const float h = static_cast<float>(std::max(pixelHeight(), 1));
    return {screen.x / w, screen.y / h, screen.z};
}

Vec3 Camera::viewportToScreenPoint(const Vec3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

CameraRay Camera::screenPointToRay(const Vec3& screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

CameraRay Camera::viewportPointToRay(const Vec3& viewport) const {
    CameraRay ray;
    ray.origin = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane_});
    if (orthographic_) {
        // Orthographic rays are parallel: only their origins differ across the view.
        ray.direction = transform().forward();
    } else {
        // Through the same viewport point one unit further on: the view frustum's line.
        const Vec3 further = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane_ + 1});
        ray.direction = normalizedOrZero(further - ray.origin);
    }
    return ray;
}

}  // namespace duskfall
