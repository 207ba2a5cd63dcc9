/*
 * Ties six level component classes to their scene-file names. `registerLevelComponents` adds the
 * same six pairs among its own, so a change to one of them has to be made in both lists.
 */
#include "game/level/level_core_registry.h"

#include "game/level/dinosaur_count.h"
#include "game/level/fps_player.h"
#include "game/level/horrormap.h"
#include "game/level/move_player_and_camera.h"
#include "game/level/progress_bar_script.h"
#include "game/level/wave.h"

namespace duskfall {

void registerLevelCoreComponents(ComponentRegistry& registry) {
    registry.add<DinosaurCount>("DinosaurCount");
    registry.add<FPSPlayer>("FPSPlayer");
    registry.add<wave>("wave");
    registry.add<MovePlayerAndCamera>("MovePlayerAndCamera");
    registry.add<ProgressBarScript>("ProgressBarScript");
    registry.add<horrormap>("horrormap");
}

}  // namespace duskfall
