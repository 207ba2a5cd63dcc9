#pragma once
// Screamslow: a one-shot scream that follows slow motion and removes itself.
//
// Every frame the scream's audio source plays at pitch = the time scale, so it slows
// and deepens in bullet time. Ten seconds of scaled time after its creation the
// component destroys its object (so twenty real seconds at time scale 0.5). The object
// is typically a hit zone's `scream`, shown on the zone's first brian hit.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class AudioSource;

class Screamslow : public Component {
public:
    /// The scream's own audio source.
    Ref<AudioSource> otherfx;

    /// Waits 10 s of scaled time, then destroys the object.
    Routine destroyselff();

    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Screamslow>& c);
};

}  // namespace duskfall
