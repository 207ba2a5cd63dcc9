// The mouse on a scroll view in the desktop window: a press on a button in the view
// that moves swipes the view instead of clicking, with a finger on the screen while it
// lasts; a press that stays put clicks. Needs a display (.ci/run runs the Window
// tests under Xvfb); skipped without one.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/touch/touch_screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/window/desktop_window.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

class WindowSwipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        GameObject* canvas = w.make("Canvas");
        w.add<Canvas>(canvas);
        GameObject* viewObject = w.make("Scroll View", canvas);
        w.add<RectTransform>(viewObject)->setSizeDelta({1200, 300});
        content = w.add<RectTransform>(w.make("Content", viewObject));
        content->setAnchorMin({0, 0.5f});
        content->setAnchorMax({0, 0.5f});
        content->setPivot({0, 0.5f});
        content->setSizeDelta({4800, 300});
        GameObject* thumb = w.make("Thumb", &content->gameObject());
        auto* rect = w.add<RectTransform>(thumb);
        rect->setAnchorMin({0, 0.5f});
        rect->setAnchorMax({0, 0.5f});
        rect->setAnchoredPosition({600, 0});  // the middle of the screen
        rect->setSizeDelta({300, 250});
        w.add<Button>(thumb)->addListener([this] { ++clicks; });
        auto* view = viewObject->addComponent<ScrollRect>();
        view->content = content;
        view->vertical = false;
        WindowOptions options;
        options.visible = false;
        options.realTime = false;
        try {
            window = std::make_unique<DesktopWindow>(w.engine(), options);
        } catch (const WindowError& e) {
            GTEST_SKIP() << e.what();
        }
        frame();  // the window learns where the widgets are from a frame
    }
    /// A mouse event at window pixels (the window is 1280 x 720: 2/3 of a UI unit each).
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void frame() {
        window->beforeFrame();
        w->step();
        window->afterFrame();
    }
    float x() const { return content->anchoredPosition().x; }

    test::TestWorld w;
    RectTransform* content = nullptr;
    int clicks = 0;
    std::unique_ptr<DesktopWindow> window;
};

TEST_F(WindowSwipeTest, APressThatMovesSwipesTheViewAndDoesNotClick) {
    mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    frame();
    mouse(SDL_MOUSEMOTION, 600, 360);
    frame();
    EXPECT_EQ(touchScreen(w.engine()).touchCount(), 1) << "a finger on the screen while it swipes";
    mouse(SDL_MOUSEMOTION, 440, 360);
    mouse(SDL_MOUSEBUTTONUP, 440, 360);
    frame();
    EXPECT_NEAR(x(), -300, 1) << "200 window pixels are 300 UI units";
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(touchScreen(w.engine()).touchCount(), 0);
}

TEST_F(WindowSwipeTest, APressThatStaysClicks) {
    mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    mouse(SDL_MOUSEMOTION, 643, 361);  // a hand's tremble
    mouse(SDL_MOUSEBUTTONUP, 643, 361);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_EQ(touchScreen(w.engine()).touchCount(), 0);
}

}  // namespace
}  // namespace duskfall
