#pragma once
// Spawner, wave manager, loading, level screens and the result panel under their scene-file names.

#include "platform/core/reflection.h"

namespace duskfall {

void registerFlowComponents(ComponentRegistry& registry);

}  // namespace duskfall
