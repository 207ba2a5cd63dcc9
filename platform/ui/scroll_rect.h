#pragma once
// ScrollRect: a scroll view. Its `content` rectangle is larger than the `viewport` it
// is seen through and moves inside it, along the axes switched on; a scroll bar per
// axis shows and sets where.
//
// Position: the normalized position of an axis is 0 with the content's left (bottom)
// edge on the viewport's left (bottom) edge and 1 with its right (top) edge on the
// viewport's right (top) edge:
//
//   p = (viewport.x - content.x) / (content.width - viewport.width)
//
// Content no wider than the viewport has nowhere to go: its position reads 0.
//
// Scroll bars follow the content and the content follows them: setting a bar's value
// (a finger on the bar, a component writing it) moves the content at once; moving the
// content (a drag, or a component writing its anchored position) sets the bar's value
// and handle size in the next lateUpdate, or at once for a drag.
//
// Dragging: `drag(delta)` is one move of a finger on the view (UI units): the content
// follows on the axes switched on, kept inside its bounds (no overscroll, no inertia),
// the bars follow, and the scene's `onDrag` calls run (an event trigger on the view,
// as menus bind "ContentDrag"). Drivers (TouchDriver::drag, the window) put a finger
// on the screen (TouchScreen) for as long as a drag lasts; the view itself keeps no
// finger state.
//
//   { "type": "ScrollRect", "fields": { "content": "Scroll View/Content",
//       "horizontal": true, "vertical": false, "horizontalScrollbar": "Scroll View/Bar",
//       "onDrag": [ { "target": "Slider", "method": "ContentDrag" } ] } }

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/persistent_call.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"

namespace duskfall {

template <class T>
class ClassBuilder;

class ScrollRect : public Component {
public:
    /// The moving rectangle.
    Ref<RectTransform> content;
    /// The window onto it; unset: the view's own RectTransform.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    /// Calls run after each drag move.
    std::vector<PersistentCall> onDrag;

    /// Normalized position 0..1 of the content along x (`horizontal`) or y.
    float normalizedPosition(bool alongX) const;
    /// Moves the content to a normalized position (clamped to 0..1) and the bar with it.
    void setNormalizedPosition(bool alongX, float position);
    /// One drag move of `delta` UI units; false when the view is not active and enabled.
    bool drag(const Vec2& delta);

    void awake() override;
    void lateUpdate() override;

    static void describe(ClassBuilder<ScrollRect>& c);

private:
    const RectTransform* viewRect() const;
    Scrollbar* bar(bool alongX) const { return alongX ? horizontalScrollbar.get() : verticalScrollbar.get(); }
    void listenTo(Scrollbar* scrollbar, bool alongX);
    /// The bars' values and handle sizes from where the content is.
    void syncBars();

    bool syncing_ = false;  // the bars are being set from the content: do not move it back
};

}  // namespace duskfall
