// The level carousel: where the strip starts on each level screen, its layout, the
// thumbnail bands, snapping once the finger lifts, the previous/next glide, the centred
// thumbnail's scale, and a swipe through the touch driver.

#include "game/frontend/slider_menu.h"

#include "game/common/store_keys.h"
#include "platform/touch/touch_driver.h"
#include "platform/touch/touch_screen.h"
#include "platform/ui/image.h"
#include "platform/ui/persistent_call.h"
#include "platform/ui/scroll_rect.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

// Builds a small level screen in code and follows the carousel through its three ways of steering:
// snapping by itself, gliding to a button's target, and following a finger. The scroll bar's
// value, 0 to 1, is the shared state: the carousel writes the bar, the scroll view moves the
// content to match, and a drag goes the other way. Ten thumbnails leave nine gaps, so neighbouring
// centres lie 1/9 apart on the bar. Tests write LevelUnlock first, open the screen, and run a
// frame so the carousel starts before they touch it.
constexpr float step = 1.0f / 9;

/// A level screen as the shipped ones lay it out: a 1200 wide view onto ten 300 wide
/// thumbnails with 50 margins (400 a step), its bar, and the carousel.
class Carousel : public FrontendTest {
protected:
    // This and the pointers below are filled while the scene is built. Each open replaces them,
    // and they are null before the first.
    SliderMenu* slider = nullptr;
    ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    std::vector<GameObject*> thumbnails;
    // Owned by the world's assets, not by a scene, so the same address can be compared after any
    // load.
    const Texture* backdrop = &w->assets().emplace<Texture>("backdrop");

    /// Builds the screen as scene `screen` and loads it.
    void open(const std::string& screen, const std::function<void(SliderMenu&)>& configure = {}) {
        // The builder runs when the scene is loaded. It holds its own copy of configure, so it
        // does not depend on the caller's argument.
        w.defineScene(screen, [this, configure](SceneBuild& s) {
            s.add<Image>(s.make("Background"));
            GameObject* viewObject = s.make("Scroll View");
            s.add<RectTransform>(viewObject)->setSizeDelta({1200, 300});
            GameObject* contentObject = s.make("Content", viewObject);
            content = s.add<RectTransform>(contentObject);
            // Anchored and pivoted at the left edge, so x 0 puts the strip's start at the view's
            // left side and each thumbnail further on takes 400 off x.
            content->setAnchorMin({0, 0.5f});
            content->setAnchorMax({0, 0.5f});
            content->setPivot({0, 0.5f});
            // A test may open several screens; without this the list would keep pointers into the
            // earlier scene.
            thumbnails.clear();
            for (int i = 0; i < 10; ++i) {
                GameObject* t = s.make("Thumb" + std::to_string(i), contentObject);
                s.add<RectTransform>(t);
                thumbnails.push_back(t);
            }
            bar = s.add<Scrollbar>(s.make("Bar", viewObject));
            view = s.add<ScrollRect>(viewObject);
            // Joins view, content and bar. With a 4800 wide strip in a 1200 wide view, bar values
            // 0 to 1 span x from 0 to -3600.
            view->content = content;
            view->vertical = false;
            view->horizontalScrollbar = bar;
            slider = s.add<SliderMenu>(s.make("Slider"));
            slider->HorizontalScrollBar = bar;
            slider->ScrollContent = content;
            for (GameObject* t : thumbnails) slider->LevelThumbnails.push_back(t);
            slider->Background = backdrop;
            slider->Element_Width = 300;
            slider->Element_Height = 250;
            slider->Element_Margin = 50;
            slider->Element_Scale = 1.5f;
            slider->Transition_In = 0.25f;
            slider->Transition_Out = 0.5f;
            slider->Enable_Show_ScrollBar = true;
            // Binds the drag by method name, as a scene file would. This call is how the carousel
            // learns that a finger has taken over from the buttons.
            PersistentCall drag;
            drag.target = &slider->gameObject();
            drag.method = "ContentDrag";
            view->onDrag.push_back(drag);
            // Runs after the defaults are set and before the carousel starts, so a test can change
            // what the start-up sees.
            if (configure) configure(*slider);
        });
        w.loadScene(screen);
    }
    float x() const { return content->anchoredPosition().x; }
};

