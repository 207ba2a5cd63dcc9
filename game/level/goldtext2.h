#pragma once
// Goldtext2: the level HUD's target line, "目标分数: " with "Gold" and the level's
// wave, day or zone (or, in free mode, the free-mode title of the map).
//
// It moves onto the touch rig's control panel at level start and colours itself
// yellow. The line is composed only when the screen width differs from the one it was
// last composed for: at the first frame, then after each change of screen width, so a
// later change of "Gold" (score pop-ups) does not show until the width changes.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Text;

class Goldtext2 : public Component {
public:
    /// The line's text widget (its own).
    Ref<Text> guiTextComponent;
    /// Screen width the line was last composed for, pixels.
    float oldWidth = 0;
    /// The player object; taken from the camera rig on "Main Camera" when unset.
    Ref<GameObject> playerObj;
    /// The touch rig's control panel, found by name at start.
    Ref<GameObject> basePanel;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<Goldtext2>& c);

    /// The free-mode title of a map, or "" for maps without one.
    static std::string freeModeTitle(int map);
    /// The target line outside free mode for the given store values, or "" when the
    /// values leave the line as it is (a normal level of an unknown map).
    static std::string targetLine(int gold, int level, int map, int survivalMode, int assault, int nonStopMode);

private:
    void attachToPanel();
    void compose();
};

}  // namespace duskfall
