// The publisher's screens of the shipped content, run by the duskfall binary: a week
// of sign-ins with the clock set a day later each run, the wheel, the stamina refill
// on the run's clock and the stored refill stamp, the splash and the consent screen
// leading into the game, and the silenced log still in the trace.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/e2e/run_binary.h"

namespace {

namespace fs = std::filesystem;
using duskfall::test::BinaryRun;
using duskfall::test::quoted;
using duskfall::test::runDuskfall;
using duskfall::test::writeFile;

class PublisherRun : public ::testing::Test {
protected:
    std::string store() const { return "--prefs " + quoted(dir / "p.db"); }
    /// `sim` of a shipped scene on the test's store.
    BinaryRun sim(const std::string& scene, const std::string& more) {
        return runDuskfall("sim " + store() + " --scene " + scene + " " + more);
    }
    BinaryRun withScript(const std::string& scene, const std::string& script, const std::string& more) {
        writeFile(dir / "script.txt", script);
        return sim(scene, "--script " + quoted(dir / "script.txt") + " " + more);
    }
    std::string get(const std::string& key) {
        const BinaryRun r = runDuskfall("prefs " + store() + " get " + key);
        return r.code == 0 ? r.out.substr(0, r.out.size() - 1) : "(none)";
    }
    void setString(const std::string& key, const std::string& value) {
        ASSERT_EQ(runDuskfall("prefs " + store() + " set --string " + key + " -- " + quoted(fs::path(value))).code, 0);
    }
    void setInt(const std::string& key, int value) {
        ASSERT_EQ(runDuskfall("prefs " + store() + " set " + key + " " + std::to_string(value)).code, 0);
    }
    static bool has(const BinaryRun& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
    /// The stored refill stamp less `base`: how far into the run the refill was stamped.
    long long stampAfter(long long base) {
        const std::string text = get("beforeTime");
        if (text.size() < 3 || text.front() != '"') return -1;
        return std::stoll(text.substr(1, text.size() - 2)) - base;
    }

    duskfall::test::TempDir tmp{"duskfall-publisher-run"};
    const fs::path dir = tmp.path();
};

std::string dayClock(int day) {
    return "--set-clock 2024-06-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T10:00:00+08:00";
}

std::string claimScript(int slot) {
    return "at 0.5 click \"AdMore/签到/主签到/Day" + std::to_string(slot) +
           "/guang\"\n"
           "at 1 click \"AdMore/签到/领取/单倍领取\"\n";
}

TEST_F(PublisherRun, AWeekOfSignInsPaysEachDayAndStartsANewCycle) {
    // Days 10 to 16 of June are days 1 to 7 of the cycle, the 17th starts a new one,
    // and after two days away the cycle goes on where it was.
    const struct {
        int date;
        int slot;
        int coins;
    } days[] = {{10, 1, 5},   {11, 2, 15},  {12, 3, 30},  {13, 4, 50}, {14, 5, 75},
                {15, 6, 105}, {16, 7, 140}, {17, 1, 145}, {20, 2, 155}};
    for (const auto& d : days) {
        SCOPED_TRACE("June " + std::to_string(d.date));
        const BinaryRun r = withScript("Home", claimScript(d.slot), dayClock(d.date) + " --seconds 2");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(has(r, "isNewDay"));
        EXPECT_EQ(get("Coin"), std::to_string(d.coins));
        EXPECT_EQ(get("WEEK"), std::to_string(d.slot));
        EXPECT_EQ(get("DAY"), std::to_string(d.date));
    }
    // Once more the same day: signed already, nothing to claim.
    const BinaryRun again = withScript("Home", claimScript(2), dayClock(20) + " --seconds 2");
    EXPECT_TRUE(has(again, "oldDay"));
    EXPECT_EQ(get("Coin"), "155");
}

TEST_F(PublisherRun, TheWheelPaysTheSegmentItStopsOn) {
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        fs::remove(dir / "p.db");
        const BinaryRun r = withScript("Home",
                                       "at 0.5 click \"AdMore/主页/OpenWheel\"\n"
                                       "at 1 click \"AdMore/抽奖/主抽奖/领取\"\n"
                                       "at 30 click \"AdMore/抽奖/领取/单倍领取\"\n",
                                       "--seconds 31 --seed " + std::to_string(seed));
        ASSERT_EQ(r.code, 0) << r.out;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("text=([0-9]+)抽奖金币，目标值([0-9]+)"))) << r.out;
        EXPECT_EQ(get("Coin"), m[1].str());
        EXPECT_TRUE(has(r, "activated object=AdMore/抽奖/领取成功"));
    }
}

