// The host bridge components: ADSS and its reward callback, ShowAD's buttons,
// GameName and the host-released scene events, against a scripted host.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/host/adss.h"
#include "game/host/game_name.h"
#include "game/host/orbix_event_by_and.h"
#include "game/host/orbix_event_by_and_mgr.h"
#include "game/host/show_ad.h"
#include "platform/host/scripted_host.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A publisher screen as a scene file lays it out.
const char* kScreen = R"({"objects": [
  {"name": "Events", "components": [{"type": "Recorder"}]},
  {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Duskfall"}}, {"type": "GameName"}]},
  {"name": "Trigger1", "components": [{"type": "OrbixEventByAnd", "fields": {"ue": [
      {"target": "Events", "method": "Say", "argument": "one"}]}}]},
  {"name": "Trigger2", "components": [{"type": "OrbixEventByAnd", "fields": {"ue": [
      {"target": "Events", "method": "Say", "argument": "two"},
      {"target": "Events", "method": "Ping"}]}}]},
  {"name": "Trigger3", "active": false, "components": [{"type": "OrbixEventByAnd", "fields": {"ue": [
      {"target": "Events", "method": "Say", "argument": "three"}]}}]},
  {"name": "RewardButton", "components": [{"type": "ShowAD"}]},
  {"name": "AdPanel", "active": false, "components": [{"type": "ShowAD", "fields": {"isEnableShow": true}}]}
]})";

/// A world with a scripted host and the screen loaded.
struct Screen {
    TestWorld w;
    // Not owned: the engine takes the host over in open(), so the pointer is usable only after
    // open() and while the world lives.
    ScriptedHost* host = nullptr;
    // Answers that did not reach a receiver, each as "object.method fate", in the order they were
    // dropped.
    std::vector<std::string> dropped;

    /// Installs a scripted host, then loads the screen.
    void open(const std::string& script) {
        auto made = ScriptedHost::fromText(script);
        // Taken before the move below, which leaves `made` empty.
        host = made.get();
        Host::install(w.engine(), std::move(made))
            .addAnswerObserver([this](const HostAnswer& a, AnswerFate f, const std::string&) {
                // The observer holds a pointer to this Screen, so the Screen must stay where it is
                // once open() has run.
                if (f != AnswerFate::Delivered) dropped.push_back(a.object + "." + a.method + " " + answerFateName(f));
            });
        // The host is already in place here, because the components call it as soon as the loaded
        // scene enables them.
        w.defineSceneJson("Screen", kScreen);
        w.loadScene("Screen");
    }
    std::vector<std::string> callNames() const {
        std::vector<std::string> out;
        for (const HostCall& c : host->calls()) out.push_back(c.method);
        return out;
    }
    // Also finds inactive objects, which is needed for Trigger3 and AdPanel and for a title that
    // was hidden.
    GameObject* object(const char* name) { return w->findIncludingInactive(name); }
    std::string title() { return object("Title")->getComponent<Text>()->text(); }
};

// Lets fixture tests use the screen's members directly. The tests without it make their own
// Screen, which allows a new one for each row of a table.
struct Bridge : ::testing::Test, Screen {};

TEST_F(Bridge, EnablingTheScreenAsksTheHost) {
    open("");
    // The first trigger made the manager, whose own enabling asked once; then every
    // trigger asked again: "SetOrbixEvent" twice for the first.
    EXPECT_THAT(callNames(), ElementsAre("SetGameName", "SetOrbixEvent", "SetOrbixEvent", "SetOrbixEvent"));
    // The arguments tell the host where to send its answer: the object, the method to call on it,
    // and a default value.
    EXPECT_THAT(host->calls()[0].args, ElementsAre("Title", "setEmail", "-1"));
    EXPECT_THAT(host->calls()[1].args, ElementsAre("OrbixEventByAndMgr", "orbixSetOrbixEvent", "-1"));
    GameObject* manager = w.find("OrbixEventByAndMgr");
    ASSERT_TRUE(manager);
    // Being in the kept scene is what lets the manager outlive the screen that caused it to be
    // made.
    EXPECT_EQ(manager->scene(), &w->keptScene());
    EXPECT_TRUE(manager->getComponent<OrbixEventByAndMgr>()->FirstEnable);
    const std::vector<std::string> lines = w.logLines();
    // One refresh by the manager itself and one for each of the two active triggers; the inactive
    // Trigger3 has not asked yet.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "OrbixEventByAndMgr刷新"), 3);
    // Each enabling asks again.
    object("AdPanel")->setActive(true);
    object("Title")->setActive(false);
    object("Title")->setActive(true);
    object("Trigger3")->setActive(true);
    // Three calls are added: AdPanel shows an ad on enabling because its isEnableShow is set, the
    // title asks for its name again, and Trigger3 asks for the first time.
    EXPECT_THAT(callNames(), ElementsAre("SetGameName", "SetOrbixEvent", "SetOrbixEvent", "SetOrbixEvent", "ShowAD_YS",
                                         "SetGameName", "SetOrbixEvent"));
}

