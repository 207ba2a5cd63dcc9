#pragma once
// DecalFader: a mark left on a surface (a bullet hole), usually under a holder object
// parented to what was hit. It switches its object off `lifetime` seconds after it was
// shown; 0 keeps it. Explosive props take the marks off themselves when they blow up.

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class DecalFader : public Component {
public:
    float lifetime = 10;

    void onEnable() override;
    Routine fade();

    static void describe(ClassBuilder<DecalFader>& c);
};

}  // namespace duskfall
