/*
 * Ties each UI component class to the name it is registered under, and the Texture asset kind to
 * its own, in whatever registry the caller passes in.
 */
#include "platform/ui/ui_registry.h"

#include "platform/core/reflection.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/material_textures.h"
#include "platform/ui/panel_switch.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/texture.h"

namespace duskfall {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<RectTransform>("RectTransform");
    registry.add<Canvas>("Canvas");
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<MaterialTextures>("MaterialTextures");
    registry.add<Button>("Button");
    registry.add<Scrollbar>("Scrollbar");
    registry.add<ScrollRect>("ScrollRect");
    registry.add<TextMesh>("TextMesh");
    registry.add<Camera>("Camera");
    registry.add<PanelSwitch>("PanelSwitch");
    // Texture takes a separate call because it derives from Asset and describes itself to a
    // RecordBuilder, where Text and TextMesh are Components described through a ClassBuilder.
    registry.addAsset<Texture>("Texture");
}

}  // namespace duskfall