TEST_F(Bridge, RewardIsPaidForEveryAnswer) {
    open("on ShowAD_JL reply ADSS RVCallBack \"\" after 2.0 twice\n");
    // Starts from a balance other than zero, so that adding a reward can be told from overwriting
    // the balance.
    w.setInt(keys::Total_Cash, 40);
    object("RewardButton")->getComponent<ShowAD>()->Show_JL();
    EXPECT_THAT(callNames().back(), "ShowAD_JL");
    // Short of the scripted 2 seconds, so no reward may have been paid; the further second then
    // passes that point.
    w.seconds(1.5);
    EXPECT_EQ(w.getInt(keys::Total_Cash), 40);  // the ad is still playing
    w.seconds(1.0);
    EXPECT_EQ(w.getInt(keys::Total_Cash), 1040);  // two answers: 500 each
    // The callback stays: a later answer pays again, without a new ad.
    Host::of(w.engine()).post({"ADSS", "RVCallBack", "whatever", {}});
    w.frames(1);
    // One more answer adds 500 to the 1040 already there, whatever text it carries.
    EXPECT_EQ(w.getInt(keys::Total_Cash), 1540);
    EXPECT_TRUE(dropped.empty());
}

TEST_F(Bridge, RewardAnswerWithoutACallbackDoesNothing) {
    open("on ShowAD_JL reply ADSS RVCallBack \"\"\n");
    // The host still answers, and the answer is delivered, but with no callback set it must change
    // nothing and raise no error.
    ADSS::Ins(w.engine()).ShowAD_JL();  // not through ShowAD: no reward was set
    w.frames(2);
    EXPECT_EQ(w.getInt(keys::Total_Cash), 0);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(w.errorCount(), 0u);
}

// Buttons in a scene refer to these methods by name, so a renamed or unregistered method would
// break them without a compile error. Two of the names lead to the same host method, and AddToDesk
// can be called but reaches no host method.
TEST_F(Bridge, ButtonsCallTheirHostMethods) {
    open("");
    struct Case {
        const char* operation;   // called by name, as a button does
        const char* hostMethod;  // "" for none
    };
    const Case cases[] = {
        {"ShowYS", "ShowAD_YS"},    {"ShowCustomAd", "ShowAD_YS"},
        {"Show_JL", "ShowAD_JL"},   {"ShowTestJL", "ShowTestJL"},
        {"StartGame", "StartGame"}, {"CleanPackageData", "CleanPackageData"},
        {"AddToDesk", ""},
    };
    Component* button = object("RewardButton")->getComponent<ShowAD>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        const std::size_t before = host->calls().size();
        EXPECT_TRUE(w->callMethod(*button, c.operation));
        if (*c.hostMethod) {
            // Stops the test if no call was added, since the next lines read the last call.
            ASSERT_EQ(host->calls().size(), before + 1);
            EXPECT_EQ(host->calls().back().method, c.hostMethod);
            EXPECT_TRUE(host->calls().back().args.empty());
        } else {
            EXPECT_EQ(host->calls().size(), before);
        }
    }
    ADSS& ads = ADSS::Ins(w.engine());
    ads.GameExit();
    ads.ShowAD_Panel();
    ads.ShowRewardVideoAd();
    ads.ShowAD("AnyMethod");
    const std::vector<std::string> names = callNames();
    // Compares just the four newest calls. ShowRewardVideoAd ends in the same host method as
    // Show_JL, and ShowAD passes its argument on as the method name.
    EXPECT_THAT(std::vector<std::string>(names.end() - 4, names.end()),
                ElementsAre("GameExit", "ShowAD_Panel", "ShowAD_JL", "AnyMethod"));
}

