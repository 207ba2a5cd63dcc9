#pragma once
// The host bridge, ad gate and publisher screen components under their scene-file
// names.

#include "platform/core/reflection.h"

namespace duskfall {

void registerHostComponents(ComponentRegistry& registry);

}  // namespace duskfall
