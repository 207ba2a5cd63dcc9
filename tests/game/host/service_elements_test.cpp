// The publisher's compliance elements: the e-mail line, the policy, more-games and
// account-deletion buttons asking the host whether and how to show, against a
// scripted host.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/host/email_manager.h"
#include "game/host/more_game_manager.h"
#include "game/host/policy_manager.h"
#include "game/host/zhu_xiao_manager.h"
#include "platform/host/scripted_host.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;
using ::testing::ElementsAre;

// A policy screen as a scene file lays it out.
const char* kPolicyScreen = R"({"objects": [
  {"name": "Email", "components": [{"type": "Text", "fields": {"text": "客服邮箱"}}, {"type": "Button"},
      {"type": "EmailManager", "fields": {"EmailNum": "Email", "mailDomain": "@service.example"}}]},
  {"name": "PolicyButton", "components": [{"type": "Button"}, {"type": "PolicyManager"}]},
  {"name": "MoreGameButton", "components": [{"type": "Button"}, {"type": "MoreGameManager"}]},
  {"name": "ZhuXiaoButton", "components": [{"type": "Button"}, {"type": "ZhuXiaoManager", "fields": {"TestValue": "7"}}]}
]})";

/// A world with a scripted host and the policy screen loaded.
struct PolicyScreen {
    TestWorld w;
    // Borrowed: the pointer is taken before ownership moves into Host::install, and it serves to
    // read the recorded calls.
    ScriptedHost* host = nullptr;

    void open(const std::string& script) {
        auto made = ScriptedHost::fromText(script);
        host = made.get();
        // The host has to be in place before the scene loads, because the elements send their
        // questions as soon as they are enabled.
        Host::install(w.engine(), std::move(made));
        w.defineSceneJson("Policy", kPolicyScreen);
        w.loadScene("Policy");
    }
    GameObject* object(const char* name) { return w->findIncludingInactive(name); }
    // The result repeats the method name once per matching call, so its size is the call count.
    std::vector<std::string> calls(const std::string& method) {
        std::vector<std::string> out;
        for (const HostCall& c : host->calls())
            if (c.method == method) out.push_back(c.method);
        return out;
    }
    std::string emailText() { return object("Email")->getComponent<Text>()->text(); }
};

// Inheriting PolicyScreen lets tests call open() and object() directly. Tests that loop over
// answers build a local PolicyScreen for each one instead, because a host's script is fixed when
// it is made.
struct Elements : ::testing::Test, PolicyScreen {};

// `ask` is the host method called on enabling, and `reply` is the component method whose name is
// passed along for the host to call back.
struct ButtonCase {
    const char* object;
    const char* ask;
    const char* reply;
    const char* clickCalls;  // the host method a click calls
};
const ButtonCase kButtons[] = {
    {"PolicyButton", "SetPolicy", "setPolicy", "Policy"},
    {"MoreGameButton", "SetMoreGame", "setMoreGame", "MoreGame"},
    {"ZhuXiaoButton", "SetZhuXiao", "setZhuXiao", "CleanPackageData"},
};

TEST_F(Elements, EveryEnablingAsksButTheClickActionIsAttachedOnce) {
    open("");
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.object);
        GameObject* o = object(c.object);
        // The load enables the object once and the loop twice more, hence three questions. If the
        // click action were attached on each enabling as well, one click would call the host three
        // times.
        for (int i = 0; i < 2; ++i) {
            o->setActive(false);
            o->setActive(true);
        }
        EXPECT_EQ(calls(c.ask).size(), 3u);
        const HostCall* ask = nullptr;
        // The loop keeps the last match, so the arguments checked are those of a repeated
        // question, not of the first.
        for (const HostCall& call : host->calls())
            if (call.method == c.ask) ask = &call;
        ASSERT_TRUE(ask);
        // The host is told which object to answer and through which method. The third argument is
        // "7" for ZhuXiaoButton, whose TestValue is set in the scene, and "-1" for the two that
        // set none.
        EXPECT_THAT(ask->args, ElementsAre(c.object, c.reply, std::string(c.object) == "ZhuXiaoButton" ? "7" : "-1"));
        ASSERT_TRUE(o->getComponent<Button>()->click());
        EXPECT_EQ(calls(c.clickCalls).size(), 1u) << "one click, one call";
        EXPECT_TRUE(host->calls().back().args.empty());
    }
}