TEST_F(Bridge, HomePageButtonOpensHome) {
    open("");
    w.defineScene("Home", [](test::SceneBuild& s) { s.make("HomeRoot"); });
    EXPECT_TRUE(w->callMethod(*object("RewardButton")->getComponent<ShowAD>(), "首页"));
    // The scene change is complete only after a frame.
    w.frames(1);
    EXPECT_EQ(w->scenes().activeSceneName(), "Home");
}

TEST_F(Bridge, CallPointAndManagerAreOnePerEngineAndOutliveScenes) {
    open("");
    ADSS& ads = ADSS::Ins(w.engine());
    EXPECT_EQ(ads.gameObject().name(), "ADSS");
    // Compares addresses: a second request must return the very same component, and must still do
    // so after the scene change below.
    EXPECT_EQ(&ADSS::Ins(w.engine()), &ads);
    w.defineScene("Other", [](test::SceneBuild& s) { s.make("Root"); });
    w.loadScene("Other");
    EXPECT_EQ(&ADSS::Ins(w.engine()), &ads);
    EXPECT_TRUE(w.find("ADSS"));
    EXPECT_TRUE(w.find("OrbixEventByAndMgr"));
    TestWorld other;
    // Each engine has its own instance, so two worlds in one process share no state.
    EXPECT_NE(&ADSS::Ins(other.engine()), &ads);
}

TEST(BridgeFinder, FindsAnExistingInstanceBeforeMakingOne) {
    TestWorld w;
    ADSS* placed = w.add<ADSS>(w.make("PlacedBySomeone"));
    EXPECT_EQ(&ADSS::Ins(w.engine()), placed);
    // The placed component was taken over under its own object's name, so no object called "ADSS"
    // was made beside it.
    EXPECT_FALSE(w.find("ADSS"));
    // Once it is gone, the next use makes one.
    w->destroy(&placed->gameObject());
    // Lets the destruction take effect, so that the next request cannot find the old component.
    w.frames(1);
    EXPECT_EQ(ADSS::Ins(w.engine()).gameObject().name(), "ADSS");
}

