// The title screen: the ad start-up kept once per process, its display settings and
// per-launch keys, the play step with its wait screen, the focus it records, and the
// title's buttons.

#include "game/frontend/adsinit.h"

#include "game/common/store_keys.h"
#include "game/frontend/buttoninit.h"
#include "platform/display/display.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;

// Plays through the title screen built from a handful of objects: the start-up object that
// outlives its scene, and the play button that relies on it. Creating the start-up sets the
// display, its first frame clears the per-launch keys and finds the input objects, and play then
// raises a counter, shows the wait screen and opens the next scene after a delay. Tests therefore
// separate what happens at the load from what needs a frame. Reloading the title builds new scene
// objects beside the kept start-up, whose references into the old scene are then unset.
class TitleTest : public FrontendTest {
protected:
    // Set again on each load of the title, so it points at the current scene's screen; it stays
    // null when the title is defined without one.
    GameObject* waitScreen = nullptr;

    /// The title scene: the input objects, the wait-screen holder with its (hidden)
    /// screen, "init" with the start-up and the play button.
    void defineTitle(bool withWaitScreen = true) {
        // The builder runs on every load of Title, not just the first, so withWaitScreen is
        // captured by value.
        w.defineScene("Title", [withWaitScreen, this](SceneBuild& s) {
            s.add<TouchInputGate>(s.make(touch_names::gamepadManager));
            s.add<TouchInputGate>(s.make(touch_names::eventSystem));
            if (withWaitScreen) {
                GameObject* holder = s.make("waitobjmodes");
                waitScreen = s.make("WaitScreen", holder);
                // Only the child is hidden. The holder stays active and is what the start-up
                // refers to, while play switches the child on.
                waitScreen->setActive(false);
            }
            s.add<adsinit>(s.make("init"));
            s.add<buttoninit>(s.make("PlayButton"));
        });
    }
    // Goes through the kept object and not through a name in the scene, so it works after scene
    // changes too. The title must have been loaded once before.
    adsinit* startUp() { return adsinit::initobj(w.engine())->getComponent<adsinit>(); }
    // The button belongs to the scene, so fetch it again after each load.
    buttoninit* playButton() { return w.find("PlayButton")->getComponent<buttoninit>(); }
};

TEST_F(TitleTest, TheFirstStartUpIsKeptAndLaterCopiesRemoveThemselves) {
    defineTitle();
    w.loadScene("Title");
    // No frame has run yet: the start-up registers itself on creation.
    GameObject* kept = adsinit::initobj(w.engine());
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->scene()->kept);
    w.loadScene("Menuselect");
    w.loadScene("Title");
    // The second title brought its own copy; the frame lets its removal finish before the count.
    w.frames(1);
    int copies = 0;
    w->forEachObject([&](GameObject& o) { copies += o.getComponent<adsinit>() != nullptr; });
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(adsinit::initobj(w.engine()), kept);
}

