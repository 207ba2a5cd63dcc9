#pragma once
// TouchControlPanel: the on-screen control panel of the touch rig. It owns the touch
// controls below it (its VirtualJoysticks and TouchButtons, hidden ones included),
// tells them which input mapper they drive, and shows or hides them all at once.
// The game finds it by name (touch_names::controlPanel) and parents HUD lines to its
// object; `cameramovements` shows it when the intro camera hands over.
//
// Hiding the panel deactivates its object: every control below it is released, so a
// finger held on a hidden button does not keep the mapper's button down.
//
// Which mapper the controls drive: the panel's `inputMapper` field (the player rig's
// mapper, a reference set in the scene, since the panel lives on a canvas and not on
// the player); when that is unset, the first active input mapper of the loaded
// scenes.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/fpskit/input_mapper.h"

namespace duskfall {

class TouchButton;
class VirtualJoystick;

class TouchControlPanel : public Component {
public:
    /// The input mapper the panel's controls write into; unset: found (see above).
    Ref<InputMapper> inputMapper;

    /// The mapper the panel's controls drive now, or nullptr when there is none.
    InputMapper* mapper() const;
    /// The mapper a touch control drives: its panel's, or the first active one.
    static InputMapper* mapperFor(const Component& control);

    /// The panel is shown: its object is active in the hierarchy.
    bool visible() const { return gameObject().activeInHierarchy(); }
    /// Shows or hides the panel (activates or deactivates its object).
    void setVisible(bool visible) { gameObject().setActive(visible); }
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    /// The controls below the panel in hierarchy order, inactive ones included.
    std::vector<TouchButton*> buttons() const;
    std::vector<VirtualJoystick*> joysticks() const;
    /// The first button below the panel bound to `button` (weapon and virtual buttons
    /// excluded).
    TouchButton* buttonFor(InputButton button) const;
    /// The weapon button that selects `weaponNumber`, or nullptr.
    TouchButton* weaponButton(int weaponNumber) const;
    /// Lets go of every control below the panel (buttons up, sticks centred).
    void releaseAll();

    static void describe(ClassBuilder<TouchControlPanel>& c);
};

}  // namespace duskfall