// Only the exact value "-1" hides the title. Any other answer becomes its text, even an empty one
// or "-2", and a hidden title keeps its old text.
TEST(BridgeAnswers, GameNameShowsOrHidesByTheAnswer) {
    struct Case {
        const char* value;
        bool active;
        const char* text;
    };
    const Case cases[] = {
        {"僵尸猎人", true, "僵尸猎人"}, {"", true, ""},  // only "-1" hides
        {"-1", false, "Duskfall"},      {"-2", true, "-2"}, {"line\nbreak", true, "line\nbreak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Screen s;
        HostRule rule;
        rule.method = "SetGameName";
        // Sends the answer to the object named in the call, so the rule need not name it.
        rule.toCaller = true;
        rule.answer = "setEmail";
        rule.value = c.value;
        s.open("");
        // The rule comes after loading, whose own question therefore went unanswered; switching
        // the title off and on asks again, this time with the rule in force.
        s.host->addRule(rule);
        s.object("Title")->setActive(false);
        s.object("Title")->setActive(true);
        s.w.frames(1);
        EXPECT_EQ(s.object("Title")->activeSelf(), c.active);
        EXPECT_EQ(s.title(), c.text);
        EXPECT_EQ(s.w.logged("隐藏Title"), !c.active);
        EXPECT_TRUE(s.dropped.empty());
    }
}

TEST(BridgeAnswers, HostReleasesTheSceneEventsOfActiveTriggersOnce) {
    Screen s;
    s.open("");
    // Drops whatever loading recorded, so the exact lists below hold only what the host's answer
    // releases.
    s.w.clearEvents();
    OrbixEventByAndMgr& manager = OrbixEventByAndMgr::Ins(s.w.engine());
    Host& host = Host::of(s.w.engine());
    // Posts the answer directly, as if the host had sent it; "-1" is the value that releases the
    // events.
    host.post({"OrbixEventByAndMgr", "orbixSetOrbixEvent", "-1", {}});
    s.w.frames(1);
    // Each active trigger once, in scene order; the inactive one not at all.
    EXPECT_THAT(s.w.events("Events:Say"), ElementsAre("Events:Say(one)", "Events:Say(two)"));
    EXPECT_THAT(s.w.events("Events:Ping"), ElementsAre("Events:Ping"));
    EXPECT_TRUE(manager.isOk);
    EXPECT_TRUE(s.w.logged("-1"));
    s.w.clearEvents();
    host.post({"OrbixEventByAndMgr", "orbixSetOrbixEvent", "0", {}});
    s.w.frames(1);
    // Any release would show here, as the record was cleared just before; the answer "0" fires
    // nothing and also takes isOk back to false.
    EXPECT_TRUE(s.w.events("Events:Say").empty());
    EXPECT_FALSE(manager.isOk);
    // A trigger asks directly too.
    s.object("Trigger1")->getComponent<OrbixEventByAnd>()->UEInveke();
    EXPECT_THAT(s.w.events("Events:Say"), ElementsAre("Events:Say(one)"));
}

// A silent host must cost nothing: after a minute no reward is paid, the title keeps its text, no
// object has changed its active state and no event has been released.
TEST(BridgeAnswers, AHostThatNeverAnswersLeavesTheScreenAsItWas) {
    Screen s;
    s.open("on SetGameName never\non SetOrbixEvent never\non ShowAD_JL never\n");
    s.w.setInt(keys::Total_Cash, 7);
    s.object("RewardButton")->getComponent<ShowAD>()->Show_JL();
    s.object("AdPanel")->setActive(true);
    s.w.seconds(60);
    EXPECT_EQ(s.w.getInt(keys::Total_Cash), 7);
    EXPECT_TRUE(s.object("Title")->activeSelf());
    EXPECT_EQ(s.title(), "Duskfall");
    for (const char* name : {"Events", "Trigger1", "Trigger2", "RewardButton", "AdPanel"})
        EXPECT_TRUE(s.object(name)->activeSelf()) << name;
    EXPECT_FALSE(s.object("Trigger3")->activeSelf());
    EXPECT_TRUE(s.w.events("Events:Say").empty());
    EXPECT_FALSE(OrbixEventByAndMgr::Ins(s.w.engine()).isOk);
    EXPECT_TRUE(s.dropped.empty());
}

TEST(BridgeAnswers, AnswersThatCannotArriveAreDroppedWithoutHarm) {
    Screen s;
    s.open(
        "on SetGameName reply-to-caller setEmail \"-1\" after 1\n"
        "on SetOrbixEvent reply-to-caller orbixSetOrbixEvent \"-1\" garbled\n");
    // Delivers the garbled answers, while the name is still one second away and will find its
    // object gone.
    s.w.frames(1);
    // The screen closes before the name arrives.
    s.w->destroy(s.object("Title"));
    s.w.seconds(2);
    // Three garbled entries, one for each SetOrbixEvent call made on loading, followed by the late
    // name that has no object to go to.
    EXPECT_THAT(s.dropped, ElementsAre("OrbixEventByAndMgr.orbixSetOrbixEvent garbled",
                                       "OrbixEventByAndMgr.orbixSetOrbixEvent garbled",
                                       "OrbixEventByAndMgr.orbixSetOrbixEvent garbled", "Title.setEmail no-object"));
    EXPECT_TRUE(s.w.events("Events:Say").empty());
    // The late "-1" must not run the hiding code, whose log line would show up here.
    EXPECT_FALSE(s.w.logged("隐藏"));
    EXPECT_EQ(s.w.errorCount(), 0u);
}

}  // namespace
}  // namespace duskfall
