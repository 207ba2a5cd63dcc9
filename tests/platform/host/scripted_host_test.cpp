// The scripted host (its line language, its timetable and the faults it plays) and
// the desktop host.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/host/desktop_host.h"
#include "platform/host/scripted_host.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::Recorder;
using test::TestWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(HostScript, ReadsRules) {
    const auto rules = parseHostScript(
        "# answers\n"
        "on ShowAD_JL reply ADSS RVCallBack \"\" after 2.0\n"
        "\n"
        "on SetEmail reply-to-caller setEmail \"-1\"   # hide it\n"
        "on SetGameName reply-to-caller setEmail \"僵尸 猎人\" after 0.5 late 30\n"
        "on ShowAD_JL reply ADSS RVCallBack x twice garbled\n"
        "on SetPolicy reply-to-caller setPolicy \"a\\\"b\\\\c\\n\\x41\" never\n"
        "on ShowAD_YS never\n");
    ASSERT_EQ(rules.size(), 6u);
    const HostRule& a = rules[0];
    EXPECT_EQ(a.method, "ShowAD_JL");
    EXPECT_FALSE(a.toCaller);
    EXPECT_EQ(a.object, "ADSS");
    EXPECT_EQ(a.answer, "RVCallBack");
    // A quoted empty string is a value in its own right; leaving the value out is a mistake, as
    // the next test shows.
    EXPECT_EQ(a.value, "");
    EXPECT_DOUBLE_EQ(a.after, 2.0);
    EXPECT_EQ(a.line, 2);
    EXPECT_TRUE(rules[1].toCaller);
    EXPECT_EQ(rules[1].answer, "setEmail");
    EXPECT_EQ(rules[1].value, "-1");
    EXPECT_EQ(rules[1].line, 4);
    EXPECT_EQ(rules[2].value, "僵尸 猎人");
    EXPECT_DOUBLE_EQ(rules[2].after, 0.5);
    EXPECT_DOUBLE_EQ(rules[2].late, 30);
    EXPECT_TRUE(rules[3].twice);
    EXPECT_TRUE(rules[3].garbled);
    EXPECT_EQ(rules[3].value, "x");
    EXPECT_EQ(rules[4].value, "a\"b\\c\nA");
    EXPECT_TRUE(rules[4].never);
    EXPECT_TRUE(rules[5].never);
    EXPECT_EQ(rules[5].method, "ShowAD_YS");
}

