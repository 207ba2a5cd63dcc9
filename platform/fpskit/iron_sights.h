#pragma once
// IronSights: the aim-down-the-sights settings on the player object. The game's zoom
// logic reads `zoomMode` (0: a press holds the zoom, 1: a press toggles it, 2: a tap
// toggles and a hold holds) and `reloading`, which the current weapon controller sets
// while it reloads (the sights drop during a reload).

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class IronSights : public Component {
public:
    int zoomMode = 2;
    bool reloading = false;

    static void describe(ClassBuilder<IronSights>& c);
};

}  // namespace duskfall
