#pragma once
// RectTransform: the layout rectangle of a UI widget, beside the object's Transform.
//
// The rectangle is placed inside the parent's rectangle (the nearest ancestor with a
// RectTransform, or the whole screen for a widget with none above it): the anchors are
// fractions of the parent rectangle (anchorMin = anchorMax pins a point, apart they
// stretch), `sizeDelta` is the size in pixels beyond the anchors' span, `pivot` is the
// fraction of the own rectangle that sits at `anchoredPosition` pixels from the anchor
// reference point. Screen pixels have their origin at the bottom left. Canvas scaling
// is 1: one UI unit is one screen pixel.
//
// The object's Transform is not used for layout: a widget parented under a panel with
// local position zero and an anchored position (260, 25) sits at (260, 25) from its
// anchors, whatever was written to the Transform.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace duskfall {

template <class T>
class ClassBuilder;

/// An axis-aligned rectangle in pixels: bottom-left corner and size.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform : public Component {
public:
    static void describe(ClassBuilder<RectTransform>& c);

    /// Pixels from the anchor reference point to the pivot.
    const Vec2& anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(const Vec2& p) { anchoredPosition_ = p; }
    /// Pixels added to the anchors' span (the size itself when the anchors meet).
    const Vec2& sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(const Vec2& s) { sizeDelta_ = s; }
    /// Fractions (0..1) of the parent rectangle. Default: its centre.
    const Vec2& anchorMin() const { return anchorMin_; }
    void setAnchorMin(const Vec2& a) { anchorMin_ = a; }
    const Vec2& anchorMax() const { return anchorMax_; }
    void setAnchorMax(const Vec2& a) { anchorMax_ = a; }
    /// Fraction (0..1) of the own rectangle that `anchoredPosition` places. Default: centre.
    const Vec2& pivot() const { return pivot_; }
    void setPivot(const Vec2& p) { pivot_ = p; }

    /// The rectangle in screen pixels, from the chain of parent rectangles and the screen size.
    UiRect screenRect() const;
    /// The parent rectangle this one is laid out in (the screen at the top).
    UiRect parentRect() const;

private:
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace duskfall
