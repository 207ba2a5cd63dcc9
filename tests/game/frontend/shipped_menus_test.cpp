// The shipped title and menu scenes, loaded from content/ in process: what a new
// player sees, the lock covers and the carousel of each level screen, the free-mode
// panels, the one music object and its tracks, and every button bound to an operation
// its target has.

#include <filesystem>
#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/frontend/menu.h"
#include "game/frontend/music.h"
#include "platform/media/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

// Drives the real menu scenes through a headless world and checks what their components do to
// objects and to the key store. A test first writes the keys a scene reads, then loads it and runs
// one frame so its components start, and then reads the object tree, the store or the music
// source. Store and music live longer than a scene, which lets one test walk through several
// screens. Button and menu calls that change scene need a few more frames before the new scene is
// active.
const char* const kMenuScenes[] = {"Title",  "Menuselect", "Menu",   "Menu2",  "Menu3",  "Menu4",   "Levels",
                                   "Level2", "Level3",     "Level4", "Level5", "Level6", "Weapons", "Weapons2"};
// Indexed by the value of the Map key, so the order matters: Map 2 has to be Level3.
const char* const kLevelScreens[] = {"Levels", "Level2", "Level3", "Level4", "Level5", "Level6"};

class ShippedMenus : public ::testing::Test {
protected:
    // Built anew for each test, so a test begins with an empty store; within a test the store
    // carries over from scene to scene.
    TestWorld w;

    // Has to precede the first load. The path is fixed at build time, so the working directory of
    // the test run does not matter.
    ShippedMenus() { w.useContent(std::filesystem::path(DUSKFALL_SOURCE_DIR) / "content"); }
    /// Loads a scene and lets its components start.
    void open(const std::string& scene) {
        w.loadScene(scene);
        w.frames(1);
    }
    GameObject* lock(int k) {
        // k counts from 0 while the scene names count from 1: lock(9) is Level10/Lock. A hidden
        // cover is inactive, so the lookup has to include inactive objects.
        return w->findIncludingInactive("Canvas/Scroll View/Content/Level" + std::to_string(k + 1) + "/Lock");
    }
    /// The level screen of `map` opened on a store past its first run.
    void openLevelScreen(int map, int levelUnlock) {
        // The keys go in before the load because the screen reads them while it starts.
        w.setInt(keys::FirstRun, 1);
        w.setInt(keys::Map, map);
        w.setInt(keys::LevelUnlock, levelUnlock);
        open(kLevelScreens[map]);
    }
    // Looked up afresh on each call, since every scene has its own Canvas; a reference kept over a
    // scene change would dangle.
    Menu& menu() { return *w.find("Canvas")->getComponent<Menu>(); }
    int musicObjects() {
        int n = 0;
        w->forEachObject([&](GameObject& o) { n += o.name() == "music"; }, true);
        return n;
    }
};

TEST_F(ShippedMenus, ANewPlayerSeesTheFirstLocationHintAndOnlyLevelOneOpen) {
    open("Menuselect");
    open("Menu");
    auto* hint = w.find("Canvas/HouseButton/Hint")->getComponent<Animation>();
    EXPECT_TRUE(hint->enabled());
    EXPECT_TRUE(w.find("Canvas/UnlockHint")->activeSelf());
    menu().House();
    // House only requests the level screen; the frames let the change take place before the scene
    // name and covers are read.
    w.frames(3);
    ASSERT_EQ(w->scenes().activeSceneName(), "Levels");
    for (int k = 0; k < 10; ++k) EXPECT_EQ(lock(k)->activeSelf(), k != 0) << "level " << k + 1;
}

TEST_F(ShippedMenus, AStoredLevelUnlockOf999Reads61AfterOneMenuStart) {
    w.setInt(keys::FirstRun, 1);
    // 61 is six locations of ten levels plus one, the value that means the last level is finished
    // too; anything above is cut to it.
    w.setInt(keys::LevelUnlock, 999);
    open("Menuselect");
    EXPECT_EQ(w.getInt(keys::LevelUnlock), 61);
    open("Menu");
    EXPECT_FALSE(w->findIncludingInactive("Canvas/UnlockHint")->activeSelf()) << "all sixty levels are open";
    EXPECT_FALSE(w.find("Canvas/HouseButton/Hint")->getComponent<Animation>()->enabled());
}

TEST_F(ShippedMenus, EachLevelScreensLockCoversFollowLevelUnlock) {
    const struct {
        int map;
        int levelUnlock;
        int open;  // covers 0 .. open-1 hidden
    } cases[] = {{0, 1, 1},  {0, 4, 4},  {0, 10, 10}, {1, 1, 1},   {1, 13, 3}, {1, 20, 10},
                 {2, 25, 5}, {3, 39, 9}, {4, 45, 5},  {5, 61, 10}, {5, 12, 1}};
    // The open count is LevelUnlock minus ten for each earlier location, held between 1 and 10.
    // Level4 with 39 gives 39 - 30 = 9; Level6 with 61 gives 11, cut to 10; Level6 with 12 gives
    // -38, raised to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << kLevelScreens[c.map] << " with LevelUnlock " << c.levelUnlock);
        openLevelScreen(c.map, c.levelUnlock);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(lock(k)->activeSelf(), k >= c.open) << "cover " << k;
    }
}

