#pragma once
// The world objects' classes under the names scene files use.

namespace duskfall {

class ComponentRegistry;

void registerWorldComponents(ComponentRegistry& registry);

}  // namespace duskfall
