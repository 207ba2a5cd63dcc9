#pragma once
// WaveText: the HUD's kill-counter line, "消灭丧尸: 7" and its variants.
//
// The wave manager copies the counter's template at level start and hands it the
// kill count every frame it changes (`waveGui2`). The template carries two counters:
// the one marked `first` moves onto the touch rig's control panel and shows the line;
// the other hides its text widget. The line is rebuilt only when the count or the
// screen width changed since it was last written.
//
// Label: robots "消灭机器人: " whatever the map; otherwise aliens "消灭外星人: ",
// the horror map (12) "消灭恐怖生物: ", else zombies "消灭丧尸: ".

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Text;

class WaveText : public Component {
public:
    /// The count shown.
    int waveGui2 = 0;
    /// The kill number handed over at level start; not displayed.
    int waveGui3 = 0;
    /// Set to -512 at start. `oldWave2` is the last count compared against.
    int oldWave = -512;
    int oldWave2 = -512;
    /// The text widget on the counter's object.
    Ref<Text> guiTextComponent;
    /// Screen width when the line was last written, pixels.
    float oldWidth = 0;
    /// Choose the label (and the line's height on the panel).
    bool robot = false;
    bool alien = false;
    /// The touch rig's control panel, found by name at start.
    Ref<GameObject> basePanel;
    /// This instance is the visible HUD line.
    bool first = false;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<WaveText>& c);

private:
    void attachToPanel();
    std::string label() const;
};

}  // namespace duskfall
