/*
 * Writes the kill count into a HUD line. start() resets the comparison values, then either moves
 * the line onto the control panel or hides its widget, and update() composes the text from label()
 * and the count.
 */
#include "game/level/wave_text.h"

#include "game/common/store_keys.h"
#include "game/level/hud_panel.h"
#include "platform/core/engine.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

constexpr int horrorMap = 12;
// Heights of the line on the control panel: robot waves above alien waves above zombies.
constexpr Vec2 robotLinePosition{0, 70};
constexpr Vec2 alienLinePosition{0, 50};
constexpr Vec2 zombieLinePosition{0, 30};

}  // namespace

void WaveText::start() {
    oldWave = -512;
    // A count of 0 differs from -512, so the line is written even before the first kill.
    oldWave2 = -512;
    oldWidth = static_cast<float>(engine().screen().width);
    // Must be looked up before attachToPanel(), which passes it on.
    basePanel = find(touch_names::controlPanel);
    if (!guiTextComponent) guiTextComponent = getComponent<Text>();
    if (first) {
        attachToPanel();
    } else if (guiTextComponent) {
        guiTextComponent->setEnabled(false);
    }
}

void WaveText::attachToPanel() {
    // With both flags set the robot height wins, in line with label().
    placeOnControlPanel(*this, basePanel.get(),
                        robot   ? robotLinePosition
                        : alien ? alienLinePosition
                                : zombieLinePosition);
}

void WaveText::update() {
    const float width = static_cast<float>(engine().screen().width);
    if (waveGui2 == oldWave2 && width == oldWidth) return;
    if (guiTextComponent) guiTextComponent->setText(label() + std::to_string(waveGui2));
    oldWidth = width;
}

std::string WaveText::label() const {
    if (robot) return "消灭机器人: ";
    // Tested before `alien`, so an alien counter on this map shows the horror text, while a robot
    // counter keeps its own.
    if (prefs().getInt(keys::Map) == horrorMap) return "消灭恐怖生物: ";
    if (alien) return "消灭外星人: ";
    return "消灭丧尸: ";
}

void WaveText::describe(ClassBuilder<WaveText>& c) {
    c.field("waveGui2", &WaveText::waveGui2);
    c.field("waveGui3", &WaveText::waveGui3);
    c.field("oldWave", &WaveText::oldWave);
    c.field("oldWave2", &WaveText::oldWave2);
    c.field("guiTextComponent", &WaveText::guiTextComponent);
    c.field("oldWidth", &WaveText::oldWidth);
    c.field("robot", &WaveText::robot);
    c.field("alien", &WaveText::alien);
    c.field("basePanel", &WaveText::basePanel);
    c.field("first", &WaveText::first);
    c.looksUp(Lookup::object(touch_names::controlPanel));
}

}  // namespace duskfall