TEST_F(TitleTest, CreationSetsTheDisplayForTheWholeRun) {
    std::vector<std::string> changes;
    // Registered before the load, as the settings change during it. No frame runs in this test,
    // which pins them to creation, and the list fixes their order as well.
    Display::of(w.engine()).addObserver([&](const DisplayChange& c) {
        changes.push_back(std::string(c.setting) + "=" + std::to_string(c.value));
    });
    defineTitle();
    w.loadScene("Title");
    const Display& d = Display::of(w.engine());
    EXPECT_EQ(d.targetFrameRate(), 1000);
    EXPECT_EQ(d.vSyncCount(), 1);
    EXPECT_EQ(d.sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_THAT(changes, ElementsAre("targetFrameRate=1000", "vSyncCount=1", "sleepTimeout=-1"));
}

TEST_F(TitleTest, StartingClearsThePerLaunchKeysAndKeepsTheInputObjects) {
    for (const char* key : {"banner", "Playlevel2", "musicenable"}) w.setInt(key, 1);
    defineTitle();
    w.loadScene("Title");
    // Drops the writes made by the setup and the load, so the exact list below holds only what the
    // first frame wrote, in order.
    writes.clear();
    w.frames(1);
    EXPECT_THAT(writes.all(), ElementsAre(std::pair{std::string("banner"), 0}, std::pair{std::string("Playlevel2"), 0},
                                          std::pair{std::string("musicenable"), 0}));
    EXPECT_EQ(startUp()->gamepadevent.get(), w.find(touch_names::gamepadManager));
    EXPECT_EQ(startUp()->eventsystem.get(), w.find(touch_names::eventSystem));
}

TEST_F(TitleTest, PlayShowsTheWaitScreenBlocksInputAndOpensTheModeSelectionTwoSecondsLater) {
    defineTitle();
    w.loadScene("Title");
    w.frames(1);
    w.setInt(keys::playsub, 4);
    playButton()->playbutton();
    EXPECT_EQ(w.getInt(keys::playsub), 5);
    EXPECT_TRUE(waitScreen->activeSelf());
    EXPECT_TRUE(inputBlocked());
    // 1.9 and then 2.1 seconds in total bracket the two second delay from both sides.
    w.seconds(1.9);
    EXPECT_EQ(scene(), "Title");
    w.seconds(0.2);
    EXPECT_EQ(scene(), "Menuselect");
}

TEST_F(TitleTest, WithoutAWaitScreenPlayStillOpensTheModeSelectionWithInputOn) {
    defineTitle(false);
    w.loadScene("Title");
    w.frames(1);
    playButton()->playbutton();
    // Input is blocked only together with a wait screen; the delay before the scene change is the
    // same without one.
    EXPECT_FALSE(inputBlocked());
    w.seconds(2.1);
    EXPECT_EQ(scene(), "Menuselect");
}

TEST_F(TitleTest, TheKeptStartUpLooksForTheWaitScreenOnlyWhileItsReferenceIsUnset) {
    defineTitle();
    w.loadScene("Title");
    w.frames(1);
    playButton()->playbutton();
    GameObject* firstHolder = startUp()->waitobj.get();
    ASSERT_NE(firstHolder, nullptr);
    w.seconds(2.1);
    // Back on the title: the old holder went with its scene, so the next play finds
    // the new one.
    w.loadScene("Title");
    w.frames(1);
    // The new holder already exists here, yet the reference is still empty after a frame: the
    // start-up does not search again until play is pressed.
    EXPECT_FALSE(startUp()->waitobj);
    playButton()->playbutton();
    EXPECT_EQ(startUp()->waitobj.get(), w.find("waitobjmodes"));
    EXPECT_TRUE(waitScreen->activeSelf());
}

TEST_F(TitleTest, FocusIsRecordedInTheStoreAndTheLog) {
    defineTitle();
    w.loadScene("Title");
    const struct {
        bool focused;
        int stored;
        const char* line;
    } cases[] = {{false, 0, "setfocus0"}, {true, 1, "setfocus1"}, {false, 0, "setfocus0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::size_t before = w.logLines().size();
        w->setApplicationFocus(c.focused);
        EXPECT_EQ(w.getInt(keys::focus), c.stored);
        // Exactly one line per change, so a second start-up also reporting focus would fail here.
        ASSERT_EQ(w.logLines().size(), before + 1);
        EXPECT_NE(w.logLines().back().find(c.line), std::string::npos);
    }
    // The kept start-up records it in every later scene.
    w.loadScene("Menu");
    w->setApplicationFocus(false);
    EXPECT_EQ(w.getInt(keys::focus), 0);
}

TEST_F(TitleTest, TheTitleButtonsWithoutTheirObjects) {
    buttoninit* lonely = made<buttoninit>("Play");
    EXPECT_FALSE(lonely->initscript);
    // Returns before touching the store, so the counter stays 0.
    lonely->playbutton();  // no start-up: nothing happens
    EXPECT_EQ(w.getInt(keys::playsub), 0);
    GameObject* notice = w.make("Notice");
    // closeinternet needs only this reference, so it works without a start-up.
    lonely->closeobj = notice;
    lonely->closeinternet();
    EXPECT_FALSE(notice->activeSelf());
}

}  // namespace
}  // namespace duskfall::test
