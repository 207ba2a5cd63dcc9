/*
 * Shared placement helpers for the HUD lines. A line first has its panel and player looked up,
 * then is placed and coloured with the panel found.
 */
#include "game/level/hud_panel.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace duskfall {

void placeOnControlPanel(Component& widget, GameObject* panel, const Vec2& anchoredPosition, std::optional<Vec2> size) {
    Transform& t = widget.transform();
    if (panel) widget.engine().reparent(widget.gameObject(), panel, false);
    // Written after the reparenting, so the values are relative to the new parent; without a panel
    // they apply under the present one.
    t.setLocalPosition(vec::zero);
    t.setLocalRotation(identityRotation());
    t.setLocalScale(vec::one);
    if (auto* rect = widget.getComponent<RectTransform>()) {
        rect->setAnchoredPosition(anchoredPosition);
        if (size) rect->setSizeDelta(*size);
    }
}

void findPanelAndPlayer(Component& widget, Ref<GameObject>& panel, Ref<GameObject>& player) {
    // The panel is looked up afresh on each call, replacing any earlier value, whereas a player
    // already set is kept.
    panel = widget.engine().find(touch_names::controlPanel);
    if (!player)
        if (CameraRig* rig = CameraRig::find(widget.engine())) player = rig->playerObj;
}

void placeHudLine(Component& widget, GameObject* panel, const HudLineStyle& style, Text* text) {
    placeOnControlPanel(widget, panel, style.position, style.size);
    if (text) text->setColor(style.color);
}

}  // namespace duskfall
