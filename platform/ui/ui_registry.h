#pragma once
// Registration of the UI component classes (RectTransform, Canvas, Text, Image, Button,
// Scrollbar, TextMesh, Camera) under the names scene files use, and of the "Texture"
// asset kind of content/assets.json.

namespace duskfall {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace duskfall
