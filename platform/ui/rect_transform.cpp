/*
 * Works out a widget's rectangle in screen pixels from its anchors, size and pivot. screenRect
 * asks parentRect for the enclosing rectangle, which in turn calls screenRect on the nearest
 * ancestor that has one, so the recursion climbs until the screen is reached.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"

namespace duskfall {

void RectTransform::describe(ClassBuilder<RectTransform>& c) {
    c.field("anchoredPosition", &RectTransform::anchoredPosition_);
    c.field("sizeDelta", &RectTransform::sizeDelta_);
    c.field("anchorMin", &RectTransform::anchorMin_);
    c.field("anchorMax", &RectTransform::anchorMax_);
    c.field("pivot", &RectTransform::pivot_);
}

UiRect RectTransform::parentRect() const {
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (const RectTransform* r = o->getComponent<RectTransform>()) return r->screenRect();
    const Screen& s = engine().screen();
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

UiRect RectTransform::screenRect() const {
    const UiRect parent = parentRect();
    const Vec2 origin{parent.x, parent.y};
    const Vec2 parentSize{parent.width, parent.height};
    const Vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    // The anchor reference point is where the pivot would sit with anchoredPosition zero.
    const Vec2 reference = origin + parentSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    // With default fields in an 800 by 600 parent at (0, 0), the reference is (400, 300) and the
    // corner (350, 250).
    const Vec2 corner = reference + anchoredPosition_ - size * pivot_;
    return {corner.x, corner.y, size.x, size.y};
}

}  // namespace duskfall
