#pragma once
// The level's core classes (objective tracker, player state) under their scene-file names.

#include "platform/core/reflection.h"

namespace duskfall {

void registerLevelCoreComponents(ComponentRegistry& registry);

}  // namespace duskfall
