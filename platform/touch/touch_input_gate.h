#pragma once
// TouchInputGate: the switch behind the rig's gamepad manager and UI event-system
// objects (touch_names::gamepadManager, touch_names::eventSystem). The game switches
// those objects off to block input while a wait screen shows, and on again after.
//
// Input is blocked while any gate of the loaded scenes is off (its object inactive or
// the component disabled; gates of a scene still loading do not count). Each time a
// gate goes on or off it tells the input mapper: `inputMapper` when set, otherwise
// every input mapper of the loaded scenes (InputMapper::setBlocked, so every reading
// is released and zero). On blocking, every touch control lets go, and while blocked
// touch controls ignore presses, so nothing pressed during the block comes back when
// it lifts. A gate that is destroyed (with its scene, say) no longer counts. Drivers of
// other widgets ask `inputBlocked` before clicking (TouchDriver does).
//
// A gate whose object a scene file saves switched off never wakes up, so it cannot
// tell the mappers: it still blocks the touch controls and `inputBlocked`, and the
// mappers hear of the block the next time any gate goes on or off.

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/fpskit/input_mapper.h"

namespace duskfall {

class TouchInputGate : public Component {
public:
    /// The mapper to block; unset: every input mapper of the loaded scenes.
    Ref<InputMapper> inputMapper;

    /// True while any gate of `engine`'s loaded scenes is off.
    static bool inputBlocked(const Engine& engine);

    void onEnable() override;
    void onDisable() override;
    /// A gate destroyed while off stops blocking: the mappers hear it.
    void onDestroy() override;

    static void describe(ClassBuilder<TouchInputGate>& c);

private:
    void apply();
};

}  // namespace duskfall
