/*
 * Uncovers the level buttons of the current map, reading "Map" and "LevelUnlock" afresh each frame
 * and keeping no state between frames.
 */
#include "game/level/levels.h"

#include "game/common/game_mode.h"
#include "game/common/store_keys.h"
#include "platform/core/engine.h"

namespace duskfall {

// Pointers to the fields themselves, in level order: `update` uses the index as the level's offset
// within the map.
std::array<Ref<GameObject>*, 10> Levels::covers() {
    return {&Button00, &Button01, &Button02, &Button03, &Button04,
            &Button05, &Button06, &Button07, &Button08, &Button09};
}

void Levels::update() {
    const int map = prefs().getInt(keys::Map);
    if (mode::mapFamily(map) != mode::MapFamily::Normal) return;
    const int firstLevel = 10 * map;
    const int unlocked = prefs().getInt(keys::LevelUnlock);
    const auto all = covers();
    for (int k = 0; k < static_cast<int>(all.size()); ++k) {
        Ref<GameObject>& cover = *all[static_cast<std::size_t>(k)];
        // With "Map" 2 and "LevelUnlock" 23, firstLevel is 20: covers 1 and 2 open (23 > 21, 23 >
        // 22), cover 3 stays (23 > 23 is false).
        const bool open = k == 0 || unlocked > firstLevel + k;
        if (open && cover) cover->setActive(false);
    }
}

void Levels::describe(ClassBuilder<Levels>& c) {
    c.field("Button00", &Levels::Button00);
    c.field("Button01", &Levels::Button01);
    c.field("Button02", &Levels::Button02);
    c.field("Button03", &Levels::Button03);
    c.field("Button04", &Levels::Button04);
    c.field("Button05", &Levels::Button05);
    c.field("Button06", &Levels::Button06);
    c.field("Button07", &Levels::Button07);
    c.field("Button08", &Levels::Button08);
    c.field("Button09", &Levels::Button09);
}

}  // namespace duskfall
