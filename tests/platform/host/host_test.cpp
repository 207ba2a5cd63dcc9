// The host bridge: calls go out, answers come in between frames on the main thread to
// the named object's receivers, and what cannot be delivered is dropped and reported.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/host/host.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::Recorder;
using test::TestWorld;
using ::testing::ElementsAre;

/// Answers every call with (args[0], args[1], args[2]) at once; throws on "Fail".
class EchoHost final : public HostBackend {
public:
    // The throw comes before any answer is posted, so a "Fail" call leaves nothing to deliver.
    void call(const HostCall& c, HostAnswers& answers) override {
        if (c.method == "Fail") throw std::runtime_error("the host fell over");
        // The answer is posted from inside the call, while the caller is still running. The
        // arguments are object, method and value: calling with {"Panel", "Say", "hello"} answers
        // Say(hello) on Panel. A call with any other number of arguments gets no answer.
        if (c.args.size() == 3) answers.post({c.args[0], c.args[1], c.args[2], {}});
    }
};

// What an answer observer was told about one answer, copied so that it can be checked after the
// frame that reported it.
struct Fate {
    std::string object, method, value;
    AnswerFate fate;
    std::string why;
};

// The order of the members matters: `host` is installed on the engine of `w`, so `w` must be
// declared first. Both lists exist before the constructor body registers the observers that fill
// them.
struct HostFixture : ::testing::Test {
    TestWorld w;
    Host& host = Host::install(w.engine(), std::make_unique<EchoHost>());
    std::vector<HostCall> calls;
    std::vector<Fate> fates;

    HostFixture() {
        host.addCallObserver([this](const HostCall& c) { calls.push_back(c); });
        host.addAnswerObserver([this](const HostAnswer& a, AnswerFate f, const std::string& why) {
            fates.push_back({a.object, a.method, a.value, f, why});
        });
    }
};

