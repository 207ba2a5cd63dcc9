/*
 * Derives the marker's opacity each frame from the time since the last hit in the player's
 * crosshair state, so no timer has to be started or reset.
 */
#include "platform/fpskit/hit_marker.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/player_state_link.h"
#include "platform/ui/image.h"

namespace duskfall {

void HitMarker::lateUpdate() {
    CameraRig* rig = CameraRig::find(engine());
    auto* source = rig ? rig->playerPart<CrosshairSource>() : nullptr;
    if (!source) return;
    const CrosshairState s = source->crosshairState();
    const double since = time().time() - s.hitTime;
    // With `showTime` 0.3, a hit 0.1 s ago gives about 0.67. A `showTime` of 0 fails the range
    // test, so the division is never reached.
    alpha_ = since >= 0 && since < showTime ? 1.0f - static_cast<float>(since / showTime) : 0.0f;
    texture_ = s.hitmarkerReticle;
    if (auto* image = getComponent<Image>()) {
        Color c = s.hitmarkerColor;
        c.a *= alpha_;
        image->setColor(c);
    }
}

void HitMarker::describe(ClassBuilder<HitMarker>& c) {
    c.field("showTime", &HitMarker::showTime);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