TEST_F(Carousel, TheStripStartsAtTheHighestOpenLevelOfTheLocation) {
    const struct {
        const char* screen;
        int levelUnlock;
        float x;
    } cases[] = {
        {"Levels", 1, 0},         {"Levels", 5, -1600},  {"Levels", 10, -3600}, {"Levels", 11, -3595.5f},
        {"Levels", 61, -3595.5f}, {"Level2", 15, -1600}, {"Level2", 5, 2400},   {"Level2", 20, -3600},
        {"Level2", 21, -3595.5f}, {"Level4", 33, -800},  {"Level6", 55, -1600}, {"Level6", 60, -3600},
        {"Level6", 61, -3595.5f},
    };
    // The index is LevelUnlock minus ten for each earlier location, minus one. Level4 with 33
    // gives 33 - 30 - 1 = 2, so x is -800; Level2 with 5 gives -6, so x is 2400. An index past 9
    // means a finished location and gives the fixed -3595.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " with LevelUnlock " << c.levelUnlock);
        w.setInt(keys::LevelUnlock, c.levelUnlock);
        open(c.screen);
        w.frames(1);
        EXPECT_FLOAT_EQ(x(), c.x);
    }
}

TEST_F(Carousel, OnAnyOtherScreenTheStripStaysWhereTheSceneHasIt) {
    // On Levels this value would move the strip to -1600, so staying at 0 shows that the screen's
    // name decides.
    w.setInt(keys::LevelUnlock, 5);
    open("Menu2");
    w.frames(1);
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(Carousel, StartingLaysTheStripOut) {
    open("Levels");
    w.frames(1);
    // Twelve steps for ten thumbnails: one step of 400 is added at each end.
    EXPECT_EQ(content->sizeDelta(), (Vec2{400 * 12, 250}));
    for (GameObject* t : thumbnails) EXPECT_EQ(t->getComponent<RectTransform>()->sizeDelta(), (Vec2{300, 250}));
    // n is the index of the last thumbnail, which is also the number of gaps, and ScrollSteps is 1
    // / n.
    EXPECT_FLOAT_EQ(slider->n, 9);
    EXPECT_FLOAT_EQ(slider->ScrollSteps, step);
    EXPECT_EQ(w.find("Background")->getComponent<Image>()->sprite().get(), backdrop);
}

TEST_F(Carousel, EachThumbnailHasABandAroundItsCentre) {
    open("Levels");
    w.frames(1);
    const struct {
        float p;
        int band;
    } cases[] = {{0, 0},       {0.5f * step, 0}, {0.5f * step + 1e-4f, 1}, {0.5f, 4}, {0.5f + 1e-4f, 5}, {1, 9},
                 {-0.06f, -1}, {1.01f, -1}};
    // A band reaches half a step to each side and includes its upper edge: 0.5 is 4.5 steps, the
    // border of 4 and 5, and belongs to 4. Below -0.0556 there is no band, and above 1 there is
    // none either, although half a step would reach 1.0556.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_EQ(slider->bandOf(c.p), c.band);
    }
}

TEST_F(Carousel, WithNoFingerDownTheBarClosesATenthToItsThumbnailEachFrame) {
    w.setInt(keys::LevelUnlock, 1);
    open("Levels");
    w.frames(2);
    bar->setValue(0.5f);
    w.frames(1);
    // 0.5 lies in band 4 with its centre at 0.4444, so one frame moves a tenth of -0.0556 and
    // leaves 0.4944. The distance shrinks by a factor of 0.9 per frame and is negligible after
    // 200.
    EXPECT_NEAR(bar->value(), 0.5f + (4 * step - 0.5f) * 0.1f, 1e-6);
    w.frames(200);
    EXPECT_NEAR(bar->value(), 4 * step, 1e-4);
    EXPECT_NEAR(x(), -1600, 0.5) << "the content follows the bar";

    // A finger on the screen, or the desktop setting, holds it where it is.
    touchScreen(w.engine()).touchDown();
    // 0.3 lies between centres, in the band around 0.3333, so any snapping would show as a change.
    bar->setValue(0.3f);
    w.frames(5);
    EXPECT_NEAR(bar->value(), 0.3f, 1e-6);
    touchScreen(w.engine()).touchUp();
    // Set before the next frame runs; with the finger up and the setting off the bar would start
    // to close in again.
    slider->DesktopPlatform = true;
    w.frames(5);
    EXPECT_NEAR(bar->value(), 0.3f, 1e-6);
}

