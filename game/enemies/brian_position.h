#pragma once
// BrianPosition: places the scripted character brian at one of several prepared
// set-ups when the level is created. Every entry of `Brian` is inactive in the scene;
// exactly one becomes active: a random one, except on level 1, which always uses the
// second (index 1).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class BrianPosition : public Component {
public:
    /// The alternative set-ups of brian (at least two on level 1).
    std::vector<Ref<GameObject>> Brian;
    /// The entry drawn at random (0 .. entries - 1).
    int index = 0;

    void awake() override;

    static void describe(ClassBuilder<BrianPosition>& c);
};

}  // namespace duskfall
