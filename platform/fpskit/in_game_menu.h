#pragma once
// InGameMenu: the kit's own in-game menu, on the camera's parent. The game's player
// state opens and closes it by enabling and disabling the component (and handles the
// time scale itself); while enabled the menu shows `menuPanel`. Its restart button
// (`Restart`, bound by name) sends "RestartMap" to the player object, which the
// player state answers.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class InGameMenu : public Component {
public:
    Ref<GameObject> menuPanel;

    void onEnable() override;
    void onDisable() override;
    /// The restart button.
    void Restart();

    static void describe(ClassBuilder<InGameMenu>& c);
};

}  // namespace duskfall
