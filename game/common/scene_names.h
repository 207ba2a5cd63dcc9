/*
 * Gives each scene one compile-time constant, so a misspelt constant stops the build where a
 * misspelt literal would compile. The level names reach the rest of the game through the table in
 * game_mode.cpp, whose row order, not the order here, ties a name to its map number.
 */
#pragma once
// The names of the scenes the game logic loads, as content/build.json lists them.

#include <string_view>

namespace duskfall::scenes {

// Level scenes by map number 0 to 12.
inline constexpr std::string_view House = "House";
inline constexpr std::string_view Office = "Office";
inline constexpr std::string_view Supermarket = "Supermarket";
inline constexpr std::string_view Cafeteria = "Cafeteria";
inline constexpr std::string_view Gallery = "Gallery";
// Lower case from here to the last level scene: string_view comparison is case-sensitive, so the
// text must keep this exact form.
inline constexpr std::string_view urban = "urban";
inline constexpr std::string_view bunker = "bunker";
inline constexpr std::string_view cementery = "cementery";
inline constexpr std::string_view space = "space";
// The next three are maps 9 to 11, which mapFamily sets apart as TotalDestruction.
inline constexpr std::string_view totalbank = "totalbank";
inline constexpr std::string_view totalpirates = "totalpirates";
inline constexpr std::string_view totalwestern = "totalwestern";
// Map 12, alone in the Horror family.
inline constexpr std::string_view morvahouse = "morvahouse";

// The title screen, menus and level screens.
inline constexpr std::string_view Title = "Title";
inline constexpr std::string_view Menuselect = "Menuselect";
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view Menu2 = "Menu2";
inline constexpr std::string_view Menu3 = "Menu3";
inline constexpr std::string_view Menu4 = "Menu4";
inline constexpr std::string_view Levels = "Levels";
inline constexpr std::string_view Level2 = "Level2";
inline constexpr std::string_view Level3 = "Level3";
inline constexpr std::string_view Level4 = "Level4";
inline constexpr std::string_view Level5 = "Level5";
inline constexpr std::string_view Level6 = "Level6";
inline constexpr std::string_view Loading = "Loading";
inline constexpr std::string_view Weapons = "Weapons";
inline constexpr std::string_view Weapons2 = "Weapons2";
inline constexpr std::string_view Home = "Home";
inline constexpr std::string_view Policy = "Policy";

}  // namespace duskfall::scenes
