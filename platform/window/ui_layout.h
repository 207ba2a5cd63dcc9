#pragma once
// UiLayout: the widgets the window draws, in drawing order, with their rectangles, and
// which of them a mouse press lands on.
//
// The canvas is 1080 UI units high and as wide as the window's shape makes it
// (`canvasScreen`): the engine's screen is that size, so the game lays its widgets
// out as on a 1920 x 1080 screen for a 16:9 window, and the window scales the whole
// canvas to its pixels (`CanvasMapping`). Changing the window's size changes the
// engine's screen only when its shape changes.
//
// Order: canvases by `sortingOrder` (equal orders in scene order); below each, its
// widgets depth first in hierarchy order, later ones on top. Widgets are UI images,
// texts, scroll bars, buttons and the touch kit's buttons and sticks, each on an
// object active in the hierarchy, with a RectTransform, below an enabled canvas.
// A touch control without a RectTransform has no place on the screen and is left
// to the keyboard.

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace duskfall {

/// The engine's screen for a window of that many pixels.
Screen canvasScreen(int windowWidth, int windowHeight);

/// UI units to window pixels (origin top left, y down, as windows count them).
struct CanvasMapping {
    float scale = 1;
    float windowHeight = 0;
    static CanvasMapping forWindow(int windowHeight, const Screen& screen);
    Vec2 toWindow(const Vec2& ui) const { return {ui.x * scale, windowHeight - ui.y * scale}; }
    Vec2 toUi(const Vec2& window) const { return {window.x / scale, (windowHeight - window.y) / scale}; }
};

struct UiWidget {
    enum class Kind { Image, Text, Scrollbar, Button, TouchButton, Joystick };
    Kind kind = Kind::Image;
    Component* component = nullptr;
    UiRect rect;  ///< UI units, origin bottom left
    /// Something a press acts on (a button, a touch control, a scroll bar).
    bool pressable() const { return kind != Kind::Image && kind != Kind::Text; }
};

class UiLayout {
public:
    /// Collects the widgets now shown (keeps its storage between calls).
    void gather(Engine& engine);
    const std::vector<UiWidget>& widgets() const { return widgets_; }
    /// The topmost pressable widget whose rectangle holds `ui`, or nullptr.
    const UiWidget* pressableAt(const Vec2& ui) const;

private:
    void walk(GameObject& object, bool top);
    struct CanvasEntry {
        GameObject* object;
        int order;
    };
    std::vector<CanvasEntry> canvases_;
    std::vector<UiWidget> widgets_;
};

}  // namespace duskfall
