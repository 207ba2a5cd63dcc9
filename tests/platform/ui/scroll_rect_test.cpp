// Scroll views: the content's normalized position in its viewport, drags kept inside
// the bounds with the view's drag calls, and the scroll bar and content following
// each other.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/persistent_call.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::Recorder;
using test::TestWorld;
using ::testing::ElementsAre;

/// A 1200 x 300 view in the middle of the screen onto a 4800 wide strip whose left
/// edge starts on the view's left edge: 3600 units to scroll, position = -x / 3600.
class ScrollRectTest : public ::testing::Test {
protected:
    TestWorld w;
    GameObject* viewObject = w.make("Scroll View");
    RectTransform* viewRect = w.add<RectTransform>(viewObject);
    RectTransform* content = w.add<RectTransform>(w.make("Content", viewObject));
    Scrollbar* bar = w.add<Scrollbar>(w.make("Bar", viewObject));
    ScrollRect* view = nullptr;

    void SetUp() override {
        viewRect->setSizeDelta({1200, 300});
        content->setAnchorMin({0, 0.5f});
        content->setAnchorMax({0, 0.5f});
        content->setPivot({0, 0.5f});
        content->setSizeDelta({4800, 300});
        // Made inactive and set up before it wakes, as a scene file does.
        GameObject* holder = w.make("Holder");
        holder->setActive(false);
        w->reparent(*viewObject, holder);
        view = viewObject->addComponent<ScrollRect>();
        view->content = content;
        view->horizontal = true;
        view->vertical = false;
        view->horizontalScrollbar = bar;
        holder->setActive(true);
    }
    float x() const { return content->anchoredPosition().x; }
    void bindDragTo(Recorder* target) {
        PersistentCall call;
        call.target = &target->gameObject();
        call.method = "Ping";
        view->onDrag.push_back(call);
    }
};

TEST_F(ScrollRectTest, NormalizedPositionRunsFromTheStartEdgeToTheEndEdge) {
    const struct {
        float x;
        float position;
    } cases[] = {{0, 0}, {-900, 0.25f}, {-1800, 0.5f}, {-3600, 1}, {250, 0}, {-5000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        content->setAnchoredPosition({c.x, 0});
        EXPECT_NEAR(view->normalizedPosition(true), c.position, 1e-5);
        EXPECT_FLOAT_EQ(view->normalizedPosition(false), 0) << "no room to scroll up or down";
    }
}

TEST_F(ScrollRectTest, DragsMoveTheContentWithinItsBoundsAndTheBarAtOnce) {
    const struct {
        const char* name;
        float startX;
        Vec2 delta;
        float endX;
    } cases[] = {
        {"left", 0, {-300, 40}, -300},  // vertical is off: the y part goes nowhere
        {"right", -1000, {250, 0}, -750},
        {"past the start", -100, {400, 0}, 0},
        {"past the end", -3400, {-900, 0}, -3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content->setAnchoredPosition({c.startX, 0});
        EXPECT_TRUE(view->drag(c.delta));
        EXPECT_FLOAT_EQ(x(), c.endX);
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
        EXPECT_NEAR(bar->value(), -c.endX / 3600, 1e-5) << "the bar follows the drag at once";
    }
}

TEST_F(ScrollRectTest, EachDragMoveRunsTheViewsDragCallsOnlyWhileTheViewIsOn) {
    Recorder* slider = w.recorder("Slider");
    bindDragTo(slider);
    w.clearEvents();
    view->drag({-10, 0});
    view->drag({-10, 0});
    EXPECT_THAT(w.events("Ping"), ElementsAre("Slider:Ping", "Slider:Ping"));

    view->setEnabled(false);
    EXPECT_FALSE(view->drag({-10, 0}));
    EXPECT_FLOAT_EQ(x(), -20) << "a switched-off view does not move";
    EXPECT_EQ(w.events("Ping").size(), 2u);
}

TEST_F(ScrollRectTest, TheBarAndTheContentFollowEachOther) {
    // The bar moves the content at once ...
    bar->setValue(0.25f);
    EXPECT_FLOAT_EQ(x(), -900);
    // ... and the content written by code moves the bar at the end of the frame,
    // with the handle as large as the share of the strip in view.
    content->setAnchoredPosition({-2700, 0});
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    w.frames(1);
    EXPECT_FLOAT_EQ(bar->value(), 0.75f);
    EXPECT_FLOAT_EQ(bar->size(), 0.25f);
    EXPECT_FLOAT_EQ(x(), -2700) << "setting the bar from the content does not move it back";
}

TEST_F(ScrollRectTest, ContentNoWiderThanTheViewStaysWhereItIs) {
    content->setSizeDelta({1000, 300});
    content->setAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(view->normalizedPosition(true), 0);
    view->drag({-200, 0});
    EXPECT_FLOAT_EQ(x(), 0);
    view->setNormalizedPosition(true, 1);
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(ScrollRectTest, ABarOutlivingItsViewMovesNothing) {
    w->destroy(viewObject->getComponent<ScrollRect>());
    w.frames(1);
    bar->setValue(0.5f);
    EXPECT_FLOAT_EQ(x(), 0);
}

}  // namespace
}  // namespace duskfall
