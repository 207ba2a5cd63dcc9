#pragma once
// The game's side of a run's summary: which mode, map and level were played, the
// score against the target, the kills, the hits the player took, and how the level
// ended. Read from the store and the level's components, at the moment the level
// ended or when the run stops.

#include <string>

#include "platform/core/value.h"

namespace duskfall {

class Engine;

struct GameSummary {
    std::string mode;  ///< normal, free, non-stop, survival, assault, total destruction, horror
    int map = 0;
    int level = 0;
    int score = 0;        ///< "GoldLevel"
    int target = 0;       ///< "Gold"
    int kills = -1;       ///< NPCs of the level's wave killed; -1 when the level has no wave manager
    int hits = -1;        ///< hits the player took; -1 when the level has no player state
    double damage = -1;   ///< hit points those hits took (would have, unhurt); -1 without a player state
    std::string outcome;  ///< win, loss, or running (the level has not ended)

    Value toValue() const;
    /// "mode normal, map 0, level 1, score 0/700, kills 3, hits 12, outcome loss"
    std::string text() const;
};

GameSummary readGameSummary(Engine& engine);

}  // namespace duskfall
