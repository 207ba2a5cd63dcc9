#pragma once
// Fade: the life limit and the throttle of a shattered copy (see MeshExploder).
//
//  - Throttle (`Delaystart`, called at spawn): the copy's MeshExplosion runs 0.02 s,
//    is frozen 0.02 s, and so on (0.01 s windows while the time scale is below 1).
//    Each time it comes back on, a copy that finds more than two copies live removes
//    itself, so at most two keep animating.
//  - Life (when it starts, the frame after the spawn): the copy counts itself in the
//    player state's `explosionactivate` and is removed `waitTime` seconds later.
// Each copy counts itself out exactly once, by whichever path removes it.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class FPSPlayer;

class Fade : public Component {
public:
    /// Seconds the copy lives.
    float waitTime = 0;
    /// The copy is being removed.
    bool crash = false;
    Ref<FPSPlayer> FPSPlayerComponent;

    void Delaystart();
    /// The throttle loop.
    Routine Delay();
    /// The life limit.
    Routine startRoutine();

    void start() override;

    static void describe(ClassBuilder<Fade>& c);

private:
    void removeCopy();
    bool counted_ = false;
};

}  // namespace duskfall