TEST_F(ShippedMenus, EachCarouselStartsAtTheHighestOpenLevelOfItsLocation) {
    const struct {
        int map;
        int levelUnlock;
        float x;
    } cases[] = {{0, 1, 0},  {0, 7, -2400},  {0, 11, -3595.5f}, {1, 15, -1600},
                 {2, 21, 0}, {3, 40, -3600}, {4, 12, 11600},    {5, 61, -3595.5f}};
    // The strip moves 400 left per level: Level2 with 15 is its fifth level, so 4 * -400 = -1600.
    // There is no lower limit: Level5 with 12 is 29 steps before its first level, hence 11600. A
    // finished location stops at -3595.5, just short of the tenth thumbnail at -3600.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << kLevelScreens[c.map] << " with LevelUnlock " << c.levelUnlock);
        openLevelScreen(c.map, c.levelUnlock);
        const auto* content = w.find("Canvas/Scroll View/Content")->getComponent<RectTransform>();
        EXPECT_FLOAT_EQ(content->anchoredPosition().x, c.x);
        EXPECT_FLOAT_EQ(content->sizeDelta().x, 4800) << "ten thumbnails of 400 and a margin of one each side";
    }
}

TEST_F(ShippedMenus, EveryFreeModeSlotAsksForConfirmationWithItsLocation) {
    const char* captions[] = {"HOUSE FREE MODE\nPLAY?",       "OFFICE FREE MODE\nPLAY?",
                              "SUPERMARKET FREE MODE\nPLAY?", "PIZZA HOUSE FREE MODE\nPLAY?",
                              "MUSEUM FREE MODE\nPLAY?",      "ALIEN CITY INVASION FREE MODE\nPLAY?"};
    for (int map = 0; map < 6; ++map) {
        SCOPED_TRACE(kLevelScreens[map]);
        w.setInt(keys::Map, map);
        open(kLevelScreens[map]);
        ASSERT_TRUE(w.find("Canvas/Scroll View/Content/Level10")->getComponent<Button>()->click());
        // The free-mode slot is the location's tenth level in the overall numbering, so map 2
        // stores level 30.
        EXPECT_EQ(w.getInt(keys::Level), 10 * (map + 1));
        EXPECT_EQ(w.getInt(keys::FREEMODE), 1);
        GameObject* panel = w.find("Canvas/FreeModePanel");
        ASSERT_NE(panel, nullptr) << "the panel shows";
        EXPECT_EQ(w.find("Canvas/FreeModePanel/Caption")->getComponent<Text>()->text(), captions[map]);
        // Long enough for a requested scene change to happen, as in the first test, so an
        // unchanged scene name means none was requested.
        w.frames(3);
        EXPECT_EQ(w->scenes().activeSceneName(), kLevelScreens[map]) << "nothing opens before the play button";
    }
}

TEST_F(ShippedMenus, OneMusicObjectPlaysThroughEveryScreenAndFollowsTheHorrorScreen) {
    open("Title");
    EXPECT_EQ(w.getInt(keys::musicenable), 0);
    open("Menuselect");
    // The pointer is kept for the whole test; comparing it later proves that the same object
    // survived and was not replaced by an equal one.
    GameObject* music = Music::adopted(w.engine());
    ASSERT_NE(music, nullptr);
    auto* source = music->getComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->name, "menuMusic");
    // Menuselect comes up a second time on purpose: the scene where the music first appears must
    // not leave a second object behind.
    for (const char* scene : {"Menu", "Levels", "Loading", "Menuselect", "Menu2", "Menu3"}) {
        SCOPED_TRACE(scene);
        open(scene);
        EXPECT_EQ(musicObjects(), 1);
        EXPECT_EQ(Music::adopted(w.engine()), music);
    }
    open("Menuselect");
    menu().aMenuHorror();
    // Checked before any frame runs: the clip changes in the call itself, not when Menu4 starts.
    EXPECT_EQ(source->clip()->name, "horrorMusic");
    w.frames(3);
    ASSERT_EQ(w->scenes().activeSceneName(), "Menu4");
    EXPECT_EQ(musicObjects(), 1);
    menu().BackMain();
    EXPECT_EQ(source->clip()->name, "menuMusic");
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(ShippedMenus, TheMusicFlagIsClearedAtEveryAppStart) {
    w.setInt(keys::musicenable, 1);  // left by an earlier launch
    // Title has to write the 0 before Menuselect opens; the later checks show the flag raised
    // again along with a live music object.
    open("Title");
    EXPECT_EQ(w.getInt(keys::musicenable), 0);
    open("Menuselect");
    EXPECT_EQ(w.getInt(keys::musicenable), 1);
    EXPECT_NE(Music::adopted(w.engine()), nullptr);
}

TEST_F(ShippedMenus, EveryButtonIsBoundToAnOperationItsTargetHas) {
    for (const char* scene : kMenuScenes) {
        SCOPED_TRACE(scene);
        open(scene);
        int calls = 0;
        // Includes inactive buttons, so those in closed panels are checked as well.
        for (Button* b : w->findAll<Button>(true))
            for (const PersistentCall& call : b->onClick()) {
                SCOPED_TRACE(b->gameObject().transform().path() + " -> " + call.method);
                ASSERT_TRUE(call.target) << "the target exists";
                bool found = false;
                // A binding without a component name may be met by any component on the target;
                // with a name, only a component of that class counts.
                for (const auto& c : call.target->components())
                    if ((call.component.empty() || c->className() == call.component) &&
                        c->classInfo().method(call.method))
                        found = true;
                EXPECT_TRUE(found);
                ++calls;
            }
        // Without this a scene whose bindings failed to load would pass, the loops having nothing
        // to check.
        EXPECT_GT(calls, 0);
    }
}

}  // namespace
}  // namespace duskfall::test