TEST_F(Carousel, PreviousAndNextGlideOneThumbnailAndStopAtTheEnds) {
    w.setInt(keys::LevelUnlock, 1);
    open("Levels");
    w.frames(1);
    slider->NextButton();
    // Pressed twice with no frame between: the second press counts on from the target k, not from
    // where the bar is, so k becomes 2/9.
    slider->NextButton();
    EXPECT_TRUE(slider->ButtonClicked);
    EXPECT_FLOAT_EQ(slider->k, 2 * step);
    w.frames(300);
    EXPECT_NEAR(bar->value(), 2 * step, 1e-4);
    slider->PreviousButton();
    EXPECT_NEAR(slider->k, step, 1e-5);
    for (int i = 0; i < 3; ++i) slider->PreviousButton();
    EXPECT_FLOAT_EQ(slider->k, 0);
    // Three more presses than the nine gaps, to run into the upper end.
    for (int i = 0; i < 12; ++i) slider->NextButton();
    EXPECT_FLOAT_EQ(slider->k, 1) << "next at the last thumbnail leaves k at 1";
}

TEST_F(Carousel, TheCentredThumbnailGrowsAndComesToTheFront) {
    w.setInt(keys::LevelUnlock, 4);  // starts on the fourth thumbnail
    open("Levels");
    w.frames(2);
    const Vec3 grown = thumbnails[3]->transform().localScale();
    // Growth is gradual, so after two frames the scale is only known to be above 1; it approaches
    // Element_Scale, 1.5, over the next hundred.
    EXPECT_GT(grown.x, 1.0f);
    EXPECT_FLOAT_EQ(grown.x, grown.y);
    // Coming to the front reorders the siblings, so the test finds thumbnails through its own list
    // and not by child index.
    EXPECT_EQ(thumbnails[3]->transform().siblingIndex(), 9) << "drawn last, on top";
    w.frames(100);
    EXPECT_NEAR(thumbnails[3]->transform().localScale().x, 1.5f, 1e-3);
    for (int i : {0, 2, 4, 9})
        EXPECT_FLOAT_EQ(thumbnails[static_cast<std::size_t>(i)]->transform().localScale().x, 1) << i;
    // Moving on: the old one shrinks back by half its distance each frame.
    bar->setValue(7 * step);
    w.frames(1);
    // Transition_Out is 0.5, so one frame takes half the way from 1.5 back to 1, giving 1.25.
    EXPECT_NEAR(thumbnails[3]->transform().localScale().x, 1.25f, 1e-3);
}

TEST_F(Carousel, TheBarShowsOrHidesByTheSetting) {
    open("Levels", [](SliderMenu& s) { s.Enable_Show_ScrollBar = false; });
    w.frames(1);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    // Changed after the start on purpose: the setting is applied while running, not only once.
    slider->Enable_Show_ScrollBar = true;
    w.frames(1);
    EXPECT_TRUE(bar->gameObject().activeSelf());
}

TEST_F(Carousel, ASwipeHandsTheStripToTheFingerThenItSnapsToTheNearestThumbnail) {
    w.setInt(keys::LevelUnlock, 1);
    open("Levels");
    w.frames(1);
    // Puts the carousel under button steering first, so that there is something for the drag to
    // end.
    slider->NextButton();
    TouchDriver driver(w.engine());
    // Done means that the drag was accepted. The finger moves in the tick calls that follow.
    ASSERT_EQ(driver.drag("Scroll View", {-1500, 0}, 0.3), DriveResult::Done);
    driver.tick();
    w.frames(1);
    driver.tick();
    EXPECT_FALSE(slider->ButtonClicked) << "the first move ends the buttons' steering";
    // Ticks and frames alternate so that each finger movement is handled before the next. The
    // finger has to be up before snapping can begin, which the dragging check confirms.
    for (int i = 0; i < 30; ++i) {
        w.frames(1);
        driver.tick();
    }
    EXPECT_FALSE(driver.dragging());
    w.frames(300);
    // 1500 of 3600 is 0.4167, in the band of the fifth thumbnail (centre 4/9).
    EXPECT_NEAR(bar->value(), 4 * step, 1e-4);
    EXPECT_NEAR(x(), -1600, 0.5);
}

TEST_F(Carousel, AStripOfOneThumbnailNeverMoves) {
    open("Levels", [](SliderMenu& s) { s.LevelThumbnails.resize(1); });
    w.frames(1);
    // With one thumbnail n is 0 and 1 / n has no usable value, so the step is 0. NextButton then
    // has nowhere to go and no position falls in a band.
    EXPECT_FLOAT_EQ(slider->ScrollSteps, 0);
    bar->setValue(0.4f);
    slider->NextButton();
    w.frames(10);
    EXPECT_FLOAT_EQ(slider->k, 0);
    EXPECT_EQ(slider->bandOf(0.4f), -1);
}

}  // namespace
}  // namespace duskfall::test
