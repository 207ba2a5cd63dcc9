#pragma once
// The standard touch rig built in code, for headless runs and tests: the layout and
// names of touch_names.h, the same objects a level scene's rig carries. Level scenes
// place the TouchRig prefab (content/prefabs/TouchRig.json); a test of the game suites
// checks that the two have the same object tree.
//
// The root carries a Canvas; the panel a RectTransform stretched over the screen.
// Buttons: fire, zoom, reload, use, jump, crouch, sprint, grenade, pause, kit menu and
// bullet time on the panel; next and previous weapon in the "Weapons" group; the
// weapon buttons 13 (minigun) and 14 (rocket launcher), inactive, selecting weapons
// 13 and 14.

#include "platform/core/game_object.h"

namespace duskfall {

class Engine;
class InputMapper;
class TouchButton;
class TouchControlPanel;
class TouchInputGate;
class VirtualJoystick;

struct TouchRig {
    GameObject* root = nullptr;
    TouchControlPanel* panel = nullptr;
    VirtualJoystick* moveStick = nullptr;
    VirtualJoystick* lookStick = nullptr;
    GameObject* weaponButtons = nullptr;  ///< the "Weapons" group
    TouchButton* reloadButton = nullptr;
    TouchButton* minigunButton = nullptr;  ///< weapon button 13
    TouchButton* rocketButton = nullptr;   ///< weapon button 14
    TouchInputGate* gamepadManager = nullptr;
    TouchInputGate* eventSystem = nullptr;
};

/// Builds the rig as root objects of the active scene. `mapper` becomes the panel's
/// `inputMapper` (unset: the panel finds one).
TouchRig buildTouchRig(Engine& engine, InputMapper* mapper = nullptr);

}  // namespace duskfall
