/*
 * Turns the scene's canvases into a flat list of widgets in drawing order and finds the one under
 * a point. gather collects the enabled canvases, sorts them, and walks the tree below each. Since
 * later widgets lie on top, pressableAt searches the same list from its end. canvasScreen and
 * CanvasMapping tie the fixed-height canvas to the window's pixels.
 */
#include "platform/window/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/touch/touch_button.h"
#include "platform/touch/virtual_joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {
constexpr float kCanvasHeight = 1080;
}

Screen canvasScreen(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    // Height is fixed and width follows the shape: 1280 x 720 gives 1080 * 1280 / 720 = 1920.
    const float width = kCanvasHeight * static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    return {std::max(1, static_cast<int>(std::lround(width))), static_cast<int>(kCanvasHeight)};
}

CanvasMapping CanvasMapping::forWindow(int windowHeight, const Screen& screen) {
    CanvasMapping m;
    m.windowHeight = static_cast<float>(windowHeight);
    // A 720 pixel window over 1080 units gives 0.667 pixels a unit. The fallback of 1 avoids
    // dividing by zero.
    m.scale = screen.height > 0 ? m.windowHeight / static_cast<float>(screen.height) : 1;
    return m;
}

void UiLayout::gather(Engine& engine) {
    canvases_.clear();
    widgets_.clear();
    engine.forEachObject(
        [&](GameObject& o) {
            if (const Canvas* c = o.getComponent<Canvas>(); c && c->enabled())
                canvases_.push_back({&o, c->sortingOrder()});
        },
        false);
    // Must be stable, so that canvases of equal order stay in the order they were visited.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const CanvasEntry& a, const CanvasEntry& b) { return a.order < b.order; });
    for (const CanvasEntry& c : canvases_) walk(*c.object, true);
}

// Adds the object's widgets before its children's, so children draw over their parent. An inactive
// object ends its whole branch; one without a RectTransform adds nothing itself, but its children
// are still visited.
void UiLayout::walk(GameObject& object, bool top) {
    if (!object.activeInHierarchy()) return;
    // A canvas below a canvas draws in its own turn.
    if (!top && object.getComponent<Canvas>()) return;
    if (const RectTransform* rt = object.getComponent<RectTransform>()) {
        const UiRect rect = rt->screenRect();
        for (const auto& owned : object.components()) {
            Component* c = owned.get();
            if (!c->enabled()) continue;
            UiWidget w{UiWidget::Kind::Image, c, rect};
            // The kind set here is what the renderer's static casts rely on.
            if (dynamic_cast<Image*>(c)) w.kind = UiWidget::Kind::Image;
            else if (dynamic_cast<Text*>(c)) w.kind = UiWidget::Kind::Text;
            else if (dynamic_cast<Scrollbar*>(c)) w.kind = UiWidget::Kind::Scrollbar;
            else if (dynamic_cast<Button*>(c)) w.kind = UiWidget::Kind::Button;
            else if (dynamic_cast<TouchButton*>(c)) w.kind = UiWidget::Kind::TouchButton;
            else if (dynamic_cast<VirtualJoystick*>(c)) w.kind = UiWidget::Kind::Joystick;
            else continue;
            widgets_.push_back(w);
        }
    }
    for (GameObject* child : object.children()) walk(*child, false);
}

// The pointer goes into widgets_, so the next gather invalidates it.
const UiWidget* UiLayout::pressableAt(const Vec2& ui) const {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        if (it->pressable() && it->rect.contains(ui)) return &*it;
    return nullptr;
}

}  // namespace duskfall
