// The publisher's screens as shipped in content/: every button does something, the
// incentive canvas has every part its component finds by name, and the screens lead
// where the build list says.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/host/ad_more.h"
#include "game/host/hu_yan.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;

// The screens with buttons (the consent screen has none: it only waits).
const char* const kScreens[] = {"Splash", "Policy", "Home", "Title"};

struct ShippedPublisher : ::testing::Test {
    TestWorld w;
    ShippedPublisher() { w.useContent(std::filesystem::path(DUSKFALL_SOURCE_DIR) / "content"); }
    void open(const std::string& scene) {
        w.loadScene(scene);
        w.frames(1);
    }
    bool click(const std::string& path) {
        GameObject* o = w->findIncludingInactive(path);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->click();
    }
};

TEST_F(ShippedPublisher, EveryButtonIsBoundOrListenedTo) {
    for (const char* scene : kScreens) {
        SCOPED_TRACE(scene);
        // A world each: the splash silences the log for good.
        TestWorld fresh;
        fresh.useContent(std::filesystem::path(DUSKFALL_SOURCE_DIR) / "content");
        fresh.loadScene(scene);
        fresh.frames(1);
        EXPECT_EQ(fresh.errorCount(), 0u);
        int buttons = 0;
        for (Button* b : fresh->findAll<Button>(true)) {
            SCOPED_TRACE(b->gameObject().transform().path());
            ++buttons;
            for (const PersistentCall& call : b->onClick()) {
                ASSERT_TRUE(call.target) << "the target exists";
                bool found = false;
                for (const auto& c : call.target->components())
                    if (c->classInfo().method(call.method)) found = true;
                EXPECT_TRUE(found) << call.method;
            }
            // The e-mail line's button is switched off on purpose; every other one acts.
            if (b->enabled()) {
                EXPECT_GT(b->onClick().size() + b->listenerCount(), 0u);
            }
        }
        EXPECT_GT(buttons, 0);
    }
}

TEST_F(ShippedPublisher, TheIncentiveCanvasIsCompleteAndKeptForTheProcess) {
    open("Home");
    EXPECT_EQ(w.errorCount(), 0u);
    AdMore* canvas = w->findFirst<AdMore>(true);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->gameObject().scene(), &w->keptScene());
    EXPECT_TRUE(w->isInvoking(*canvas, "addTiLi"));
    EXPECT_EQ(w.getInt("TiLi"), 10);
    // Today's claim, through the shipped buttons.
    ASSERT_TRUE(click("AdMore/签到/主签到/Day1/guang"));
    ASSERT_TRUE(click("AdMore/签到/领取/双倍领取"));
    EXPECT_EQ(w.getInt("Coin"), 10);
    ASSERT_TRUE(click("AdMore/签到/签到成功/OK"));
    EXPECT_FALSE(w->findIncludingInactive("AdMore/签到")->activeSelf());
    // Back home from the stamina panel: the new scene's canvas gives way to the kept one.
    ASSERT_TRUE(click("AdMore/主页/OpenStamina"));
    ASSERT_TRUE(click("AdMore/体力/Panel/Top/返回首页"));
    w.frames(2);
    EXPECT_EQ(w->scenes().activeSceneName(), "Home");
    EXPECT_EQ(w->findAll<AdMore>(true).size(), 1u);
    EXPECT_EQ(w->findFirst<AdMore>(true), canvas);
}

TEST_F(ShippedPublisher, TheEyeRestPanelPausesHomeAndResumes) {
    open("Home");
    ASSERT_TRUE(click("EyeRest/EyeRestButton"));
    EXPECT_TRUE(w->findIncludingInactive("EyeRest/Rest")->activeSelf());
    EXPECT_EQ(w->time().timeScale(), 0);
    ASSERT_TRUE(click("EyeRest/Rest/Continue"));
    EXPECT_FALSE(w->findIncludingInactive("EyeRest/Rest")->activeSelf());
    EXPECT_EQ(w->time().timeScale(), 1);
}

TEST_F(ShippedPublisher, TheScreensLeadWhereTheBuildListSays) {
    struct Case {
        const char* scene;
        double wait;          // seconds before the click
        const char* button;   // "" for none
        const char* arrives;  // the scene active afterwards
    } cases[] = {
        {"Splash", 3.1, "Splash/policy/Agree", "Title"},  {"Splash", 3.1, "Splash/policy/Read", "Policy"},
        {"Splash", 10, "Splash/policy/Refuse", "Splash"}, {"Consent", 2.1, "", "Policy"},
        {"Policy", 0, "Canvas/Agree", "Title"},           {"Home", 0, "Canvas/PlayButton", "Title"},
        {"Title", 0, "Canvas/HomeButton", "Home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        TestWorld fresh;
        fresh.useContent(std::filesystem::path(DUSKFALL_SOURCE_DIR) / "content");
        fresh.loadScene(c.scene);
        fresh.seconds(c.wait);
        if (*c.button) {
            GameObject* o = fresh->findIncludingInactive(c.button);
            ASSERT_TRUE(o);
            ASSERT_TRUE(o->getComponent<Button>()->click());
        }
        fresh.frames(2);
        EXPECT_EQ(fresh->scenes().activeSceneName(), c.arrives);
    }
    EXPECT_EQ(w->scenes().content()->sceneAt(2), "Title") << "agreeing goes on to build index 2";
}

}  // namespace
}  // namespace duskfall
