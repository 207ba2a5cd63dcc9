// The duskfall command given bad input, as a hostile or careless user would: every
// case ends at once with its exit code and one line that says what is wrong, and
// nothing the user had is lost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/prefs/preference_store.h"
#include "tests/e2e/run_binary.h"

namespace {

namespace fs = std::filesystem;
using duskfall::test::BinaryRun;
using duskfall::test::quoted;
using duskfall::test::readFile;
using duskfall::test::writeFile;
using ::testing::HasSubstr;
using ::testing::Not;

BinaryRun run(const std::string& args) { return duskfall::test::runDuskfall(args); }

// Each test gets its own temporary folder, so files of the same name in different tests do not
// meet.
class BadInputTest : public ::testing::Test {
protected:
    duskfall::test::TempDir tmp{"duskfall-bad-input"};
    // Members are initialised in the order they are declared, so this has to stay below the folder
    // object it takes its path from.
    const fs::path dir = tmp.path();
};

TEST_F(BadInputTest, BadNumbersInOptionsAreUsageErrorsThatSayWhatWasExpected) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
        {"--seed 18446744073709551616", "got \"18446744073709551616\""},
        {"--seed 1.5", "got \"1.5\""},
        {"--frames x", "--frames: expected a whole number from 0 to 2147483647, got \"x\""},
        {"--frames -3", "got \"-3\""},
        {"--seconds nan", "--seconds: expected a number of seconds >= 0, got \"nan\""},
        {"--seconds -1", "got \"-1\""},
        {"--until seconds:2xyz", "got \"seconds:2xyz\""},
        {"--until seconds:nan", "got \"seconds:nan\""},
        {"--until seconds:-5", "got \"seconds:-5\""},
        {"--until soon", "expected result, scene:NAME or seconds:S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const BinaryRun r = run(std::string("sim --memory --scene Demo --quiet ") + c.args);
        // Exit code 2 marks a wrong command line; the tests below expect 1 where the options are
        // well formed but what they point to cannot be used.
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.says));
        // The limit covers the whole output, so a full usage text printed after the message would
        // fail here.
        EXPECT_LT(r.out.size(), 200u) << "one short line";
    }
}

TEST_F(BadInputTest, PathsThatAreNotRegularFilesAreNamedAndNeverWaitedOn) {
    // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here.
    // A command that opened it without first checking the file's type would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    writeFile(dir / "content/build.json", R"({"scenes": ["Hall"]})");
    // The scene list names Hall, but the scene's own file is a folder. The content folder
    // therefore looks right until that scene is read.
    fs::create_directories(dir / "content/scenes/Hall.json");
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"sim --memory --scene Demo --frames 1 --script " + quoted(dir / "folder"), "cannot be read: it is a folder"},
        {"sim --memory --scene Demo --frames 1 --script " + quoted(dir / "fifo"), "cannot be read: it is a FIFO"},
        {"sim --replay " + quoted(dir / "fifo"), "cannot be read: it is a FIFO"},
        {"sim --memory --frames 1 --content " + quoted(dir / "content"), "Hall.json: cannot be read: it is a folder"},
        {"sim --scene Demo --frames 1 --prefs " + quoted(dir / "fifo"), "it is a FIFO"},
        {"prefs --prefs " + quoted(dir / "fifo") + " list", "it is a FIFO"},
        {"prefs --prefs " + quoted(dir / "folder") + " list", "it is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const BinaryRun r = run(c.args);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.says));
        // A fresh start is a remedy for a broken store only; offering it for a mistyped path would
        // mislead the user.
        EXPECT_THAT(r.out, Not(HasSubstr("--reset-damaged-store"))) << "nothing here is a damaged store";
    }
}

TEST_F(BadInputTest, OnlyADamagedStoreIsOfferedAFreshStartAndPrefsCanTakeIt) {
    writeFile(dir / "damaged.db", "not a store at all");
    { duskfall::SqlitePreferenceStore(dir / "newer.db").setInt("Level", 3); }
    // Raw SQLite is used to make a sound store look like one from a later format: it still holds
    // its data, and only its version number is raised to 2. The store object above is closed by
    // then, as its block has ended.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "newer.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the command runs, so that this connection cannot get in its way.
    sqlite3_close(db);

    const BinaryRun damaged = run("sim --scene Demo --frames 1 --prefs " + quoted(dir / "damaged.db"));
    EXPECT_EQ(damaged.code, 1);
    EXPECT_THAT(damaged.out, HasSubstr("run with --reset-damaged-store"));
    const BinaryRun newer = run("sim --scene Demo --frames 1 --prefs " + quoted(dir / "newer.db"));
    EXPECT_EQ(newer.code, 1);
    EXPECT_THAT(newer.out, HasSubstr("newer"));
    // This store is intact, just not readable by this program, so the message must not suggest
    // starting afresh and setting good data aside.
    EXPECT_THAT(newer.out, Not(HasSubstr("--reset-damaged-store")));

    // Written again so that the reset meets a known damaged file, whatever the refused run did
    // with it.
    writeFile(dir / "damaged.db", "not a store either");
    const BinaryRun reset = run("prefs --prefs " + quoted(dir / "damaged.db") + " --reset-damaged-store set Level 4");
    EXPECT_EQ(reset.code, 0) << reset.out;
    EXPECT_THAT(reset.out, HasSubstr("was damaged; kept as"));
    // A separate process reads the value back, which shows that the reset left a working store on
    // disk and that the set in the same command went into it.
    EXPECT_EQ(run("prefs --prefs " + quoted(dir / "damaged.db") + " get Level").out, "4\n");
}

