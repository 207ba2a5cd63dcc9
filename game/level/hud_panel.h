#pragma once
// Where the level's HUD lines sit: children of the touch rig's control panel, with
// their rect placed by an anchored position.

#include <optional>

#include "platform/core/math.h"

namespace duskfall {

class Component;
class GameObject;

/// Makes `widget`'s object a child of `panel` (left where it is when there is no
/// panel) with local position and rotation zero and scale one, and places its
/// RectTransform at `anchoredPosition`, sized `size` when one is given.
void placeOnControlPanel(Component& widget, GameObject* panel, const Vec2& anchoredPosition,
                         std::optional<Vec2> size = std::nullopt);

}  // namespace duskfall
