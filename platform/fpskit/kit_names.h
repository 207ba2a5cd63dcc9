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
// Layer numbers with a fixed meaning to the kit (the game uses the same numbers):
// 2 ignores ray casts, 11 is the player, 13 the NPCs.

namespace duskfall::fpskit_names {

inline constexpr char mainCamera[] = "Main Camera";
inline constexpr char npcManager[] = "NPC Manager";

inline constexpr int ignoreRaycastLayer = 2;
inline constexpr int playerLayer = 11;
inline constexpr int npcLayer = 13;

/// Surface tags the impact handler tells apart (everything else gets the default impact).
inline constexpr char fleshTag[] = "Flesh";
inline constexpr char metalTag[] = "Metal";
/// Tags with their own impact routes.
inline constexpr char brianTag[] = "Brian";
inline constexpr char kidTag[] = "kid";
inline constexpr char slenderTag[] = "Slender";
/// Tag of what the player's use action can reach (pickups carry it).
inline constexpr char usableTag[] = "Usable";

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
