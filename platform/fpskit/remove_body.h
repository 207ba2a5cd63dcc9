#pragma once
// RemoveBody: clears a dead NPC's body away. The NPC's health component keeps it
// disabled while the NPC lives and enables it at death; `bodyStayTime` seconds of
// scaled time after it was last enabled, the body's object is destroyed. Disabling it
// again calls the removal off.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class RemoveBody : public Component {
public:
    /// Seconds the body stays after the removal was switched on.
    float bodyStayTime = 15;

    void onEnable() override;
    void update() override;

    static void describe(ClassBuilder<RemoveBody>& c);

private:
    double enabledAt_ = 0;
};

}  // namespace duskfall
