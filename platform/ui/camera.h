#pragma once
// Camera: a view into the world from its object's transform, looking along the
// object's forward (+z) with y up. Headless nothing is drawn; the camera answers the
// projection queries the game makes (where a world point is on screen, which ray goes
// through a screen point) for the engine's screen size.
//
// Coordinates: screen points are pixels from the bottom-left corner of the screen;
// viewport points are the same as fractions (0..1) of the screen. In both, z is the
// depth in world units along the camera's forward: a point behind the camera has a
// negative z (for a perspective camera its x, y are then mirrored through the centre,
// as the divide by a negative depth gives). The object's scale plays no part.
//
// `Camera::main(engine)` is the first enabled camera, on an active object tagged
// "MainCamera", in scene order.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/texture.h"

namespace duskfall {

class Engine;
template <class T>
class ClassBuilder;

/// A ray from a camera: origin on the near plane, unit direction.
struct CameraRay {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    static void describe(ClassBuilder<Camera>& c);

    /// The first enabled camera on an active object tagged "MainCamera"; nullptr if none.
    static Camera* main(Engine& engine);

    /// Vertical field of view, degrees (perspective cameras).
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    /// Near and far clipping distances, world units.
    float nearClipPlane() const { return nearClipPlane_; }
    void setNearClipPlane(float d) { nearClipPlane_ = d; }
    float farClipPlane() const { return farClipPlane_; }
    void setFarClipPlane(float d) { farClipPlane_ = d; }
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool on) { orthographic_ = on; }
    /// Half the view height in world units (orthographic cameras).
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    /// Draw order among cameras; lower draws first.
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }
    /// The texture the camera draws into (a screen on a wall, a picture in a menu);
    /// empty: the screen.
    const AssetRef<Texture>& targetTexture() const { return targetTexture_; }
    void setTargetTexture(AssetRef<Texture> texture) { targetTexture_ = texture; }

    /// Screen size in pixels (the engine's screen).
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width / height of the screen.
    float aspect() const;

    /// World point to screen pixels (x, y) and depth (z, world units).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// World point to viewport fractions (x, y) and depth (z).
    Vec3 worldToViewportPoint(const Vec3& world) const;
    /// Viewport (x, y) fractions at depth z to a world point.
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    /// Screen (x, y) pixels at depth z to a world point.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewport) const;
    /// The ray through a screen point (z ignored).
    CameraRay screenPointToRay(const Vec3& screen) const;
    /// The ray through a viewport point (z ignored).
    CameraRay viewportPointToRay(const Vec3& viewport) const;

private:
    float fieldOfView_ = 60;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float depth_ = 0;
    AssetRef<Texture> targetTexture_;
};

}  // namespace duskfall
