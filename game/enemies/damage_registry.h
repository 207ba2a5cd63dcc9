#pragma once
// NPC damage, hit zones, scripted helpers and score displays under their scene-file names.

#include "platform/core/reflection.h"

namespace duskfall {

void registerDamageComponents(ComponentRegistry& registry);

}  // namespace duskfall