// The comparison is with the whole string: "-1 " with a trailing space, an empty answer and "hide"
// all leave the button showing.
TEST_F(Elements, TheHostsAnswerHidesOnlyOnMinusOne) {
    const struct {
        const char* value;
        bool hidden;
    } answers[] = {{"-1", true}, {"1", false}, {"", false}, {"-1 ", false}, {"hide", false}};
    for (const ButtonCase& c : kButtons) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(c.object) + " answered \"" + a.value + "\"");
            PolicyScreen s;
            // For the first pair this builds the script line: on SetPolicy reply-to-caller
            // setPolicy "-1".
            s.open(std::string("on ") + c.ask + " reply-to-caller " + c.reply + " \"" + a.value + "\"\n");
            s.w.frames(1);
            EXPECT_EQ(s.object(c.object)->activeSelf(), !a.hidden);
            // The log line is tied to the hiding, so an answer that leaves the button visible must
            // not write it.
            EXPECT_EQ(s.w.logged(std::string("隐藏") + c.object), a.hidden);
        }
    }
}

TEST_F(Elements, AButtonlessElementStillAsksAndAnswers) {
    w.defineSceneJson("Bare", R"({"objects": [{"name": "Bare", "components": [{"type": "PolicyManager"}]}]})");
    // The steps of open() are repeated by hand because it would load the full policy screen, where
    // the elements do have buttons.
    auto made = ScriptedHost::fromText("on SetPolicy reply-to-caller setPolicy \"-1\"\n");
    host = made.get();
    Host::install(w.engine(), std::move(made));
    w.loadScene("Bare");
    // The flag is read before any frame runs, while the host's answer has not yet hidden the
    // object.
    EXPECT_TRUE(object("Bare")->getComponent<PolicyManager>()->FirstEnable);
    w.frames(1);
    EXPECT_FALSE(object("Bare")->activeSelf());
    EXPECT_EQ(w.errorCount(), 0u);
}

// The shown line is the scene's label, a full-width colon, the answer and the domain. Only "-1" is
// special: it hides the object and leaves the label as it was, while an empty answer still gets
// colon and domain.
TEST_F(Elements, TheEmailLineShowsTheAnswerWithTheMailDomain) {
    const struct {
        const char* value;
        bool hidden;
        const char* text;
    } cases[] = {
        {"kefu", false, "客服邮箱：kefu@service.example"},
        {"", false, "客服邮箱：@service.example"},
        {"-1", true, "客服邮箱"},
        {"a b\nc", false, "客服邮箱：a b\nc@service.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        PolicyScreen s;
        // A script holds one rule per line, so the real line break in the expected value has to be
        // written into the script as a backslash and an n.
        s.open(std::string("on SetEmail reply-to-caller setEmail \"") +
               (std::string(c.value) == "a b\nc" ? "a b\\nc" : c.value) + "\"\n");
        // Email comes first in the scene JSON, and its question is expected to be the first call
        // the host sees.
        EXPECT_THAT(s.host->calls().front().args, ElementsAre("Email", "setEmail", "-1"));
        s.w.frames(1);
        EXPECT_EQ(s.object("Email")->activeSelf(), !c.hidden);
        EXPECT_EQ(s.emailText(), c.text);
    }
}

TEST_F(Elements, TheMailDomainIsASetting) {
    open("");
    EmailManager* email = object("Email")->getComponent<EmailManager>();
    EXPECT_EQ(email->domain(), "@service.example");
    // A stored value takes precedence over the scene's mailDomain field and is read at each
    // answer, so it applies without reloading the scene.
    w.setString(EmailManager::kMailDomainKey, "@help.example");
    email->setEmail("kefu");
    EXPECT_EQ(emailText(), "客服邮箱：kefu@help.example");
    // Set to nothing, the store says: no domain.
    w.setString(EmailManager::kMailDomainKey, "");
    // Calling setEmail a second time rebuilds the line from the original label. Appending to the
    // current text would leave the earlier address in front.
    email->setEmail("kefu");
    EXPECT_EQ(emailText(), "客服邮箱：kefu");
}

TEST_F(Elements, TheEmailLineIsNotClickable) {
    open("");
    Button* button = object("Email")->getComponent<Button>();
    // The scene JSON adds the Button without disabling it, so it was switched off while the scene
    // loaded, and a click is refused.
    EXPECT_FALSE(button->enabled());
    EXPECT_FALSE(button->click());
}

TEST_F(Elements, WithoutAnAnswerTheElementsKeepTheirSceneState) {
    // This covers two kinds of silence: Email and PolicyButton have a rule that never answers, and
    // the other two have no rule at all.
    open("on SetEmail never\non SetPolicy never\n");
    w.seconds(5);
    EXPECT_EQ(emailText(), "客服邮箱");
    for (const char* name : {"Email", "PolicyButton", "MoreGameButton", "ZhuXiaoButton"})
        EXPECT_TRUE(object(name)->activeSelf());
}

}  // namespace
}  // namespace duskfall
