// The splash, eye-rest and home play components, and the consent screen.

#include <algorithm>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/host/consent_start.h"
#include "game/host/home_src.h"
#include "game/host/hu_yan.h"
#include "game/host/splansh2024.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::SceneBuild;
using test::TestWorld;
using ::testing::ElementsAre;

// The policy child starts inactive, so an active policy later in a test can only be the
// component's doing. The lookups go through findIncludingInactive for the same reason.
const char* kSplash = R"({"objects": [
  {"name": "Splash", "components": [{"type": "Splansh2024"}], "children": [{"name": "policy", "active": false}]}
]})";

// The sink lambda keeps `this`, so a SplashRun has to stay where it was built; the tests hold it
// as a plain local and never copy it.
struct SplashRun {
    TestWorld w;
    std::vector<std::string> muted;  // what the silenced log was given

    SplashRun() {
        // The sink goes in before the scene loads. The first showing switches the log off, and a
        // sink added after the load could miss the lines written on the way.
        w->log().addMutedSink([this](const LogLine& l) { muted.push_back(l.text); });
        w.defineSceneJson("Splash", kSplash);
        // A second scene gives the tests somewhere to go, so that Splash can be left and loaded
        // again in the same world.
        w.defineScene("Elsewhere", [](SceneBuild& s) { s.make("Root"); });
        w.loadScene("Splash");
    }
    GameObject* policy() { return w->findIncludingInactive("Splash/policy"); }
};

TEST(Splash, TheFirstShowingSilencesTheLogAndShowsThePolicyAfterThreeSeconds) {
    SplashRun run;
    run.w.frames(1);
    EXPECT_FALSE(run.w->log().enabled());
    EXPECT_TRUE(Splansh2024::isNoFirst(run.w.engine()));
    // The two waits bracket the delay: 2.9 seconds plus the frame already run stays under three,
    // and 0.2 more carries it past.
    run.w.seconds(2.9);
    EXPECT_FALSE(run.policy()->activeSelf());
    run.w.seconds(0.2);
    EXPECT_TRUE(run.policy()->activeSelf());
    // Nothing reaches the log any more; the lines are there for an inspector.
    EXPECT_TRUE(run.w.logLines().empty());
    // ElementsAre checks order and completeness, so any further line sent to the muted sink during
    // the first showing fails here.
    EXPECT_THAT(run.muted, ElementsAre("!isNoFirst", "policyShow"));
    run.w->log().info("later");
    EXPECT_TRUE(run.w.logLines().empty());
}

TEST(Splash, LaterShowingsHideTheSplashAndNeverShowThePolicy) {
    SplashRun run;
    // Four seconds take the first showing past its delay, so its one "policyShow" is already
    // recorded before the scene is left.
    run.w.seconds(4);
    run.w.loadScene("Elsewhere");
    // Loading Splash again builds new objects from the JSON, with the policy inactive once more.
    // What marks the showing as a later one is therefore held outside the scene.
    run.w.loadScene("Splash");
    run.w.frames(1);
    EXPECT_FALSE(run.w->findIncludingInactive("Splash")->activeSelf());
    run.w.seconds(10);
    EXPECT_FALSE(run.policy()->activeSelf());
    // The single entry dates from the first showing. A count of 2 would mean that the second had
    // run the delay as well.
    EXPECT_EQ(std::count(run.muted.begin(), run.muted.end(), "policyShow"), 1);
}

TEST(Splash, ThePolicyWaitsForScaledTime) {
    SplashRun run;
    // The scale drops to zero after the scene has loaded but before a frame is run. w.seconds
    // keeps running frames at scale zero, so ten seconds pass without advancing the delay.
    run.w->time().setTimeScale(0);
    run.w.seconds(10);
    EXPECT_FALSE(run.policy()->activeSelf());
    run.w->time().setTimeScale(1);
    run.w.seconds(3.1);
    EXPECT_TRUE(run.policy()->activeSelf());
}

