/*
 * Registers the pivot's settings under their names; the component holds values and runs no
 * behaviour of its own.
 */
#include "platform/fpskit/weapon_pivot.h"

namespace duskfall {

void WeaponPivot::describe(ClassBuilder<WeaponPivot>& c) {
    c.field("deadzoneZooming", &WeaponPivot::deadzoneZooming);
    c.field("deadzoneLooking", &WeaponPivot::deadzoneLooking);
    c.field("swayLeading", &WeaponPivot::swayLeading);
    c.field("pivotChild", &WeaponPivot::pivotChild);
}

}  // namespace duskfall
