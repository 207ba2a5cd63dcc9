// The canvas scaled to the window, and what a press lands on.

#include <gtest/gtest.h>

#include "platform/touch/touch_button.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/ui_layout.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

TEST(UiLayoutTest, TheCanvasIs1080UnitsHighAndAsWideAsTheWindowsShape) {
    // The width is 1080 * w / h, rounded, and the scale h / 1080. For 720 x 1280 that is 607.5, so
    // 608 units, at 1280 / 1080 = 1.1852 pixels each.
    const struct {
        int w, h, screenWidth;
        float scale;
    } cases[] = {{1280, 720, 1920, 0.6667f},
                 {1920, 1080, 1920, 1.0f},
                 {2560, 1440, 1920, 1.3333f},
                 {1024, 768, 1440, 0.7111f},
                 {720, 1280, 608, 1.1852f}};
    for (const auto& c : cases) {
        const Screen s = canvasScreen(c.w, c.h);
        EXPECT_EQ(s.height, 1080) << c.w << "x" << c.h;
        EXPECT_EQ(s.width, c.screenWidth) << c.w << "x" << c.h;
        const CanvasMapping m = CanvasMapping::forWindow(c.h, s);
        EXPECT_NEAR(m.scale, c.scale, 1e-3f);
        // The canvas's corners are the window's.
        EXPECT_NEAR(m.toWindow({0, 0}).y, static_cast<float>(c.h), 1e-3f);
        // A whole pixel of tolerance, because the screen width was rounded: 608 units at 1.1852
        // end at about 720.6 in a window 720 wide.
        EXPECT_NEAR(m.toWindow({static_cast<float>(s.width), 1080}).x, static_cast<float>(c.w), 1.0f);
        const Vec2 back = m.toUi(m.toWindow({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 456, 1e-3f);
    }
}

// Anchors and pivot keep their defaults; the press points in the test below count on `at` being an
// offset from the parent's centre.
RectTransform* placed(test::TestWorld& w, GameObject* o, Vec2 at, Vec2 size) {
    auto* rt = w.add<RectTransform>(o);
    rt->setAnchoredPosition(at);
    rt->setSizeDelta(size);
    return rt;
}

TEST(UiLayoutTest, WidgetsDrawInCanvasOrderThenHierarchyAndTheTopmostPressableTakesThePress) {
    test::TestWorld w;
    GameObject* hud = w.make("HUD");
    // The HUD is made first but sorts last, so the expected order can't come from creation order
    // alone.
    w.add<Canvas>(hud)->setSortingOrder(5);
    GameObject* back = w.make("Back");
    w.add<Canvas>(back)->setSortingOrder(0);
    GameObject* panel = w.make("Panel", back);
    placed(w, panel, {0, 0}, {400, 400});
    w.add<Image>(panel);
    GameObject* ok = w.make("Ok", panel);
    placed(w, ok, {0, 0}, {100, 50});
    w.add<Button>(ok);
    w.add<Text>(w.make("Label", ok));  // no rectangle: not laid out
    GameObject* fire = w.make("Fire", hud);
    placed(w, fire, {10, 0}, {100, 50});
    w.add<TouchButton>(fire);
    GameObject* off = w.make("Off", hud);
    placed(w, off, {0, 0}, {1000, 1000});
    w.add<Button>(off);
    // Active, this button would cover the centre and every point pressed below, so both the widget
    // list and the presses show that inactive objects are left out.
    off->setActive(false);
    GameObject* loose = w.make("Loose");  // below no canvas
    placed(w, loose, {0, 0}, {50, 50});
    w.add<Image>(loose);

    UiLayout layout;
    layout.gather(w.engine());
    std::vector<std::string> order;
    for (const UiWidget& x : layout.widgets()) order.push_back(x.component->gameObject().name());
    EXPECT_EQ(order, (std::vector<std::string>{"Panel", "Ok", "Fire"}));

    const Vec2 centre{960, 540};
    const UiWidget* hit = layout.pressableAt(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->kind, UiWidget::Kind::TouchButton) << "the later canvas lies on top";
    // Fire spans x 920 to 1020 and Ok 910 to 1010, so 960 lies in both and 915 only in Ok. Moving
    // either rectangle or the offset can lose that five-unit margin.
    const UiWidget* left = layout.pressableAt(centre + Vec2{-45, 0});
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->kind, UiWidget::Kind::Button);
    // (1110, 690) is inside the panel, which reaches to (1160, 740), but outside both buttons, so
    // only the image could have answered.
    EXPECT_EQ(layout.pressableAt(centre + Vec2{150, 150}), nullptr) << "an image takes no press";
}

}  // namespace
}  // namespace duskfall
