/*
 * Converts between where the content rectangle sits and a 0..1 position per axis, and keeps the
 * scroll bars in step. Input arrives as a drag or through the listeners that awake adds to the
 * bars; both shift the content's anchored position by a pixel difference and then refresh the
 * bars. A flag held during that refresh stops the bars' own notifications from moving the content
 * again.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/core/reflection.h"

namespace duskfall {

namespace {

struct Span {
    float start = 0;
    float length = 0;
};

Span along(const UiRect& r, bool alongX) { return alongX ? Span{r.x, r.width} : Span{r.y, r.height}; }

}  // namespace

void ScrollRect::describe(ClassBuilder<ScrollRect>& c) {
    c.field("content", &ScrollRect::content);
    c.field("viewport", &ScrollRect::viewport);
    c.field("horizontal", &ScrollRect::horizontal);
    c.field("vertical", &ScrollRect::vertical);
    c.field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
    c.field("verticalScrollbar", &ScrollRect::verticalScrollbar);
    c.field("onDrag", &ScrollRect::onDrag);
}

const RectTransform* ScrollRect::viewRect() const {
    if (viewport) return viewport.get();
    return gameObject().getComponent<RectTransform>();
}

float ScrollRect::normalizedPosition(bool alongX) const {
    const RectTransform* view = viewRect();
    if (!content || !view) return 0;
    const Span c = along(content->screenRect(), alongX);
    const Span v = along(view->screenRect(), alongX);
    const float range = c.length - v.length;
    // Written as a negation so that a NaN range also returns 0 rather than reaching the division.
    if (!(range > 0)) return 0;
    return std::clamp((v.start - c.start) / range, 0.0f, 1.0f);
}

void ScrollRect::setNormalizedPosition(bool alongX, float position) {
    const RectTransform* view = viewRect();
    if (!content || !view) return;
    const Span c = along(content->screenRect(), alongX);
    const Span v = along(view->screenRect(), alongX);
    const float range = std::max(0.0f, c.length - v.length);
    // Content 300 wide in a viewport 100 wide at x 0 has range 200, so position 0.5 wants its
    // start at -100; from -50 the anchored position changes by -50.
    const float wantedStart = v.start - std::clamp(position, 0.0f, 1.0f) * range;
    Vec2 anchored = content->anchoredPosition();
    (alongX ? anchored.x : anchored.y) += wantedStart - c.start;
    content->setAnchoredPosition(anchored);
    syncBars();
}

bool ScrollRect::drag(const Vec2& delta) {
    if (!isActiveAndEnabled()) return false;
    const RectTransform* view = viewRect();
    if (content && view) {
        const UiRect c = content->screenRect();
        const UiRect v = view->screenRect();
        Vec2 anchored = content->anchoredPosition();
        // The content's start edge may go from the viewport's start edge (position 0)
        // back to where its end edge meets the viewport's end edge (position 1).
        auto move = [](float& coordinate, float by, Span contentSpan, Span viewSpan) {
            // With content 300 and viewport 100 starting at 0, lowest is -200: content at -180
            // dragged by -50 stops at -200, so the coordinate changes by only -20. Shorter content
            // gets lowest equal to the viewport's start and is pulled there.
            const float lowest = viewSpan.start - std::max(0.0f, contentSpan.length - viewSpan.length);
            const float moved = std::clamp(contentSpan.start + by, lowest, viewSpan.start);
            coordinate += moved - contentSpan.start;
        };
        if (horizontal) move(anchored.x, delta.x, along(c, true), along(v, true));
        if (vertical) move(anchored.y, delta.y, along(c, false), along(v, false));
        content->setAnchoredPosition(anchored);
        syncBars();
    }
    // Runs even when the content could not move or is unset, after the bars have their new values.
    invokePersistentCalls(*this, onDrag);
    return true;
}

void ScrollRect::awake() {
    listenTo(horizontalScrollbar.get(), true);
    listenTo(verticalScrollbar.get(), false);
}

void ScrollRect::listenTo(Scrollbar* scrollbar, bool alongX) {
    if (!scrollbar) return;
    // The bar may outlive the view: the listener holds the view weakly.
    Ref<ScrollRect> self(this);
    scrollbar->addListener([self, alongX](float value) {
        if (ScrollRect* view = self.get(); view && !view->syncing_) view->setNormalizedPosition(alongX, value);
    });
}

// Catches anchored positions and sizes that other components wrote directly during the frame.
void ScrollRect::lateUpdate() { syncBars(); }

void ScrollRect::syncBars() {
    const RectTransform* view = viewRect();
    if (!content || !view) return;
    // setValue notifies synchronously, so the flag must cover both bars. Without it, a bar that
    // snaps to steps would pull freely dragged content onto its nearest step.
    syncing_ = true;
    for (const bool alongX : {true, false}) {
        Scrollbar* b = bar(alongX);
        if (!b) continue;
        const float contentLength = along(content->screenRect(), alongX).length;
        const float viewLength = along(view->screenRect(), alongX).length;
        b->setSize(contentLength > 0 ? std::min(1.0f, viewLength / contentLength) : 1.0f);
        b->setValue(normalizedPosition(alongX));
    }
    syncing_ = false;
}

}  // namespace duskfall
