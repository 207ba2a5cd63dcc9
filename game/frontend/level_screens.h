#pragma once
// The level screens of normal play: one per location (map 0 to 5), each showing that
// location's ten levels. Map m holds levels 10·m + 1 to 10·m + 10; its screen is
// "Levels" for map 0, then "Level2" ... "Level6".

#include <array>
#include <string_view>

#include "game/common/scene_names.h"

namespace duskfall::level_screens {

/// The screens by map number 0..5.
inline constexpr std::array<std::string_view, 6> byMap{scenes::Levels, scenes::Level2, scenes::Level3,
                                                       scenes::Level4, scenes::Level5, scenes::Level6};

/// The level screen of `map`; empty for a map without one (6 and up, negatives).
constexpr std::string_view screenOfMap(int map) {
    return map >= 0 && map < static_cast<int>(byMap.size()) ? byMap[static_cast<std::size_t>(map)] : std::string_view{};
}

/// The map whose level screen `scene` is; -1 for any other scene.
constexpr int mapOfScreen(std::string_view scene) {
    for (std::size_t m = 0; m < byMap.size(); ++m)
        if (byMap[m] == scene) return static_cast<int>(m);
    return -1;
}

/// Levels per location.
inline constexpr int levelsPerMap = 10;

}  // namespace duskfall::level_screens
