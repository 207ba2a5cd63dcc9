#pragma once
// WorldRecenter: keeps a long run near the world origin, where float positions are
// precise. On the player object: once the player is farther than `threshold` metres
// from the origin (measured across the ground, y ignored), every root object of the
// player's scene is shifted back by the player's ground offset, so the player ends at
// x = z = 0 and everything keeps its place relative to it. 0 (the default) switches
// it off: levels are small, and a shift moves what navigation meshes are baked for.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class WorldRecenter : public Component {
public:
    float threshold = 0;
    /// How many shifts were made (for the trace and tests).
    int recenterCount = 0;

    void lateUpdate() override;

    static void describe(ClassBuilder<WorldRecenter>& c);
};

}  // namespace duskfall
