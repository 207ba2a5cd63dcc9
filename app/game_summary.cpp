/*
 * Reads how a level went from the engine's preference store and from two components, and formats
 * it as a value or a line of text. readGameSummary changes nothing in the store, so when it is
 * called decides whether the outcome is final.
 */
#include "app/game_summary.h"

#include "game/common/game_mode.h"
#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "game/level/wave_manager.h"
#include "platform/core/engine.h"

namespace duskfall {
namespace {

std::string modeName(Engine& engine) {
    switch (mode::current(engine.prefs())) {
        case mode::Mode::Free: return "free";
        case mode::Mode::NonStop: return "non-stop";
        case mode::Mode::Survival: return "survival";
        // Assault alone is split further, by the family of the stored map.
        case mode::Mode::Assault:
            switch (mode::mapFamily(engine.prefs().getInt(keys::Map))) {
                case mode::MapFamily::TotalDestruction: return "total destruction";
                case mode::MapFamily::Horror: return "horror";
                default: return "assault";
            }
        case mode::Mode::Normal: break;
    }
    return "normal";
}

}  // namespace

// Kills, hits and damage keep their initial -1 when the component they come from is not found.
GameSummary readGameSummary(Engine& engine) {
    const Prefs& prefs = engine.prefs();
    GameSummary s;
    s.mode = modeName(engine);
    s.map = prefs.getInt(keys::Map);
    s.level = prefs.getInt(keys::Level);
    s.score = prefs.getInt(keys::GoldLevel);
    s.target = prefs.getInt(keys::Gold);
    if (const WaveManager* waves = engine.findFirst<WaveManager>(true)) s.kills = waves->killedNpcs;
    if (const FPSPlayer* player = engine.findFirst<FPSPlayer>(true)) {
        s.hits = player->hitsTaken;
        s.damage = player->damageTaken;
    }
    // A level is won by reaching the target; it ends otherwise only by a loss.
    if (prefs.getInt(keys::EndLevel) != 1) s.outcome = "running";
    else s.outcome = s.score >= s.target ? "win" : "loss";
    return s;
}

// Counts that are not known stay -1 here, while text() prints them as "-". Neither form includes
// damage.
Value GameSummary::toValue() const {
    return Value::object({{"mode", mode},
                          {"map", map},
                          {"level", level},
                          {"score", score},
                          {"target", target},
                          {"kills", kills},
                          {"hits", hits},
                          {"outcome", outcome}});
}

std::string GameSummary::text() const {
    return "mode " + mode + ", map " + std::to_string(map) + ", level " + std::to_string(level) + ", score " +
           std::to_string(score) + "/" + std::to_string(target) + ", kills " +
           (kills >= 0 ? std::to_string(kills) : std::string("-")) + ", hits " +
           (hits >= 0 ? std::to_string(hits) : std::string("-")) + ", outcome " + outcome;
}

}  // namespace duskfall
