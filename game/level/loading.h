#pragma once
// Loading: the one component of the loading scene "Loading".
//
// At scene start it puts the time scale back to 1, silences the persistent music
// object and begins `delay`: 0.1 s later it counts the play ("playgame" + 1 while
// "playgameRate" is 0), 1 s after that `Begin` opens the next scene asynchronously:
// "Menuselect" when the run is being left ("ExitMenu" = 1, whatever "Map" holds),
// otherwise the level scene of "Map". A map with no level scene leaves the loading
// scene in place and logs a warning naming the number; a level scene missing from the
// build is reported by the scene manager, by name.
//
// Times are seconds of scaled time (the scale is 1 here).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class Loading : public Component {
public:
    /// The persistent music object; found by the name "music" when not set.
    Ref<GameObject> musicobj;

    /// Opens "Menuselect" or the level scene of "Map".
    void Begin();
    /// The wait before `Begin` (started at scene start).
    Routine delay();

    void start() override;

    static void describe(ClassBuilder<Loading>& c);

private:
    void silenceMusic();
};

}  // namespace duskfall
