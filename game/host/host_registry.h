#pragma once
// The host bridge and ad gate components under their scene-file names.

#include "platform/core/reflection.h"

namespace duskfall {

void registerHostComponents(ComponentRegistry& registry);

}  // namespace duskfall