TEST(HostScript, NamesTheLineOfAMistake) {
    struct Case {
        const char* line;
        const char* message;
    };
    // A negative delay is refused with the same message as a missing number, and a quoted empty
    // object name is refused although an empty value is allowed.
    const Case cases[] = {
        {"reply ADSS RVCallBack x", "expected \"on METHOD"},
        {"on ShowAD_JL", "expected \"on METHOD"},
        {"on ShowAD_JL answer ADSS RVCallBack x", "unknown answer \"answer\""},
        {"on ShowAD_JL reply ADSS RVCallBack", "usage: on METHOD reply OBJECT"},
        {"on SetEmail reply-to-caller setEmail", "usage: on METHOD reply-to-caller"},
        {"on ShowAD_JL reply ADSS RVCallBack x after", "\"after\" needs a number"},
        {"on ShowAD_JL reply ADSS RVCallBack x after -1", "\"after\" needs a number"},
        {"on ShowAD_JL reply ADSS RVCallBack x late soon", "\"late\" needs a number"},
        {"on ShowAD_JL reply ADSS RVCallBack x thrice", "unknown word \"thrice\""},
        {"on ShowAD_JL reply ADSS RVCallBack \"x", "unclosed quote"},
        {"on ShowAD_JL reply ADSS RVCallBack \"\\q\"", "unknown escape"},
        {"on ShowAD_JL reply ADSS RVCallBack \"\\x4\"", "two hex digits"},
        {"on ShowAD_JL reply \"\" RVCallBack x", "empty"},
        {"on ShowAD_JL never now", "usage: on METHOD never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parseHostScript(std::string("# first\n") + c.line + "\n", "answers.host");
            ADD_FAILURE() << "accepted";
        } catch (const HostScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr("answers.host:2: "));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

struct ScriptedFixture : ::testing::Test {
    TestWorld w;
    // Not owned: the Host holds the backend after use(), and the pointer is null until then.
    ScriptedHost* scripted = nullptr;
    std::vector<std::string> outcomes;  // "object.method(value) fate [note]"

    void use(const std::string& script) {
        auto made = ScriptedHost::fromText(script);
        // Taken before the move, which leaves `made` empty.
        scripted = made.get();
        Host& host = Host::install(w.engine(), std::move(made));
        host.addAnswerObserver([this](const HostAnswer& a, AnswerFate f, const std::string&) {
            // printableText turns the bytes of a garbled value into readable escapes that a test
            // can compare.
            outcomes.push_back(a.object + "." + a.method + "(" + printableText(a.value) + ") " + answerFateName(f) +
                               " [" + a.note + "]");
        });
    }
    Host& host() { return Host::of(w.engine()); }
};

TEST_F(ScriptedFixture, AnswersOnItsTimetableInUnscaledTime) {
    use("on ShowAD_JL reply Panel Say done after 2.0\n"
        "on Slow reply Panel Say slow after 1 late 30\n");
    w.recorder("Panel");
    w.frames(1);
    // At scale 0 scaled time stands still, so the answers can only arrive if the timetable runs on
    // real time.
    w.time().setTimeScale(0);  // the game pauses while the ad plays
    host().call("ShowAD_JL");
    host().call("Slow");
    // The clock after each step reads 1.9 s, 2.1 s, 30.6 s and 31.6 s. "done" is due at 2 s;
    // "slow" is due at 1 + 30 = 31 s, since `late` is added to `after`.
    w.seconds(1.9);
    EXPECT_TRUE(w.events("Say").empty());
    w.seconds(0.2);
    EXPECT_THAT(w.events("Say"), ElementsAre("Panel:Say(done)"));
    w.seconds(28.5);
    EXPECT_EQ(w.events("Say").size(), 1u);
    w.seconds(1.0);
    EXPECT_THAT(w.events("Say"), ElementsAre("Panel:Say(done)", "Panel:Say(slow)"));
    EXPECT_THAT(outcomes[1], HasSubstr("late by 30 s"));
    EXPECT_EQ(scripted->callCount("ShowAD_JL"), 1);
    EXPECT_EQ(scripted->pendingAnswers(), 0u);
}

TEST_F(ScriptedFixture, PlaysWhatGoesWrong) {
    // Two rules may share a method, and a call then gets an answer from both, as "Ask" does.
    use("on Twice reply Panel Say x twice\n"
        "on Garbled reply Panel Say \"-1\" garbled\n"
        "on Withheld reply Panel Say x never\n"
        "on Silent never\n"
        "on Ask reply-to-caller Say answered\n"
        "on Ask reply Log Say copy\n");
    w.recorder("Panel");
    w.recorder("Log");
    w.frames(1);
    w.clearEvents();
    // "Unknown" has no rule: it gets no answer but is still recorded among the calls.
    for (const char* m : {"Twice", "Garbled", "Withheld", "Silent", "Unknown"}) host().call(m);
    host().call("Ask", {"Panel", "Say", "-1"});
    host().call("Ask");  // names no caller: that copy is garbled, the other still goes
    w.frames(1);
    EXPECT_THAT(w.events("Say"),
                ElementsAre("Panel:Say(x)", "Panel:Say(x)", "Panel:Say(answered)", "Log:Say(copy)", "Log:Say(copy)"));
    // Garbling turned "-1" into "-", C3, "(", "1", FF, which is not valid UTF-8, so the Host drops
    // it. Withheld, Silent and Unknown leave no outcome, since no answer came for them.
    EXPECT_THAT(outcomes, ElementsAre("Panel.Say(x) delivered [host script line 1, copy 1 of 2]",
                                      "Panel.Say(x) delivered [host script line 1, copy 2 of 2]",
                                      "Panel.Say(-\\xC3(1\\xFF) garbled [host script line 2, garbled]",
                                      "Panel.Say(answered) delivered [host script line 5]",
                                      "Log.Say(copy) delivered [host script line 6]",
                                      ".Say(answered) garbled [host script line 5]",
                                      "Log.Say(copy) delivered [host script line 6]"));
    // Five calls from the loop plus two of "Ask"; index 5 is therefore the first "Ask", the one
    // with arguments.
    EXPECT_EQ(scripted->calls().size(), 7u);
    EXPECT_EQ(scripted->calls()[5].args.front(), "Panel");
    EXPECT_EQ(w.errorCount(), 0u);
}

TEST(DesktopHost, AnswersTextRequestsFromSettingsOrWithTheirOwnValue) {
    TestWorld w;
    Host& host = Host::install(w.engine(), std::make_unique<DesktopHost>(w.engine().prefs()));
    w.recorder("Email");
    w.recorder("Policy");
    w.recorder("Ads");
    w.setString(DesktopHost::settingKey("setEmail"), "help@example.org");
    w.frames(1);
    w.clearEvents();
    host.call("SetEmail", {"Email", "setEmail", "-1"});
    host.call("SetPolicy", {"Policy", "Say", "-1"});  // no setting: its own value
    host.call("ShowAD_JL");                           // no ads: never rewarded
    host.call("StartGame");
    // Waits well past one frame so that a delayed answer to the ad call would show up as well.
    w.seconds(5);
    EXPECT_THAT(w.events("Say"), ElementsAre("Policy:Say(-1)"));
    // setEmail is no Recorder method: the answer went to Email and found no receiver.
    EXPECT_EQ(DesktopHost::settingKey("setEmail"), "duskfall.host.setEmail");
}

TEST(DesktopHost, SettingShowsOrHides) {
    TestWorld w;
    Host& host = Host::install(w.engine(), std::make_unique<DesktopHost>(w.engine().prefs()));
    std::vector<std::string> values;
    host.addAnswerObserver([&](const HostAnswer& a, AnswerFate, const std::string&) { values.push_back(a.value); });
    w.recorder("Email");
    host.call("SetEmail", {"Email", "Say", "-1"});
    // The setting is looked up by the method to be answered, here "Say", not by the host method
    // "SetEmail".
    w.setString(DesktopHost::settingKey("Say"), "shown");
    host.call("SetEmail", {"Email", "Say", "-1"});
    w.setString(DesktopHost::settingKey("Say"), "-1");
    // The three answers are delivered in one frame yet differ, so the value is fixed when the call
    // is made. A stored setting wins over the caller's own value: "-1" and not "anything".
    host.call("SetEmail", {"Email", "Say", "anything"});
    w.frames(1);
    EXPECT_THAT(values, ElementsAre("-1", "shown", "-1"));
    EXPECT_THAT(w.events("Say"), ElementsAre("Email:Say(-1)", "Email:Say(shown)", "Email:Say(-1)"));
}

}  // namespace
}  // namespace duskfall
