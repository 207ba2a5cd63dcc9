#include "game/level/hud_panel.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"

namespace duskfall {

void placeOnControlPanel(Component& widget, GameObject* panel, const Vec2& anchoredPosition, std::optional<Vec2> size) {
    Transform& t = widget.transform();
    if (panel) widget.engine().reparent(widget.gameObject(), panel, false);
    t.setLocalPosition(vec::zero);
    t.setLocalRotation(identityRotation());
    t.setLocalScale(vec::one);
    if (auto* rect = widget.getComponent<RectTransform>()) {
        rect->setAnchoredPosition(anchoredPosition);
        if (size) rect->setSizeDelta(*size);
    }
}

}  // namespace duskfall
