/*
 * Fills the component registry it is given with the level's classes, each under a string name. It
 * keeps no state of its own; the caller owns the registry. The first six entries repeat those of
 * `registerLevelCoreComponents`.
 */
#include "game/level/level_registry.h"

#include "game/level/activatenext.h"
#include "game/level/dinosaur_count.h"
#include "game/level/final.h"
#include "game/level/fps_player.h"
#include "game/level/gold_text.h"
#include "game/level/goldtext2.h"
#include "game/level/horrormap.h"
#include "game/level/levels.h"
#include "game/level/loading.h"
#include "game/level/move_player_and_camera.h"
#include "game/level/progress_bar_script.h"
#include "game/level/score.h"
#include "game/level/scoreheadshot.h"
#include "game/level/waitevent.h"
#include "game/level/warmup_text.h"
#include "game/level/wave.h"
#include "game/level/wave_manager.h"
#include "game/level/wave_text.h"
#include "platform/core/reflection.h"

namespace duskfall {

// Each string is separate from the C++ class name: renaming a class leaves its scene name alone,
// while changing the string breaks the link to scenes that use it. Spelling and case count, as in
// "wave" beside "WaveManager".
void registerLevelComponents(ComponentRegistry& registry) {
    registry.add<DinosaurCount>("DinosaurCount");
    registry.add<FPSPlayer>("FPSPlayer");
    registry.add<wave>("wave");
    registry.add<MovePlayerAndCamera>("MovePlayerAndCamera");
    registry.add<ProgressBarScript>("ProgressBarScript");
    registry.add<horrormap>("horrormap");
    registry.add<WaveManager>("WaveManager");
    registry.add<WaveText>("WaveText");
    registry.add<WarmupText>("WarmupText");
    registry.add<Loading>("Loading");
    registry.add<Levels>("Levels");
    registry.add<waitevent>("waitevent");
    registry.add<Final>("Final");
    registry.add<activatenext>("activatenext");
    registry.add<GoldText>("GoldText");
    registry.add<Goldtext2>("Goldtext2");
    registry.add<Score>("Score");
    registry.add<Scoreheadshot>("Scoreheadshot");
}

}  // namespace duskfall
