#pragma once
// Game modes as the store's flags say them, and the number tables every level, menu
// and result panel shares: the target score, the countdown, the map's level scene and
// HUD word, the level's map and day, the free-mode slots and the level-unlock rule.
//
// A mode is not one key but a combination of "FREEMODE", "SurvivalMode",
// "NonStopMode" and "Assault" (written by the menus before a level opens). Assault,
// total destruction and horror are one mode to the level ("Assault" = 1); the map
// number tells them apart (`mapFamily`).
//
// All functions are pure: callers read the keys (game/common/store_keys.h) and pass
// the values in, so the tables are testable without a store. `current` is the one
// convenience that reads the four flags itself.

#include <string_view>

namespace duskfall {
class Prefs;
}

namespace duskfall::mode {

/// Which mode a level runs in.
enum class Mode {
    Normal,    ///< no flag set: target and countdown, the player cannot be hurt
    Free,      ///< "FREEMODE" = 1: no countdown, no target
    NonStop,   ///< "NonStopMode" = 1: as normal, never unlocks, random maps
    Survival,  ///< "SurvivalMode" = 1: waves, the player can die
    Assault,   ///< "Assault" = 1: assault, total destruction or horror (by map)
};

/// The mode the four flags say. The flags are written one at a time by the menus, so
/// at most one is 1; should several be, survival and the "Assault" family (which
/// change how the level is won) come before free and non-stop.
Mode fromFlags(int freeMode, int survivalMode, int nonStopMode, int assault);
/// The same, read from the store.
Mode current(const Prefs& store);

/// True for the modes the player can be hurt and killed in (survival, "Assault").
bool playerVulnerable(Mode m);
/// True for the modes with a countdown (normal, non-stop).
bool hasCountdown(Mode m);

/// What a map number is.
enum class MapFamily {
    None,              ///< no such map
    Normal,            ///< 0..5: the six furnished locations of normal play
    Assault,           ///< 6, 7, 8
    TotalDestruction,  ///< 9, 10, 11
    Horror,            ///< 12
};
MapFamily mapFamily(int map);

/// Number of maps (0..12).
inline constexpr int mapCount = 13;
/// Number of normal-play locations (maps 0..5), ten levels each.
inline constexpr int normalMapCount = 6;
/// Highest normal-play level of the location blocks; 61 and up run on random maps.
inline constexpr int lastBlockLevel = 60;
/// Highest value "LevelUnlock" ever reaches.
inline constexpr int maxLevelUnlock = 61;

/// The target score "Gold" written at level start: 200 × level + 500, replaced when
/// "Assault" = 1 by 5 × level (maps 6, 7, 8, 12) or 100 × level + 1000 (maps 9, 10, 11).
int targetScore(int level, int assault, int map);

/// Seconds on the countdown of normal and non-stop play: 300 + 5 × level.
int countdownSeconds(int level);

/// The level scene "Map" opens ("House" ... "morvahouse"); empty for any other value.
std::string_view levelScene(int map);

/// The location word of the level HUD (" 房子" for map 0 ... "\n Morva屋等级 " for
/// map 12); empty for any other value.
std::string_view locationWord(int map);

/// The map of a normal-play level 1..60: ⌈level / 10⌉ − 1. −1 outside 1..60 (levels
/// above 60 run on a random map).
int mapOfLevel(int level);

/// The day the HUD shows for a normal level: level − 10 × map.
int dayOfLevel(int level, int map);

/// The tenth level of each location block (10, 20, ... 60), entered only in free mode.
bool isFreeModeSlot(int level);
/// The free-mode slot of a normal-play map 0..5 (10 × (map + 1)); 0 for other maps.
int freeModeSlot(int map);

/// "LevelUnlock" after winning a normal level `level` with "LevelUnlock" = `unlocked`:
/// one more when `unlocked` < level + 1, `unlocked` ≤ 60 and not in non-stop, and one
/// more again when that lands on a free-mode slot, so a slot is never the highest
/// unlocked level and the value never passes 61. Otherwise `unlocked` unchanged.
int unlockedAfterWin(int unlocked, int level, int nonStopMode);

}  // namespace duskfall::mode
