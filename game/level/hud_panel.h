#pragma once
// Where the level's HUD lines sit: children of the touch rig's control panel, with
// their rect placed by an anchored position.

#include <optional>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace duskfall {

class Component;
class GameObject;
class Text;

/// Makes `widget`'s object a child of `panel` (left where it is when there is no
/// panel) with local position and rotation zero and scale one, and places its
/// RectTransform at `anchoredPosition`, sized `size` when one is given.
void placeOnControlPanel(Component& widget, GameObject* panel, const Vec2& anchoredPosition,
                         std::optional<Vec2> size = std::nullopt);

/// How a score line sits on the control panel and in what colour.
struct HudLineStyle {
    Vec2 position;
    Vec2 size;
    Color color;
};

/// What a score line starts from: `panel` = the touch rig's control panel, and
/// `player` = the camera rig's player object unless the scene set one.
void findPanelAndPlayer(Component& widget, Ref<GameObject>& panel, Ref<GameObject>& player);

/// Places `widget` on `panel` as `style` says and colours `text` (when there is one).
void placeHudLine(Component& widget, GameObject* panel, const HudLineStyle& style, Text* text);

}  // namespace duskfall
