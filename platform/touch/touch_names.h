#pragma once
// Object names of the touch rig that the game looks up by name or by scene path.
// Scene files and the rig builder (touch_rig.h) use these names; the game finds the
// rig's objects through them, never through a component of the kit.
//
// The standard rig:
//
//   TouchRig                         root of the on-screen controls (a canvas)
//     ControlPanel                   TouchControlPanel: the HUD parents its lines here
//       MoveJoystick, LookJoystick   VirtualJoystick
//       FireButton, ZoomButton, ReloadButton, UseButton, JumpButton, CrouchButton,
//       SprintButton, GrenadeButton, PauseButton, MenuButton, BulletTimeButton
//       Weapons                      the weapon-button group (next / previous weapon);
//                                    the level hides it at start
//       WeaponButton13               minigun button, inactive until the minigun mode
//       WeaponButton14               rocket-launcher button, inactive until the rocket mode
//   GamepadManager                   TouchInputGate: switched off, input is blocked
//   EventSystem                      TouchInputGate: switched off, input is blocked
//
// The weapon buttons 13 and 14 sit beside the "Weapons" group, not inside it, so that
// showing one still shows it while the group is hidden. They start inactive: find
// them with Engine::findIncludingInactive (Engine::find only returns active objects).

namespace duskfall::touch_names {

/// Root object of the rig.
inline constexpr char rig[] = "TouchRig";
/// The on-screen control panel, found by name at level start.
inline constexpr char controlPanel[] = "ControlPanel";
/// The weapon-button group, found by name and hidden at level start.
inline constexpr char weaponButtons[] = "Weapons";
/// The reload button (a scene reference of the player; hidden in no-reload mode).
inline constexpr char reloadButton[] = "ReloadButton";
/// Object names of the weapon buttons 13 (minigun) and 14 (rocket launcher).
inline constexpr char minigunButton[] = "WeaponButton13";
inline constexpr char rocketButton[] = "WeaponButton14";
/// Scene paths of the weapon buttons 13 and 14.
inline constexpr char minigunButtonPath[] = "TouchRig/ControlPanel/WeaponButton13";
inline constexpr char rocketButtonPath[] = "TouchRig/ControlPanel/WeaponButton14";
/// The gamepad manager and the UI event-system object, found by name and switched
/// off to block input while a wait screen shows.
inline constexpr char gamepadManager[] = "GamepadManager";
inline constexpr char eventSystem[] = "EventSystem";

}  // namespace duskfall::touch_names