TEST_F(HostFixture, AnswersArriveBetweenFramesNotInsideTheCall) {
    Recorder* panel = w.recorder("Panel");
    w.frames(1);
    // Drops what the first frame recorded, so that the exact list below covers one frame only.
    w.clearEvents();
    host.call("SetEmail", {"Panel", "Say", "hello"});
    EXPECT_TRUE(w.events("Say").empty());  // not while the caller is still running
    w.frames(1);
    // First thing of the next frame, before the components' update.
    EXPECT_THAT(w.events("Panel:"),
                ElementsAre("Panel:Say(hello)", "Panel:fixedUpdate", "Panel:update", "Panel:lateUpdate"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "SetEmail");
    EXPECT_THAT(calls[0].args, ElementsAre("Panel", "Say", "hello"));
    ASSERT_EQ(fates.size(), 1u);
    EXPECT_EQ(fates[0].fate, AnswerFate::Delivered);
    (void)panel;
}

// Each case posts straight to the host, past the backend, and runs one frame. It then compares
// what the receivers recorded and the single fate reported.
TEST_F(HostFixture, WhatCannotBeDeliveredIsDroppedAndReported) {
    struct Case {
        const char* label;
        HostAnswer answer;
        AnswerFate fate;
        const char* events;  // what the receivers recorded
    };
    w.recorder("Panel");
    // A second receiver on the same object: one answer must reach both, in the order they were
    // added.
    w.add<Recorder>(w.find("Panel"))->label = "Second";
    w.recorder("Sleeping")->gameObject().setActive(false);
    // Active and with a component, so its answer fails for want of a receiver, not of an object.
    w.add<test::Marker>(w.make("Deaf"));
    Recorder* doomed = w.recorder("Doomed");
    w.frames(1);
    w.engine().destroy(&doomed->gameObject());
    w.frames(1);
    const Case cases[] = {
        {"every receiver of the object",
         {"Panel", "Say", "x", {}},
         AnswerFate::Delivered,
         "Panel:Say(x) Second:Say(x)"},
        {"a method without arguments",
         {"Panel", "Ping", "ignored", {}},
         AnswerFate::Delivered,
         "Panel:Ping Second:Ping"},
        {"an empty value", {"Panel", "Say", "", {}}, AnswerFate::Delivered, "Panel:Say() Second:Say()"},
        {"no such object", {"Nobody", "Say", "x", {}}, AnswerFate::NoObject, ""},
        {"an inactive object", {"Sleeping", "Say", "x", {}}, AnswerFate::NoObject, ""},
        {"a destroyed object", {"Doomed", "Say", "x", {}}, AnswerFate::NoObject, ""},
        {"no component has the method", {"Deaf", "Say", "x", {}}, AnswerFate::NoReceiver, ""},
        {"an empty object name", {"", "Say", "x", {}}, AnswerFate::Garbled, ""},
        {"an empty method name", {"Panel", "", "x", {}}, AnswerFate::Garbled, ""},
        {"a value that is not UTF-8", {"Panel", "Say", "ab\xC3\x28", {}}, AnswerFate::Garbled, ""},
        {"an object name that is not UTF-8", {"Pan\xFF", "Say", "x", {}}, AnswerFate::Garbled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        w.clearEvents();
        // Cleared for each case, so that the size check below proves one fate per answer.
        fates.clear();
        host.post(c.answer);
        w.frames(1);
        std::string got;
        for (const std::string& e : w.events(":")) {
            // The per-frame hooks are left out. The search minds case, so "update" catches the
            // plain hook and "Update" catches fixedUpdate and lateUpdate. A case whose method name
            // held either word would be left out too.
            if (e.find("update") != std::string::npos || e.find("Update") != std::string::npos) continue;
            got += (got.empty() ? "" : " ") + e;
        }
        EXPECT_EQ(got, c.events);
        ASSERT_EQ(fates.size(), 1u);
        EXPECT_EQ(fates[0].fate, c.fate);
        // A reason is given exactly when the answer was dropped.
        EXPECT_EQ(fates[0].why.empty(), c.fate == AnswerFate::Delivered);
    }
    // Drops reach the answer observers but do not count as errors of the world.
    EXPECT_EQ(w.errorCount(), 0u);
}

TEST_F(HostFixture, AnswersPostedWhileDeliveringWaitForTheNextFrame) {
    Recorder* panel = w.recorder("Panel");
    int said = 0;
    panel->on("Say(again)", [&](Recorder&) {
        // The first two deliveries each post another answer and the third does not, so the one
        // post below leads to three deliveries.
        if (++said < 3) host.post({"Panel", "Say", "again", {}});
    });
    w.frames(1);
    host.post({"Panel", "Say", "again", {}});
    for (int frame = 1; frame <= 3; ++frame) {
        w.frames(1);
        EXPECT_EQ(said, frame);  // one per frame, never a loop inside one gap
    }
    // Two spare frames show that the third delivery left nothing waiting.
    w.frames(2);
    EXPECT_EQ(said, 3);
}

TEST_F(HostFixture, AnswersFromOtherThreadsAreDeliveredOnTheMainThread) {
    Recorder* panel = w.recorder("Panel");
    std::vector<std::thread::id> receivedOn;
    // The list needs no lock as long as receivers run on the main thread, which is what the ids
    // check.
    panel->on("Ping", [&](Recorder&) { receivedOn.push_back(std::this_thread::get_id()); });
    w.frames(1);
    std::vector<std::thread> senders;
    senders.reserve(4);
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            for (int i = 0; i < 100; ++i) host.post({"Panel", "Ping", std::to_string(i), {}});
        });
    // All senders finish before the frame runs, so the 4 x 100 answers are already waiting and one
    // frame must deliver all 400.
    for (auto& s : senders) s.join();
    w.frames(1);
    ASSERT_EQ(receivedOn.size(), 400u);
    for (const auto& id : receivedOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HostFixture, FailuresOfTheHostNeverReachTheCaller) {
    EXPECT_NO_THROW(host.call("Fail"));
    // The observer sees the call even though the backend threw.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "Fail");
    // Without a backend (off the phone) calls go nowhere, and are still seen.
    host.setBackend(nullptr);
    EXPECT_NO_THROW(host.call("ShowAD_JL"));
    w.frames(2);
    EXPECT_EQ(calls.size(), 2u);
    // Neither call led to an answer, so no fate was reported.
    EXPECT_TRUE(fates.empty());
}

// Asking again for the same engine gives the same host, and another engine has its own. A host
// nobody installed a backend on has none.
TEST(Host, OneHostPerEngine) {
    TestWorld a, b;
    Host& ha = Host::of(a.engine());
    EXPECT_EQ(&Host::of(a.engine()), &ha);
    EXPECT_NE(&Host::of(b.engine()), &ha);
    EXPECT_EQ(ha.backend(), nullptr);
}

// Valid text is kept, line breaks and tabs included, while other control characters and bytes that
// break UTF-8 become \xNN. In C3 28 the first byte wants a continuation byte and 28 is "(", so
// only C3 is escaped.
TEST(HostText, Utf8CheckAndPrintableForm) {
    struct Case {
        const char* text;
        bool utf8;
        const char* printable;
    };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"僵尸 猎人", true, "僵尸 猎人"},
        {"line\nbreak\ttab", true, "line\nbreak\ttab"},
        {"bell\x07", true, "bell\\x07"},
        {"\xC3\x28", false, "\\xC3("},
        {"\xE6\x97", false, "\\xE6\\x97"},                    // cut short
        {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},           // a surrogate
        {"\xC0\xAF", false, "\\xC0\\xAF"},                    // overlong
        {"\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        // Traced by the printable form, since the text itself may not be valid UTF-8.
        SCOPED_TRACE(c.printable);
        EXPECT_EQ(isUtf8(c.text), c.utf8);
        EXPECT_EQ(printableText(c.text), c.printable);
        // Must hold for broken input too, as the escapes are plain ASCII.
        EXPECT_TRUE(isUtf8(printableText(c.text)));
    }
}

}  // namespace
}  // namespace duskfall
