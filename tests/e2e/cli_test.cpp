// The duskfall command run as a process: exit codes, messages, and the files it
// leaves behind.

#include <gtest/gtest.h>
#include <algorithm>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/run_binary.h"

namespace {

namespace fs = std::filesystem;

using RunResult = duskfall::test::BinaryRun;
using duskfall::test::quoted;

// Starts the duskfall binary once per call and judges it by its exit code and captured output.
// Tests build an argument string, pass it through cli and search the text that comes back, so
// error messages must be part of that output. Nothing is kept in memory between two calls: a store
// or a trace passes from one process to the next as a file in the fixture's temporary directory.
// Exit code 0 means success, 1 a command that failed while being carried out, and 2 a command line
// that could not be understood.
RunResult cli(const std::string& args) { return duskfall::test::runDuskfall(args); }
void write(const fs::path& file, const std::string& text) { duskfall::test::writeFile(file, text); }

class CliTest : public ::testing::Test {
protected:
    duskfall::test::TempDir tmp{"duskfall-cli"};
    // Must stay below tmp, because members are initialised in the order they are declared and this
    // one reads tmp.
    const fs::path dir = tmp.path();
};

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    // Covers no command, an unknown one, a value that is not a number, two options that exclude
    // each other, a command without its subcommand, and an unknown option.
    for (const char* args : {"", "nonsense", "sim --frames x", "sim --frames 3 --seconds 2", "prefs", "sim --bogus"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(cli(args).code, 2);
    }
}

TEST_F(CliTest, SimRunsTheDemoSceneAndPrintsItsTrace) {
    const RunResult r = cli("sim --memory --scene Demo --frames 5");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene name=Demo"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("end scene=Demo frames=5"), std::string::npos) << r.out;
}

// An hour, 3600 seconds, is the limit for a run that waits on a condition, but a time asked for by
// name may go beyond it. 5400 is well past the hour and 3600.5 only just, so a limit applied by
// mistake shows up in both.
TEST_F(CliTest, UntilSecondsRunsToThatTimePastAnHourAndTheSummarySaysHowFast) {
    const struct {
        const char* until;
        const char* says;
    } cases[] = {
        {"seconds:5400", "simulated 5400.00 s (run 5400.00 s)"},
        {"seconds:3600.5", "(run 3600.50 s)"},
        // Waiting for a result that never comes still ends after an hour.
        {"result", "(run 3600.00 s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.until);
        const RunResult r = cli(std::string("sim --memory --scene Demo --quiet --until ") + c.until);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // The first letter tells the cases apart: "seconds:..." ends because its until condition
        // was met, while "result" is cut off by the time limit and reports "seconds".
        EXPECT_NE(r.out.find(std::string("stopped by ") + (c.until[0] == 's' ? "until" : "seconds")), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(" s wall ("), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" frames/s), stopped by"), std::string::npos) << r.out;
    }
}

TEST_F(CliTest, ScriptActionsThatFindNothingAreLoggedWithTheirLine) {
    // The demo scene has no player and no buttons: every input action fails, visibly.
    write(dir / "s.txt",
          "at 0.1 set Level 4\n"
          "at 0.2 click \"Canvas/Nope\"\n"
          "at 0.3 tap nonsense\n"
          "at 0.4 aim \"Nobody\"\n");
    // One simulated second leaves room for all four actions, the last of which is due at 0.4.
    // Actions that find nothing are logged but do not fail the run, so the exit code stays 0.
    const RunResult r = cli("sim --memory --scene Demo --seconds 1 --json --script " + quoted(dir / "s.txt"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(R"("key":"Level","value":4)"), std::string::npos) << r.out;
    for (const char* line :
         {R"(script line 2: click \"Canvas/Nope\": not found)", R"(script line 3: tap \"nonsense\": not found)",
          R"(script line 4: aim \"Nobody\": not found)"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST_F(CliTest, FailuresExitWithOneAndOneLineNamingTheCause) {
    // The build file itself is valid and lists a scene whose only component has an unknown type,
    // so the error arises while the scene is read. The directory "missing" is never created.
    write(dir / "broken/build.json", R"({"scenes": ["Bad"]})");
    write(dir / "broken/scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    struct Case {
        std::string args;
        std::string mentions;
    } cases[] = {
        {"sim --memory --scene Nowhere --frames 1", "\"Nowhere\""},
        {"sim --memory --frames 1 --content " + quoted(dir / "broken"), "NoSuchThing"},
        {"sim --memory --frames 1 --content " + quoted(dir / "missing"), "build.json"},
        {"sim --memory --frames 1 --set Level", "KEY=VALUE"},
        {"scenes check " + quoted(dir / "broken"), "components[0].type"},
    };
    // A --set without a value is found here with exit code 1, not among the usage errors that exit
    // with 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = cli(c.args);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
}

TEST_F(CliTest, PrefsCommandsEditAStoreFile) {
    const std::string store = "--prefs " + quoted(dir / "p.db");
    EXPECT_EQ(cli("prefs " + store + " set Level 9").code, 0);
    // With --string the digits are stored as text, which the listing shows by its quotes. Without
    // it the value has to be a number, so "nine" is refused below.
    EXPECT_EQ(cli("prefs " + store + " set beforeTime 123 --string").code, 0);
    EXPECT_EQ(cli("prefs " + store + " get Level").out, "9\n");
    EXPECT_EQ(cli("prefs " + store + " list").out, "Level = 9\nbeforeTime = \"123\"\n");
    EXPECT_EQ(cli("prefs " + store + " set Level nine").code, 1);
    EXPECT_EQ(cli("prefs " + store + " unset Level").code, 0);
    const RunResult missing = cli("prefs " + store + " get Level");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("Level"), std::string::npos);
}

TEST_F(CliTest, SimWritesTheStoreFileDurably) {
    const std::string store = "--prefs " + quoted(dir / "p.db");
    // Leaves out --memory so that the store is a real file. The value is then read by a second
    // process, which can only see what the first one wrote to disk.
    ASSERT_EQ(cli("sim --scene Demo --frames 1 --set Level=7 " + store).code, 0);
    EXPECT_EQ(cli("prefs " + store + " get Level").out, "7\n");
}

TEST_F(CliTest, ADamagedStoreIsKeptAsideAndNamed) {
    write(dir / "p.db", "this is not a store");
    const RunResult r = cli("sim --scene Demo --frames 1 --prefs " + quoted(dir / "p.db"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find((dir / "p.db").string()), std::string::npos) << r.out;
    // Counts the files put aside. Only the start of their name is checked, since the rest is up to
    // the program. There must be exactly one, with the damaged bytes unchanged.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("p.db.damaged-", 0) == 0) {
            ++aside;
            std::ifstream in(e.path());
            std::stringstream s;
            s << in.rdbuf();
            EXPECT_EQ(s.str(), "this is not a store");
        }
    EXPECT_EQ(aside, 1);
    // Asked to, the game starts on an empty store.
    EXPECT_EQ(cli("sim --scene Demo --frames 1 --reset-damaged-store --prefs " + quoted(dir / "p.db")).code, 0);
}

TEST_F(CliTest, ReplayOfARecordedTracePassesAndAnEditedOneNamesTheEvent) {
    const fs::path trace = dir / "run.jsonl";
    ASSERT_EQ(
        cli("sim --memory --scene Demo --frames 4 --set Level=3 --set Map=1 --quiet --trace " + quoted(trace)).code, 0);
    // The replay gets nothing but the trace, so the scene, the frame count and the sets must all
    // come from the file.
    const RunResult same = cli("sim --replay " + quoted(trace));
    EXPECT_EQ(same.code, 0) << same.out;
    EXPECT_NE(same.out.find("replay matches"), std::string::npos);

    std::ifstream in(trace);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // Edit the recorded store write of Map (not the run header that causes it).
    const std::size_t at = text.find("\"event\":\"store\",\"key\":\"Map\",\"value\":1");
    ASSERT_NE(at, std::string::npos) << text;
    // Searching from the event's position keeps the edit inside that event. The 9 is the length of
    // "value":1 with its quotes.
    text.replace(text.find("\"value\":1", at), 9, "\"value\":2");
    const auto editedEvent = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    write(trace, text);
    const RunResult edited = cli("sim --replay " + quoted(trace));
    EXPECT_EQ(edited.code, 1);
    // The space after the number keeps event 2 from matching a message about event 25.
    EXPECT_NE(edited.out.find("replay differs at event " + std::to_string(editedEvent) + " "), std::string::npos)
        << edited.out;
    EXPECT_NE(edited.out.find("\"value\":2"), std::string::npos) << edited.out;
}

}  // namespace
