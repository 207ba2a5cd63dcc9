#pragma once
// The front end's component classes: title screen and ad start-up, music, menus, level
// carousel and mode options.

#include "platform/core/reflection.h"

namespace duskfall {

void registerFrontendComponents(ComponentRegistry& registry);

}  // namespace duskfall
