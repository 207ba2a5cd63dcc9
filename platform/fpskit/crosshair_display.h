#pragma once
// CrosshairDisplay: the on-screen crosshair, on the copy of the crosshair template.
// After all movement of a frame it reads the player state's aiming values
// (CrosshairSource, on the camera rig's player) and keeps what a renderer draws: shown
// or hidden, the picture (the use reticle while one replaces the aiming reticle),
// its tint and its place in screen fractions. A UI image on the same object gets the
// tint, with alpha 0 while hidden.
//
// HitMarker (hit_marker.h) does the same for the hit marker.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/fpskit/player_state_link.h"

namespace duskfall {

class CrosshairDisplay : public Component {
public:
    bool visible() const { return visible_; }
    const Texture* texture() const { return texture_; }
    Color color() const { return color_; }
    Vec3 screenPosition() const { return position_; }
    ScreenRect rect() const { return rect_; }

    void lateUpdate() override;

    static void describe(ClassBuilder<CrosshairDisplay>& c);

private:
    bool visible_ = false;
    const Texture* texture_ = nullptr;
    Color color_ = Color::white();
    Vec3 position_{0.5f, 0.5f, 0};
    ScreenRect rect_;
};

}  // namespace duskfall
