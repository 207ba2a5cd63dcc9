/*
 * Copies the player's crosshair state each frame for drawing, choosing the pickup picture and tint
 * together so that they match.
 */
#include "platform/fpskit/crosshair_display.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/ui/image.h"

namespace duskfall {

void CrosshairDisplay::lateUpdate() {
    CameraRig* rig = CameraRig::find(engine());
    auto* source = rig ? rig->playerPart<CrosshairSource>() : nullptr;
    // Without a source the values from the last successful update stay in place.
    if (!source) return;
    const CrosshairState s = source->crosshairState();
    visible_ = s.crosshairVisibleState;
    texture_ = s.crosshairTextureState ? s.pickupTex : s.aimingReticle;
    color_ = s.crosshairTextureState ? s.pickupReticleColor : s.reticleColor;
    position_ = s.crosshairPos;
    rect_ = s.crossRect;
    if (auto* image = getComponent<Image>()) {
        // Hiding clears alpha on a copy, so color() still reports the full tint.
        Color c = color_;
        if (!visible_) c.a = 0;
        image->setColor(c);
    }
}

void CrosshairDisplay::describe(ClassBuilder<CrosshairDisplay>& c) { c.looksUp(CameraRig::lookup()); }

}  // namespace duskfall
