/*
 * Shows the stored score on the level HUD and rewrites it when something it depends on changes. At
 * start it finds the panel and the player, and the instance marked `first` is placed on the panel.
 * Each frame `update` compares the screen width and stored score with the remembered ones and
 * checks the player's flag, while `UpdateGold` writes at once without these tests.
 */
#include "game/level/gold_text.h"

#include <string>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "game/level/hud_panel.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

constexpr char kScoreLabel[] = "分数: ";
constexpr HudLineStyle kGoldLine{{260, 25}, {500, 500}, {0, 1, 0, 1}};  // green

}  // namespace

void GoldText::start() {
    findPanelAndPlayer(*this, basePanel, playerObj);
    if (first) attachToPanel();
}

void GoldText::attachToPanel() {
    guiTextComponent = getComponent<Text>();
    placeHudLine(*this, basePanel.get(), kGoldLine, guiTextComponent.get());
}

void GoldText::update() {
    FPSPlayer* player = playerObj ? playerObj->getComponent<FPSPlayer>() : nullptr;
    const bool flagged = player && player->scoreupdate;
    const float width = static_cast<float>(engine().screen().width);
    if (!flagged && width == oldWidth && goldtemp == prefs().getInt(keys::GoldLevel)) return;
    // In free mode neither `oldWidth` nor `goldtemp` is refreshed, so a difference may pass the
    // test above every frame, but only the flag is cleared.
    if (prefs().getInt(keys::FREEMODE) == 0) {
        guiTextComponent = getComponent<Text>();
        writeLine();
        goldtemp = prefs().getInt(keys::GoldLevel);
    }
    if (player) player->scoreupdate = false;
}

void GoldText::UpdateGold() { writeLine(); }

void GoldText::writeLine() {
    // Stored before the text widget is checked, so a missing widget does not make the width count
    // as changed again.
    oldWidth = static_cast<float>(engine().screen().width);
    if (!guiTextComponent) guiTextComponent = getComponent<Text>();
    if (!guiTextComponent) return;
    std::string line = kScoreLabel;
    line += std::to_string(prefs().getInt(keys::GoldLevel));
    guiTextComponent->setText(line);
}

void GoldText::describe(ClassBuilder<GoldText>& c) {
    c.field("guiTextComponent", &GoldText::guiTextComponent);
    c.field("oldWidth", &GoldText::oldWidth);
    c.field("playerObj", &GoldText::playerObj);
    c.field("goldtemp", &GoldText::goldtemp);
    c.field("basePanel", &GoldText::basePanel);
    c.field("first", &GoldText::first);
    c.method("UpdateGold", &GoldText::UpdateGold);
    c.looksUp(Lookup::object(touch_names::controlPanel));
    c.looksUp(CameraRig::lookup().into("playerObj"));
}

}  // namespace duskfall