TEST_F(PublisherRun, StaminaRefillsOnTheRunsClockUpToTen) {
    setInt("TiLiFirst", 1);
    setInt("TiLi", 7);
    // The last refill was at the start of the run (2024-06-11 20:00 in Beijing, local
    // milliseconds): one point every two minutes of the run, then the cap.
    setString("beforeTime", "1718136000000");
    ASSERT_EQ(sim("Home", "--seconds 250").code, 0);
    EXPECT_EQ(get("TiLi"), "9");
    const long long stampedAt = stampAfter(1718136000000);  // the refill at 240 s of game time
    EXPECT_GE(stampedAt, 240000);
    EXPECT_LT(stampedAt, 240100);
    setString("beforeTime", "1718136000000");
    ASSERT_EQ(sim("Home", "--seconds 490").code, 0);
    EXPECT_EQ(get("TiLi"), "10");
}

TEST_F(PublisherRun, ADamagedRefillStampRestartsTheRefillFromNow) {
    setInt("TiLiFirst", 1);
    setInt("TiLi", 3);
    for (const char* stamp : {"soon", "-1", "99999999999999999999999", "9999999999999999"}) {
        SCOPED_TRACE(stamp);
        setString("beforeTime", stamp);
        const BinaryRun r = sim("Home", "--seconds 1");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(has(r, "the stamina refill counts from now"));
        EXPECT_EQ(get("TiLi"), "3");
        const long long stampedAt = stampAfter(1718136000000);  // at the start of the run
        EXPECT_GE(stampedAt, 0);
        EXPECT_LT(stampedAt, 100);
    }
}

TEST_F(PublisherRun, TheSplashShowsThePolicyOnceAndAgreeingGoesOnToBuildIndexTwo) {
    const BinaryRun r = withScript("Splash", "at 3.5 click \"Splash/policy/Agree\"\n", "--seconds 4");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has(r, "log-switch output=off"));
    EXPECT_TRUE(has(r, "[180] activated object=Splash/policy"));
    EXPECT_TRUE(has(r, "text=policyShow muted=true"));
    EXPECT_TRUE(has(r, "scene name=Title buildIndex=2\n"));
}

TEST_F(PublisherRun, TheConsentScreenOpensThePolicyAfterTwoSecondsAndContinuesOnAgree) {
    const BinaryRun r = withScript("Consent", "at 3 click \"Canvas/Agree\"\n", "--seconds 4");
    ASSERT_EQ(r.code, 0) << r.out;
    // Opened 2 s in, at frame 120: loaded as the next frame begins.
    EXPECT_TRUE(has(r, "[121] scene name=Policy"));
    EXPECT_TRUE(has(r, "host-call method=SetEmail args=[\"Email\",\"setEmail\",\"-1\"]"));
    EXPECT_TRUE(has(r, "log-switch output=off"));
    EXPECT_TRUE(has(r, "scene name=Title buildIndex=2\n"));
}

TEST_F(PublisherRun, TheAppStartsAtTheSplashAndGoesOnThroughTheTitle) {
    // No --scene: the first of the build list, as the app starts.
    writeFile(dir / "script.txt",
              "at 3.5 click \"Splash/policy/Agree\"\n"
              "at 4 click \"Canvas/HomeButton\"\n"
              "at 4.5 click \"Canvas/PlayButton\"\n"
              "at 5 click \"Canvas/PlayButton\"\n");
    const BinaryRun r = runDuskfall("sim " + store() + " --seconds 8 --script " + quoted(dir / "script.txt"));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string order[] = {"scene name=Splash buildIndex=0", "scene name=Title buildIndex=2", "scene name=Home",
                                 "scene name=Title buildIndex=2", "scene name=Menuselect"};
    std::size_t at = 0;
    for (const std::string& step : order) {
        SCOPED_TRACE(step);
        const std::size_t found = r.out.find(step, at);
        ASSERT_NE(found, std::string::npos) << r.out;
        at = found + step.size();
    }
    // The title's start-up did not hear the app get the focus: the run wrote it.
    EXPECT_EQ(get("focus"), "1");
}

}  // namespace
