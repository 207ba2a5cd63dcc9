/*
 * Writes the HUD line with the target score and the wave or day, or the map title in free mode. It
 * places itself on the panel at start, then `update` watches the screen width and calls `compose`
 * when it changes. `compose` reads the mode and level from the preferences and passes them to one
 * of two text builders, which return an empty string when they have no line.
 */
#include "game/level/goldtext2.h"

#include "game/common/game_mode.h"
#include "game/common/store_keys.h"
#include "game/level/hud_panel.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

constexpr char kTargetLabel[] = "目标分数: ";
constexpr HudLineStyle kGoldLine2{{260, 80}, {500, 500}, {1, 0.92156863f, 0.015686275f, 1}};  // yellow

}  // namespace

void Goldtext2::start() {
    findPanelAndPlayer(*this, basePanel, playerObj);
    attachToPanel();
}

void Goldtext2::attachToPanel() {
    if (!guiTextComponent) guiTextComponent = getComponent<Text>();
    placeHudLine(*this, basePanel.get(), kGoldLine2, guiTextComponent.get());
}

void Goldtext2::update() {
    const float width = static_cast<float>(engine().screen().width);
    // `oldWidth` differs from the real width on the first frame unless it was preset, which
    // triggers the first text. Changed preferences alone do not rewrite the line.
    if (width == oldWidth) return;
    oldWidth = width;
    compose();
}

void Goldtext2::compose() {
    if (!guiTextComponent) guiTextComponent = getComponent<Text>();
    const Prefs& store = prefs();
    const int map = store.getInt(keys::Map);
    std::string line;
    if (store.getInt(keys::FREEMODE) == 1) {
        line = freeModeTitle(map);
    } else {
        line = targetLine(store.getInt(keys::Gold), store.getInt(keys::Level), map, store.getInt(keys::SurvivalMode),
                          store.getInt(keys::Assault), store.getInt(keys::NonStopMode));
    }
    // An empty result leaves the text already on the widget instead of blanking it.
    if (!line.empty() && guiTextComponent) guiTextComponent->setText(line);
}

std::string Goldtext2::freeModeTitle(int map) {
    switch (map) {
        case 0: return "自由模式 房子";
        case 1: return "自由模式 办公室";
        case 2: return "自由模式 超市";
        case 3: return "自由模式 披萨店";
        case 4: return "自由模式 博物馆";
        case 5: return "自由模式 城市";
        case 9: return "自由模式 银行";
        case 10: return "自由模式 海盗";
        case 11: return "自由模式 西部";
        default: return {};
    }
}

std::string Goldtext2::targetLine(int gold, int level, int map, int survivalMode, int assault, int nonStopMode) {
    std::string line = kTargetLabel;
    line += std::to_string(gold);
    const std::string levelText = std::to_string(level);
    // The order of the tests sets precedence: survival and assault come before non-stop mode, and
    // that before the ordinary days. Gold 500 at survival level 3 gives "目标分数: 500", then " 波 3"
    // on a second line.
    if (survivalMode == 1 || assault == 1) {
        const mode::MapFamily family = mode::mapFamily(map);
        const bool zoneMap = family != mode::MapFamily::None && family != mode::MapFamily::Normal;
        // Assault on a map without a zone falls through to the wave text.
        if (assault == 1 && zoneMap) return line + std::string(mode::locationWord(map)) + levelText;
        return line + "\n 波 " + levelText;
    }
    if (nonStopMode == 1) return line + "\n 天 " + levelText + " 无尽";
    // Past the last block level the level number itself is the day; up to it, `dayOfLevel`
    // converts it for the map.
    if (level > mode::lastBlockLevel) return line + "\n 天 " + levelText;
    if (mode::mapFamily(map) != mode::MapFamily::Normal) return {};
    return line + "\n 天 " + std::to_string(mode::dayOfLevel(level, map)) + std::string(mode::locationWord(map));
}

void Goldtext2::describe(ClassBuilder<Goldtext2>& c) {
    c.field("guiTextComponent", &Goldtext2::guiTextComponent);
    c.field("oldWidth", &Goldtext2::oldWidth);
    c.field("playerObj", &Goldtext2::playerObj);
    c.field("basePanel", &Goldtext2::basePanel);
    c.looksUp(Lookup::object(touch_names::controlPanel));
    c.looksUp(CameraRig::lookup().into("playerObj"));
}

}  // namespace duskfall
