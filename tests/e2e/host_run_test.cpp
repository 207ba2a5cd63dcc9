// `duskfall sim --host FILE`: the host's calls and answers in the trace, a run that
// replays, the clock set from the command line and from the script, and clear
// messages for a host script or clock that cannot be used.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/run_binary.h"

namespace {

namespace fs = std::filesystem;
using duskfall::test::BinaryRun;
using duskfall::test::quoted;
using duskfall::test::runDuskfall;
using duskfall::test::writeFile;

// A publisher screen: the game name, one host-released event, a rewarded-ad button.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Duskfall"}}, {"type": "GameName"}]},
    {"name": "Reward", "components": [{"type": "ShowAD"}, {"type": "Button", "fields": {"onClick": [
      {"target": "Canvas/Reward", "method": "Show_JL"}]}}]}
  ]},
  {"name": "Trigger", "components": [{"type": "OrbixEventByAnd", "fields": {"ue": [
      {"target": "Canvas/Title", "method": "setEmail", "argument": "released"}]}}]}
]})";

// One click on the reward button meets both ShowAD_JL rules. With the click at 1 s, the first
// answer falls due at 3 s and comes twice, so the cash goes to 500 and then 1000; the second falls
// due at 3.5 s for an object the scene does not have.
const char* kHost = R"(# the host of a test build
on SetGameName reply-to-caller setEmail "僵尸猎人" after 0.5
on SetOrbixEvent reply-to-caller orbixSetOrbixEvent "-1" after 1 garbled
on ShowAD_JL reply ADSS RVCallBack "" after 2.0 twice
on ShowAD_JL reply Gone RVCallBack "" after 2.5
)";

// GoogleTest builds a new fixture for each test, so each one gets its own directory and may
// overwrite the files SetUp wrote.
class HostRun : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir / "content/build.json", R"({"scenes": ["Publisher"]})");
        writeFile(dir / "content/scenes/Publisher.json", kScene);
        writeFile(dir / "host.txt", kHost);
        // The clock jumps at 2 s, while the ad's answers are still pending.
        writeFile(dir / "script.txt", "at 1 click \"Canvas/Reward\"\nat 2 clock 2024-02-04T10:00:00+08:00\n");
    }
    // Five seconds leave room for the last answer, due at 3.5 s. The string ends in a space so
    // that `more` can follow directly.
    std::string sim(const std::string& more) {
        return "sim --memory --content " + quoted(dir / "content") + " --seconds 5 " + more;
    }
    duskfall::test::TempDir tmp{"duskfall-host-run"};
    // Must stay below `tmp`: members are initialised in declaration order, and this one reads its
    // path.
    const fs::path dir = tmp.path();
};

TEST_F(HostRun, CallsAndAnswersAreTracedAndTheRunReplays) {
    const fs::path trace = dir / "run.jsonl";
    const BinaryRun r =
        runDuskfall(sim("--host " + quoted(dir / "host.txt") + " --script " + quoted(dir / "script.txt") +
                        " --set-clock 2024-02-03T23:00:00+08:00 --trace " + quoted(trace)));
    ASSERT_EQ(r.code, 0) << r.out;
    // Each entry is looked for on its own anywhere in the output, so their order here proves
    // nothing about the order of events. The double backslashes match the escaped form in which
    // the trace prints the garbled bytes.
    for (const char* line : {
             "host-call method=SetGameName args=[\"Title\",\"setEmail\",\"-1\"]",
             "host-call method=SetOrbixEvent args=[\"OrbixEventByAndMgr\",\"orbixSetOrbixEvent\",\"-1\"]",
             "text object=Canvas/Title text=僵尸猎人",
             "host-answer object=Title method=setEmail value=僵尸猎人 fate=delivered",
             // The damaged answer is dropped and the event stays unreleased.
             "host-answer object=OrbixEventByAndMgr method=orbixSetOrbixEvent value=-\\xC3(1\\xFF fate=garbled",
             "host-call method=ShowAD_JL args=[]",
             "store key=Total_Cash value=500",
             "store key=Total_Cash value=1000",
             "copy 2 of 2",
             "host-answer object=Gone method=RVCallBack value= fate=no-object why=no active object is named Gone",
             "clock to=2024-02-04T10:00:00+08:00",
             "clock=2024-02-03T23:00:00+08:00",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // "released" is the argument of the Trigger's event, so it would show on the title only if the
    // garbled answer had been accepted.
    EXPECT_EQ(r.out.find("text=released"), std::string::npos) << r.out;

    // Only the trace is named here: the host file, the script and the clock are not passed again.
    const BinaryRun again = runDuskfall("sim --replay " + quoted(trace));
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("replay matches"), std::string::npos) << again.out;

    // The same run without the host: calls go out, nothing answers, nothing changes.
    const BinaryRun silent = runDuskfall(sim("--script " + quoted(dir / "script.txt")));
    ASSERT_EQ(silent.code, 0) << silent.out;
    EXPECT_NE(silent.out.find("host-call method=ShowAD_JL"), std::string::npos);
    EXPECT_EQ(silent.out.find("host-answer"), std::string::npos) << silent.out;
    // The click alone pays nothing; the cash comes with the host's answer.
    EXPECT_EQ(silent.out.find("Total_Cash"), std::string::npos) << silent.out;
}

// Each mistake must end the run with code 1 and a message that names the file and line, or the
// option, at fault.
TEST_F(HostRun, UnusableHostScriptsAndClocksAreNamed) {
    struct Case {
        const char* label;
        std::string host;  // file text; empty: no --host
        std::string more;
        const char* message;
    };
    // The script case needs only the path of bad.txt here; the file itself is written below,
    // before the first run.
    const Case cases[] = {
        {"a host script mistake", "on ShowAD_JL reply ADSS\n", "", "host.txt:1: usage: on METHOD reply OBJECT"},
        {"a clock without its offset", "", "--set-clock 2024-02-04T10:00:00",
         "--set-clock 2024-02-04T10:00:00: expected"},
        {"a clock in the script", "", "--script " + quoted(dir / "bad.txt"),
         "bad.txt:1: clock 2024-13-01T00:00:00Z: no such date"},
    };
    writeFile(dir / "bad.txt", "at 1 clock 2024-13-01T00:00:00Z\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string args = c.more;
        if (!c.host.empty()) {
            // Replaces the valid host file from SetUp, which the other cases leave unused because
            // they pass no --host.
            writeFile(dir / "host.txt", c.host);
            args += " --host " + quoted(dir / "host.txt");
        }
        const BinaryRun r = runDuskfall(sim(args));
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    // This file is never created, so the failure is in opening it, not in its contents.
    const BinaryRun missing = runDuskfall(sim("--host " + quoted(dir / "nowhere.txt")));
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("host script"), std::string::npos) << missing.out;
}

}  // namespace
