#pragma once
// WeaponPivot: the pivot the weapon models hang from, and the flags of its dead-zone
// behaviour that the game's reticle logic reads: `deadzoneZooming` (the weapon aims
// inside a dead zone while zoomed), `deadzoneLooking` (the same while not zoomed) and
// `swayLeading` (the pivot leads the view's sway). `pivotChild` is the transform whose
// forward axis is the weapon's aim when a crosshair ray finds nothing.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class WeaponPivot : public Component {
public:
    bool deadzoneZooming = false;
    bool deadzoneLooking = false;
    bool swayLeading = false;
    Ref<Transform> pivotChild;

    static void describe(ClassBuilder<WeaponPivot>& c);
};

}  // namespace duskfall
