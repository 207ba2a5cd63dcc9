/*
 * Turns flag values, map numbers and level numbers into the rules of a level: its mode, target
 * score, countdown, scene, HUD word and unlock step. Scene and word come from one compile-time
 * table, reached through a lookup that checks the range; the target score and the free-mode slot
 * go through mapFamily instead, so a new map concerns both. Apart from current, which reads the
 * four flags from the store, the functions work on their arguments alone.
 */
#include "game/common/game_mode.h"

#include <array>

#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "platform/prefs/prefs.h"

namespace duskfall::mode {

namespace {

// A row carries no map number of its own: its position in the table is the number, so reordering
// rows changes which scene a map opens.
struct MapEntry {
    std::string_view scene;
    std::string_view word;
};

// By map number.
constexpr std::array<MapEntry, mapCount> maps{{
    {scenes::House, " 房子"},
    {scenes::Office, " 办公室"},
    {scenes::Supermarket, " 超市"},
    {scenes::Cafeteria, " 披萨店"},
    {scenes::Gallery, " 博物馆"},
    {scenes::urban, " 城市"},
    {scenes::bunker, "\n 秘密基地区域 "},
    {scenes::cementery, "\n 墓地区域 "},
    {scenes::space, "\n 外星飞船区域 "},
    {scenes::totalbank, "\n 银行等级 "},
    {scenes::totalpirates, "\n 海盗等级 "},
    {scenes::totalwestern, "\n 西部等级 "},
    {scenes::morvahouse, "\n Morva屋等级 "},
}};

const MapEntry* entry(int map) {
    if (map < 0 || map >= mapCount) return nullptr;
    return &maps[static_cast<std::size_t>(map)];
}

}  // namespace

Mode fromFlags(int freeMode, int survivalMode, int nonStopMode, int assault) {
    // A flag counts only when it is exactly 1; a stored 2 is treated like 0.
    if (survivalMode == 1) return Mode::Survival;
    if (assault == 1) return Mode::Assault;
    if (freeMode == 1) return Mode::Free;
    if (nonStopMode == 1) return Mode::NonStop;
    return Mode::Normal;
}

Mode current(const Prefs& store) {
    return fromFlags(store.getInt(keys::FREEMODE), store.getInt(keys::SurvivalMode), store.getInt(keys::NonStopMode),
                     store.getInt(keys::Assault));
}

bool playerVulnerable(Mode m) { return m == Mode::Survival || m == Mode::Assault; }

bool hasCountdown(Mode m) { return m == Mode::Normal || m == Mode::NonStop; }

MapFamily mapFamily(int map) {
    if (map >= 0 && map <= 5) return MapFamily::Normal;
    if (map >= 6 && map <= 8) return MapFamily::Assault;
    if (map >= 9 && map <= 11) return MapFamily::TotalDestruction;
    if (map == 12) return MapFamily::Horror;
    return MapFamily::None;
}

int targetScore(int level, int assault, int map) {
    int gold = 200 * level + 500;
    // At level 12 the target is 2900 by default, 60 on map 7 and 2200 on map 10. Maps outside the
    // three families keep the default even with the flag set.
    if (assault == 1) {
        switch (mapFamily(map)) {
            case MapFamily::Assault:
            case MapFamily::Horror: gold = 5 * level; break;
            case MapFamily::TotalDestruction: gold = 100 * level + 1000; break;
            default: break;
        }
    }
    return gold;
}

int countdownSeconds(int level) { return 5 * level + 300; }

std::string_view levelScene(int map) {
    const MapEntry* e = entry(map);
    return e ? e->scene : std::string_view{};
}

std::string_view locationWord(int map) {
    const MapEntry* e = entry(map);
    return e ? e->word : std::string_view{};
}

int mapOfLevel(int level) {
    if (level < 1 || level > lastBlockLevel) return -1;
    // Adding 9 makes the integer division round up: level 10 gives 19 / 10 - 1 = 0, level 11 gives
    // 20 / 10 - 1 = 1.
    return (level + 9) / 10 - 1;
}

int dayOfLevel(int level, int map) { return level - 10 * map; }

bool isFreeModeSlot(int level) { return level >= 10 && level <= lastBlockLevel && level % 10 == 0; }

int freeModeSlot(int map) { return mapFamily(map) == MapFamily::Normal ? 10 * (map + 1) : 0; }

int unlockedAfterWin(int unlocked, int level, int nonStopMode) {
    // Replaying an old level changes nothing: with 15 unlocked, winning level 9 fails 15 < 10.
    // Winning level 9 with 9 unlocked steps to 10, a slot, and so on to 11.
    if (!(unlocked < level + 1 && unlocked <= lastBlockLevel && nonStopMode == 0)) return unlocked;
    int next = unlocked + 1;
    if (isFreeModeSlot(next)) next += 1;
    return next;
}

}  // namespace duskfall::mode
