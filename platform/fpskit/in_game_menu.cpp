/*
 * Shows and hides the panel along with the component's own enabled state, and passes a restart
 * request on to the player object.
 */
#include "platform/fpskit/in_game_menu.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"

namespace duskfall {

void InGameMenu::onEnable() {
    if (menuPanel) menuPanel->setActive(true);
}

void InGameMenu::onDisable() {
    if (menuPanel) menuPanel->setActive(false);
}

void InGameMenu::Restart() {
    CameraRig* rig = CameraRig::find(engine());
    // Sent by name, so the string must match the player's handler; without a rig or player nothing
    // is sent.
    if (rig && rig->playerObj) rig->playerObj->sendMessage("RestartMap");
}

void InGameMenu::describe(ClassBuilder<InGameMenu>& c) {
    c.field("menuPanel", &InGameMenu::menuPanel);
    c.method("Restart", &InGameMenu::Restart);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
