#pragma once
// GoldText: the level HUD's score line, "分数: " followed by "GoldLevel".
//
// The instance marked `first` moves onto the touch rig's control panel at level start
// and colours itself green. Every frame the line is rewritten when the player state
// flags a score change (`scoreupdate`), the screen width changed or the stored score
// differs from the one shown; the flag is cleared either way. In free mode the
// per-frame step never writes the line; only `UpdateGold` (called by the score
// pop-ups) does.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Text;

class GoldText : public Component {
public:
    /// The line's text widget (its own).
    Ref<Text> guiTextComponent;
    /// Screen width at the last refresh, pixels.
    float oldWidth = 0;
    /// The player object; taken from the camera rig on "Main Camera" when unset.
    Ref<GameObject> playerObj;
    /// The score last shown.
    int goldtemp = 0;
    /// The touch rig's control panel, found by name at start.
    Ref<GameObject> basePanel;
    /// This instance is the HUD line and places itself on the panel.
    bool first = false;

    /// Writes "分数: " and "GoldLevel" now.
    void UpdateGold();

    void start() override;
    void update() override;

    static void describe(ClassBuilder<GoldText>& c);

private:
    void attachToPanel();
    void writeLine();
};

}  // namespace duskfall