TEST(EyeRest, PausesAndGivesTheTimeScaleBackSanely) {
    // Each step: the operation (or "=x": something else sets the time scale to x), and
    // the time scale after it.
    struct Step {
        const char* op;
        double scale;
    };
    struct Case {
        const char* what;
        double start;
        std::vector<Step> steps;
    };
    // In "a resume puts back once", the pause saves 1 and sets 0, the first resume restores 1, and
    // something else then sets 0.5. The second resume has nothing saved and must leave 0.5 alone
    // instead of writing 1 again. In "a pause while paused", the second pause must not save the 0
    // it finds, or the game could not be resumed.
    const Case cases[] = {
        {"eye rest and back", 1, {{"开启护眼", 0}, {"游戏继续", 1}}},
        {"pause in bullet time", 0.35, {{"游戏暂停", 0}, {"BackTimeScale", 0.35}}},
        {"a pause while paused keeps the first scale", 1, {{"游戏暂停", 0}, {"开启护眼", 0}, {"游戏继续", 1}}},
        {"a resume before any pause leaves the scale", 0.35, {{"游戏继续", 0.35}, {"BackTimeScale", 0.35}}},
        {"a resume puts back once", 1, {{"游戏暂停", 0}, {"游戏继续", 1}, {"=0.5", 0.5}, {"游戏继续", 0.5}}},
        {"paused by someone else", 0, {{"开启护眼", 0}, {"游戏继续", 0}}},
        {"pause, resume, pause again",
         0.5,
         {{"游戏暂停", 0}, {"游戏继续", 0.5}, {"=1", 1}, {"游戏暂停", 0}, {"游戏继续", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        GameObject* root = w.make("EyeRest");
        GameObject* panel = w.make("Panel", root);
        // The panel is hidden by hand first, so finding it active at the end proves that the
        // component showed it.
        panel->setActive(false);
        HuYan* eyes = w.add<HuYan>(root);
        w->time().setTimeScale(c.start);
        for (const Step& s : c.steps) {
            // The number starts after the equals sign: "=0.5" gives 0.5.
            if (s.op[0] == '=') w->time().setTimeScale(std::stod(s.op + 1));
            else ASSERT_TRUE(w->callMethod(*eyes, s.op));
            EXPECT_NEAR(w->time().timeScale(), s.scale, 1e-6) << "after " << s.op;  // saved as a float
        }
        // A resume does not take the panel down: the first case ends with 游戏继续 and the panel is
        // still expected to be active. An eye rest begun while already paused shows it too,
        // although the saved scale stays as it was.
        const bool eyeRest =
            std::any_of(c.steps.begin(), c.steps.end(), [](const Step& s) { return std::string(s.op) == "开启护眼"; });
        EXPECT_EQ(panel->activeSelf(), eyeRest) << "only the eye rest shows the panel";
    }
}

TEST(EyeRest, TheSavedScaleIsProcessWide) {
    TestWorld w;
    HuYan* level = w.add<HuYan>(w.make("LevelEyes"));
    HuYan* menu = w.add<HuYan>(w.make("MenuEyes"));
    w->time().setTimeScale(0.35f);
    // One component pauses and the other resumes. The resume can only find 0.35 if both use the
    // same saved value.
    level->游戏暂停();
    menu->游戏继续();
    EXPECT_FLOAT_EQ(static_cast<float>(w->time().timeScale()), 0.35f);
    TestWorld other;
    // The value belongs to the engine and not to a C++ static: a second world in the same test
    // process starts with nothing waiting.
    EXPECT_FALSE(HuYan::saved(other.engine()).waiting);
}

TEST(HomePlay, OpensTheSceneNamedAfterTheNextLevel) {
    const struct {
        int level;
        const char* scene;
    } cases[] = {{0, "1"}, {2, "3"}, {59, "60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        TestWorld w;
        // Only the expected name is defined, so a scene name that is off by one has nothing to
        // open.
        w.defineScene(c.scene, [](SceneBuild& s) { s.make("Root"); });
        homeSrc* play = w.add<homeSrc>(w.make("Play"));
        w.setInt(keys::Level, c.level);
        play->开始游戏();
        w.frames(1);
        EXPECT_EQ(w->scenes().activeSceneName(), c.scene);
    }
    // The last level: the next number, not a wrapped one (no such scene: one error line).
    TestWorld w;
    // The stored level is the largest 32-bit value, so adding one has to happen in a wider type. A
    // 32-bit sum could not hold 2147483648, the name looked for in the log.
    w.setInt(keys::Level, std::numeric_limits<std::int32_t>::max());
    w.add<homeSrc>(w.make("Play"))->开始游戏();
    w.frames(1);
    EXPECT_TRUE(w.logged("\"2147483648\""));
}

struct Consent : ::testing::Test {
    TestWorld w;
    void open(int index) {
        // The index is spliced into the JSON before the scene is defined, so the component has it
        // from the load on: open(1) yields {"m_index": 1}. The tests use 0 for the screen that
        // moves on by itself and 1 for one that does not.
        w.defineSceneJson(
            "Consent",
            R"({"objects": [{"name": "Consent", "components": [{"type": "ConsentStart", "fields": {"m_index": )" +
                std::to_string(index) + "}}]}]}");
        w.defineScene("Policy", [](SceneBuild& s) { s.make("PolicyText"); });
        // The trailing 2 is the build index. Agree loads by index and not by name, so Title is
        // reached only because it is registered there.
        w.defineScene(
            "Title", [](SceneBuild& s) { s.make("TitleRoot"); }, 2);
        w.loadScene("Consent");
    }
    std::string scene() { return w->scenes().activeSceneName(); }
    ConsentStart* consent() { return w->findFirst<ConsentStart>(true); }
};

TEST_F(Consent, TheConsentScreenOpensThePolicyAfterTwoSeconds) {
    open(0);
    w.seconds(1.9);
    EXPECT_EQ(scene(), "Consent");
    w.seconds(0.2);
    EXPECT_EQ(scene(), "Policy");
}

TEST_F(Consent, OtherScreensNeverOpenThePolicyByThemselves) {
    open(1);
    w.seconds(30);
    EXPECT_EQ(scene(), "Consent");
    // The index governs the timed opening alone; a direct call still opens the policy.
    consent()->OpenPolicy();
    w.frames(1);
    EXPECT_EQ(scene(), "Policy");
}

TEST_F(Consent, AgreeingSilencesTheLogAndGoesOnToBuildIndexTwo) {
    open(1);
    std::vector<std::string> muted;
    w->log().addMutedSink([&](const LogLine& l) { muted.push_back(l.text); });
    // Refusing must leave the scene alone. A frame is run before the check because scene changes
    // are looked for after a frame throughout these tests.
    consent()->Refuse();
    w.frames(1);
    EXPECT_EQ(scene(), "Consent");
    ASSERT_TRUE(w->callMethod(*consent(), "Agree"));
    // The line reaches the normal log, so it is written before the log is switched off. Were the
    // order reversed, it would land in `muted` and the exact match at the end would fail too.
    EXPECT_TRUE(w.logged("Agree: loading scene 2"));
    EXPECT_FALSE(w->log().enabled());
    w.frames(1);
    EXPECT_EQ(scene(), "Title");
    EXPECT_EQ(w->scenes().activeSceneBuildIndex(), 2);
    w->log().info("anything");
    EXPECT_THAT(muted, ElementsAre("anything"));
}

TEST_F(Consent, ThePolicyWaitsWhileTheGameIsPaused) {
    open(0);
    w->time().setTimeScale(0);
    w.seconds(10);
    EXPECT_EQ(scene(), "Consent");
}

}  // namespace
}  // namespace duskfall
