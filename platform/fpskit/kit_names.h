#pragma once
// Object names the shooter kit looks up by itself. The game's own object names live
// in game/common; these are the few the kit needs to find the rig and the NPC list
// without being handed a reference:
//
//   "Main Camera"   carries the CameraRig; through it the kit reaches the player object
//                   (PlayerMotor, InputMapper, the game's player state) and the weapon
//                   object (WeaponInventory, WeaponEffects).
//   "NPC Manager"   carries the NpcRegistry every NPC brain registers with.
//
// Store keys the kit reads are in fpskit_keys below.
//
// Layers and tags with a fixed meaning are in platform/physics/layers.h.

namespace duskfall::fpskit_names {

inline constexpr char mainCamera[] = "Main Camera";
inline constexpr char npcManager[] = "NPC Manager";

}  // namespace duskfall::fpskit_names

/// Store keys the kit reads (their meaning is the game's; the kit only obeys them).
namespace duskfall::fpskit_keys {

/// 1: no-reload mode, reloading weapons keep 999 rounds in the magazine.
inline constexpr char noReload[] = "touch";
/// Not 0 while the game's pause menu shows: the mouse look does not turn.
inline constexpr char pauseMenu[] = "pauseMenu";
/// Blood is on while either is not 0; otherwise impacts and gore show sparks.
inline constexpr char bloodMode[] = "Bloodmode";
inline constexpr char blood[] = "Blood";
/// Highest unlocked level: scales what a hit on the slender figure adds to the bar.
inline constexpr char levelUnlock[] = "LevelUnlock";

}  // namespace duskfall::fpskit_keys
