#pragma once
// Canvas: marks the root of a tree of UI widgets. Headless it only marks; a window
// driver draws the widgets below each enabled canvas, in `sortingOrder` (lower first).

#include "platform/core/component.h"

namespace duskfall {

template <class T>
class ClassBuilder;

class Canvas : public Component {
public:
    static void describe(ClassBuilder<Canvas>& c);

    /// Draw order among canvases; lower draws first.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

private:
    int sortingOrder_ = 0;
};

}  // namespace duskfall
