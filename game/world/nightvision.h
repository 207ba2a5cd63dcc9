#pragma once
// nightvision: the night-vision switch. Each time it is enabled it flips the player's
// flashlight object on or off, then switches itself off so that the next enabling
// flips it again.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class nightvision : public Component {
public:
    Ref<GameObject> flashlight;

    void onEnable() override;

    static void describe(ClassBuilder<nightvision>& c) { c.field("flashlight", &nightvision::flashlight); }
};

}  // namespace duskfall
