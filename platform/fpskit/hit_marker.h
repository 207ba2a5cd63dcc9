#pragma once
// HitMarker: the hit marker, on the copy of the hit-marker template. It shows for
// `showTime` seconds of scaled time after the player state's last confirmed hit
// (`CrosshairState::hitTime`), fading out over that time, in the hit-marker tint; a UI
// image on the same object gets the tint with that alpha.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Texture;

class HitMarker : public Component {
public:
    float showTime = 0.3f;

    bool visible() const { return alpha_ > 0; }
    float alpha() const { return alpha_; }
    const Texture* texture() const { return texture_; }

    void lateUpdate() override;

    static void describe(ClassBuilder<HitMarker>& c);

private:
    float alpha_ = 0;
    const Texture* texture_ = nullptr;
};

}  // namespace duskfall