TEST_F(BadInputTest, AnEmptyStoreFileBecomesTheStoreWithANotice) {
    writeFile(dir / "p.db", "");
    const BinaryRun r = run("sim --scene Demo --frames 1 --quiet --prefs " + quoted(dir / "p.db"));
    EXPECT_EQ(r.code, 0) << r.out;
    // The notice has to appear in spite of --quiet, as the user may have expected saved data in
    // that file.
    EXPECT_THAT(r.out, HasSubstr("was an empty file; starting on an empty store"));
    // The first run has turned the file into a real store, so the second has nothing to report.
    const BinaryRun again = run("sim --scene Demo --frames 1 --quiet --prefs " + quoted(dir / "p.db"));
    EXPECT_THAT(again.out, Not(HasSubstr("empty file")));
}

TEST_F(BadInputTest, PrefsPrintsStringsWithNulsAndLineBreaksWhole) {
    {
        duskfall::SqlitePreferenceStore store(dir / "p.db");
        // The length is needed because the text contains a NUL: without it the string would end
        // after "Ash". The 11 characters are Ash, the NUL, ley, the line break and the quoted 2.
        store.setString("name", std::string("Ash\0ley\n\"2\"", 11));
        store.setString(std::string("odd\nkey", 7), "x");
    }
    EXPECT_EQ(run("prefs --prefs " + quoted(dir / "p.db") + " get name").out, "\"Ash\\x00ley\\n\\\"2\\\"\"\n");
    // The line break in the key is escaped as well, so the list keeps one line per entry. Keys are
    // printed without quotes, text values with them.
    EXPECT_EQ(run("prefs --prefs " + quoted(dir / "p.db") + " list").out,
              "name = \"Ash\\x00ley\\n\\\"2\\\"\"\nodd\\nkey = \"x\"\n");
}

TEST_F(BadInputTest, ScenesCheckReportsEveryBrokenSceneNotOnlyTheFirst) {
    // Both broken scenes come before the good one, so a check that stopped at the first fault
    // would miss the second fault and the "ok" line.
    writeFile(dir / "c/build.json", R"({"scenes": ["Huge", "Twice", "Fine"]})");
    // 1e400 is correct JSON by its grammar but too large for a double.
    writeFile(dir / "c/scenes/Huge.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
    // Many JSON readers silently keep one of two equal keys; here the repeat must be an error that
    // names the key and the object.
    writeFile(dir / "c/scenes/Twice.json", R"({"objects": [{"name": "A", "layer": 1, "layer": 2}]})");
    writeFile(dir / "c/scenes/Fine.json", R"({"objects": [{"name": "A"}]})");
    const BinaryRun r = run("scenes check " + quoted(dir / "c"));
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.out, HasSubstr("Huge.json: not valid JSON: line 1, column"));
    EXPECT_THAT(r.out, HasSubstr("number overflow parsing '1e400'"));
    EXPECT_THAT(r.out, HasSubstr("Twice.json: not valid JSON: duplicate key \"layer\" in objects[0]"));
    EXPECT_THAT(r.out, HasSubstr("ok " + (dir / "c/scenes/Fine.json").string()));
    EXPECT_THAT(r.out, HasSubstr("2 fault(s)"));
}

TEST_F(BadInputTest, ReplayOfADeepOrDamagedTraceFailsWithOneLine) {
    // The brackets balance, so depth is the only thing wrong with this line. Nesting is allowed to
    // 256, so the bracket in column 257 is the first one refused, long before a recursive parser
    // could use up the stack.
    const std::string deep = std::string(18000, '[') + std::string(18000, ']');
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"deep line", deep + "\n", ":1: not a trace event: line 1, column 257: nested more than 256"},
        {"event not a string", "{\"event\": 5}\n", "the first event is not a run event"},
        {"frames beyond int",
         R"({"event":"run","scene":"Demo","seed":1,"frames":1e300,"seconds":-1,"until":"","script":"","content":""})"
         "\n",
         "damaged frame count"},
        {"set value of the wrong type",
         R"({"event":"run","scene":"Demo","seed":1,"frames":1,"seconds":-1,"until":"","script":"","content":"","set":[{"key":"Level","value":[1]}]})"
         "\n",
         "damaged set entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file, so no trace is left over from the case before.
        writeFile(dir / "t.jsonl", c.text);
        const BinaryRun r = run("sim --replay " + quoted(dir / "t.jsonl"));
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.says));
    }
}

TEST_F(BadInputTest, RunsWithSeedsBeyondWhatADoubleHoldsReplayTheSame) {
    // These are 2^53 + 1, 2^63 and 2^64 - 1. A double would turn the first into 9007199254740992.
    for (const char* seed : {"9007199254740993", "9223372036854775808", "18446744073709551615"}) {
        SCOPED_TRACE(seed);
        const fs::path trace = dir / (std::string(seed) + ".jsonl");
        ASSERT_EQ(run(std::string("sim --memory --scene Demo --frames 3 --quiet --seed ") + seed + " --trace " +
                      quoted(trace))
                      .code,
                  0);
        // The trace must hold the seed digit for digit. The replay alone would not show a rounded
        // seed if the run itself had used the rounded one.
        EXPECT_THAT(readFile(trace), HasSubstr(seed));
        // No seed is passed here, so the replay has to take it from the trace.
        const BinaryRun replay = run("sim --replay " + quoted(trace));
        EXPECT_EQ(replay.code, 0) << replay.out;
        EXPECT_THAT(replay.out, HasSubstr("replay matches"));
    }
}

}  // namespace
