/*
 * Builds the touch rig parents first, since each child is created with a pointer to its parent.
 * Small helpers make one object each, add its control and set what that control drives.
 * buildTouchRig strings them together and returns pointers to the parts callers use later.
 */
#include "platform/touch/touch_rig.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/touch_names.h"
#include "platform/touch/virtual_joystick.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace duskfall {

namespace {

// The object name is the input's name plus "Button", so Reload has to give "ReloadButton", the
// name in touch_names.h.
TouchButton* addButton(Engine& engine, GameObject& parent, InputButton b) {
    GameObject* o = engine.createObject(std::string(TouchButton::buttonName(b)) + "Button", &parent);
    auto* button = o->addComponent<TouchButton>();
    button->button.value = b;
    return button;
}

TouchButton* addWeaponButton(Engine& engine, GameObject& parent, const char* name, int weaponNumber) {
    GameObject* o = engine.createObject(name, &parent);
    auto* button = o->addComponent<TouchButton>();
    button->weaponNumber = weaponNumber;
    o->setActive(false);  // shown by the level when its mode is on
    return button;
}

VirtualJoystick* addStick(Engine& engine, GameObject& parent, const char* name, JoystickAxis axis) {
    auto* stick = engine.createObject(name, &parent)->addComponent<VirtualJoystick>();
    stick->axis = axis;
    return stick;
}

}  // namespace

TouchRig buildTouchRig(Engine& engine, InputMapper* mapper) {
    TouchRig rig;
    rig.root = engine.createObject(touch_names::rig);
    rig.root->addComponent<Canvas>();
    GameObject* panelObject = engine.createObject(touch_names::controlPanel, rig.root);
    // The panel covers the screen, so HUD lines parented to it are placed from the
    // screen's centre by their anchored positions.
    auto* panelRect = panelObject->addComponent<RectTransform>();
    // Anchors at opposite corners span the whole parent and the size delta adds to that span, so a
    // 1920 by 1080 root gives a 1920 by 1080 panel.
    panelRect->setAnchorMin({0, 0});
    panelRect->setAnchorMax({1, 1});
    panelRect->setSizeDelta({0, 0});
    rig.panel = panelObject->addComponent<TouchControlPanel>();
    rig.panel->inputMapper = mapper;

    rig.moveStick = addStick(engine, *panelObject, "MoveJoystick", JoystickAxis::Move);
    rig.lookStick = addStick(engine, *panelObject, "LookJoystick", JoystickAxis::Look);
    // Each entry becomes a child of the panel; the prefab needs the same change, as a test
    // compares both trees.
    for (InputButton b : {InputButton::Fire, InputButton::Zoom, InputButton::Reload, InputButton::Use,
                          InputButton::Jump, InputButton::Crouch, InputButton::Sprint, InputButton::Grenade,
                          InputButton::Pause, InputButton::Menu, InputButton::BulletTime}) {
        TouchButton* button = addButton(engine, *panelObject, b);
        // Without Reload in the list above, this pointer stays null.
        if (b == InputButton::Reload) rig.reloadButton = button;
    }

    rig.weaponButtons = engine.createObject(touch_names::weaponButtons, panelObject);
    addButton(engine, *rig.weaponButtons, InputButton::NextWeapon);
    addButton(engine, *rig.weaponButtons, InputButton::PreviousWeapon);
    // Parenting to the panel gives the path in minigunButtonPath,
    // "TouchRig/ControlPanel/WeaponButton13".
    rig.minigunButton = addWeaponButton(engine, *panelObject, touch_names::minigunButton, 13);
    rig.rocketButton = addWeaponButton(engine, *panelObject, touch_names::rocketButton, 14);

    // Neither gate gets an inputMapper, so switching one blocks every mapper of the loaded scenes,
    // not just `mapper`.
    rig.gamepadManager = engine.createObject(touch_names::gamepadManager)->addComponent<TouchInputGate>();
    rig.eventSystem = engine.createObject(touch_names::eventSystem)->addComponent<TouchInputGate>();
    return rig;
}

}  // namespace duskfall
