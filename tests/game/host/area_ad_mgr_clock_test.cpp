// The ad gate's moment: Beijing time from the device clock and zone, the free-time
// and working-day verdicts, and the holiday calendar with files for later years.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/host/area_ad_mgr.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;
using ::testing::HasSubstr;

// Dereferences the parse result unchecked, so pass only zone names known to parse.
TimeZone zone(const char* name) { return *TimeZone::parse(name); }

/// Sets the device clock to a Beijing wall-clock time on a device at UTC+8.
void setBeijing(TestWorld& w, int y, int mo, int d, int h, int mi, int s = 0) {
    w.clock().setZone(zone("Asia/Shanghai"));
    // The fields are first turned into milliseconds as if they were UTC, then moved back eight
    // hours: 10:00 in Beijing is the instant 02:00 UTC.
    w.clock().set(civilToMillis(y, mo, d, h, mi, s) - 8 * 3600 * 1000);
}

// Three verdicts are taken at the same moment and do not simply mirror each other. Free time runs
// from 20:00 up to, but not including, 07:00 and covers weekends; it knows nothing of the
// calendar, so a holiday Monday at 10:00 is not free time. The working-day verdict lets a calendar
// entry override the weekday, yet the late hours still win: the make-up Sunday is a working day at
// 10:00 and not at 20:00.
TEST(AreaAdMgrClock, VerdictsOfTheMoment) {
    struct Case {
        const char* label;
        int y, mo, d, h, mi;
        bool workDay, freeTime, weekend;
    };
    const Case cases[] = {
        {"a make-up working Sunday", 2024, 2, 4, 10, 0, true, true, true},
        {"the make-up Sunday's evening", 2024, 2, 4, 20, 0, false, true, true},
        {"a holiday Monday", 2024, 10, 7, 10, 0, false, false, false},
        {"a holiday Tuesday", 2024, 10, 1, 10, 0, false, false, false},
        {"an unlisted Tuesday at 19:59", 2024, 3, 5, 19, 59, true, false, false},
        {"an unlisted Tuesday at 20:00", 2024, 3, 5, 20, 0, false, true, false},
        {"an unlisted Tuesday at 06:59", 2024, 3, 5, 6, 59, false, true, false},
        {"an unlisted Tuesday at 07:00", 2024, 3, 5, 7, 0, true, false, false},
        {"an unlisted Saturday", 2024, 3, 9, 10, 0, false, true, true},
        {"a make-up Saturday at night", 2024, 9, 14, 21, 0, false, true, true},
        {"a make-up Saturday by day", 2024, 9, 14, 8, 0, true, true, true},
        {"a day of another year falls back on the rules", 2025, 1, 1, 10, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new world for each row, because the gate and its calendar belong to the engine and
        // would otherwise carry over.
        TestWorld w;
        setBeijing(w, c.y, c.mo, c.d, c.h, c.mi);
        AreaAdMgr& gate = AreaAdMgr::Ins(w.engine());
        // The calendar has to be read before IsWorkDay is asked, since the holiday and make-up
        // rows depend on its entries.
        gate.RequestSpecialDay();
        EXPECT_EQ(gate.IsWorkDay(), c.workDay);
        // The free-time and weekend verdicts are static and take just the clock, so they cannot
        // depend on what the gate has loaded.
        EXPECT_EQ(AreaAdMgr::InFreeTime(w.clock()), c.freeTime);
        EXPECT_EQ(AreaAdMgr::IsWeekend(w.clock()), c.weekend);
    }
}

// bjNow takes the wall clock the device shows and reads it as Beijing time, so the result is the
// Unix time plus the zone's offset minus eight hours. In New York the moment below shows as 21:00
// the evening before, at UTC-5, which gives the Unix time minus 13 hours.
TEST(AreaAdMgrClock, BeijingSecondsFromTheDevicesWallClock) {
    struct Case {
        const char* zone;
        std::int64_t bjNow;  // at 2024-02-04 02:00 UTC (Unix 1707012000)
    };
    const std::int64_t unix = 1707012000;
    const Case cases[] = {
        {"Asia/Shanghai", unix},  // a device at UTC+8: the Unix time
        {"+08:00", unix},
        {"UTC", unix - 8 * 3600},  // its wall clock read as Beijing time
        {"Europe/Berlin", unix - 7 * 3600},
        {"America/New_York", unix - 13 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // The clock counts milliseconds while bjNow answers in seconds, hence the factor.
        FixedClock clock(unix * 1000, zone(c.zone));
        EXPECT_EQ(AreaAdMgr::bjNow(clock), c.bjNow);
    }
    // A device clock at the Beijing epoch reads 0: a clock not set.
    FixedClock unset(0, zone("+08:00"));
    EXPECT_EQ(AreaAdMgr::bjNow(unset), 0);
    TestWorld w;
    w.clock().set(0);
    w.clock().setZone(zone("+08:00"));
    // An unset clock gives a working day, no free time and no weekend. An ordinary reading of that
    // moment agrees, as 1970-01-01 was a Thursday and 08:00 lies within working hours.
    EXPECT_TRUE(AreaAdMgr::Ins(w.engine()).IsWorkDay());
    EXPECT_FALSE(AreaAdMgr::InFreeTime(unset));
    EXPECT_FALSE(AreaAdMgr::IsWeekend(unset));
}

// The stamp counts seconds from 08:00 on 1970-01-01, Beijing's wall time at the Unix epoch. A half
// second goes to the even neighbour: 500 ms gives 0, 1500 ms gives 2 and 2500 ms also gives 2;
// below the epoch -1500 ms gives -2. The last rows stand on both ends of the signed 32-bit range
// and one second beyond each.
TEST(AreaAdMgrClock, TimeStampRoundsHalvesToEvenAndStaysIn32Bits) {
    using std::chrono::milliseconds;
    struct Case {
        DateTime t;
        // Empty when the seconds do not fit in 32 bits, so a caller can tell that from a true 0.
        std::optional<std::int32_t> seconds;
    };
    const DateTime epoch = makeDateTime(1970, 1, 1, 8);
    const Case cases[] = {
        {epoch, 0},
        {epoch + milliseconds(499), 0},
        {epoch + milliseconds(500), 0},
        {epoch + milliseconds(501), 1},
        {epoch + milliseconds(1500), 2},
        {epoch + milliseconds(2500), 2},
        {epoch - milliseconds(500), 0},
        {epoch - milliseconds(1500), -2},
        {makeDateTime(2024, 2, 4, 10), 1707012000},
        {makeDateTime(2038, 1, 19, 11, 14, 7), INT32_MAX},
        {makeDateTime(2038, 1, 19, 11, 14, 8), std::nullopt},
        {makeDateTime(1901, 12, 14, 4, 45, 52), INT32_MIN},
        {makeDateTime(1901, 12, 14, 4, 45, 51), std::nullopt},
    };
    for (const Case& c : cases) {
        // Names a failing row by its distance from the epoch in milliseconds.
        SCOPED_TRACE((c.t - epoch).count());
        EXPECT_EQ(AreaAdMgr::GetTimeStamp(c.t), c.seconds);
    }
    // Past 2038 the clock counts as not set.
    FixedClock late(civilToMillis(2040, 1, 1), zone("+08:00"));
    // The stamp for 2040 does not fit in 32 bits, and bjNow turns that missing value into 0, the
    // same answer as for a clock at the epoch.
    EXPECT_EQ(AreaAdMgr::bjNow(late), 0);
}

// The text must be a whole decimal number. A leading space or a sign is accepted; a trailing
// space, an empty text, an exponent, a hex prefix and a number too large are refused. The date
// comes out in the device's zone, with the offset that applied at the converted instant.
TEST(AreaAdMgrClock, DateTimeOfSecondsInTheDevicesZone) {
    struct Case {
        const char* zone;
        const char* seconds;
        std::optional<DateTime> expected;
    };
    const Case cases[] = {
        {"+08:00", "0", makeDateTime(1970, 1, 1, 8)},
        {"UTC", "0", makeDateTime(1970, 1, 1, 0)},
        // Britain was at UTC+1 all through 1970: the zone's offset of then counts.
        {"Europe/London", "0", makeDateTime(1970, 1, 1, 1)},
        {"Asia/Shanghai", "1707012000", makeDateTime(2024, 2, 4, 10)},
        {"Asia/Shanghai", " 1707012000", makeDateTime(2024, 2, 4, 10)},
        {"Asia/Shanghai", "+60", makeDateTime(1970, 1, 1, 8, 1)},
        {"Asia/Shanghai", "-60", makeDateTime(1970, 1, 1, 7, 59)},
        {"Asia/Shanghai", "1707012000 ", std::nullopt},
        {"Asia/Shanghai", "", std::nullopt},
        {"Asia/Shanghai", "17e8", std::nullopt},
        {"Asia/Shanghai", "0x10", std::nullopt},
        {"Asia/Shanghai", "99999999999999999999", std::nullopt},
        {"Asia/Shanghai", "300000000000", std::nullopt},  // past year 9999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " '" + c.seconds + "'");
        // The clock stands at 0 in each row; the results differ only by the text and the zone.
        FixedClock clock(0, zone(c.zone));
        EXPECT_EQ(AreaAdMgr::GetDateTime(c.seconds, clock), c.expected);
    }
    FixedClock beijing(0, zone("Asia/Shanghai"));
    EXPECT_TRUE(AreaAdMgr::IsWeekendIn(1707012000, beijing));
    // The same Sunday at 10:00 is a weekend but not free time here: unlike InFreeTime, which says
    // yes at this moment, IsFreeTime does not count the weekend.
    EXPECT_FALSE(AreaAdMgr::IsFreeTime(1707012000, beijing));
    // The extreme values have no date that could be shown, and both verdicts must answer false for
    // them.
    EXPECT_FALSE(AreaAdMgr::IsFreeTime(INT64_MAX, beijing));
    EXPECT_FALSE(AreaAdMgr::IsWeekendIn(INT64_MIN, beijing));
}

TEST(HolidayCalendar, BuiltInTextHoldsThe2024Days) {
    std::string error;
    const auto days = parseSpecialDays(kHolidayMsg2024, &error);
    ASSERT_TRUE(days) << error;
    // The 38 entries are 30 days off and 8 make-up working days, as the count below confirms.
    ASSERT_EQ(days->size(), 38u);
    const SpecialDay& first = days->front();
    EXPECT_TRUE(first.holiday);
    EXPECT_EQ(first.name, "元旦");
    EXPECT_EQ(first.wage, 3);
    EXPECT_EQ(first.date, "2024-01-01");
    EXPECT_EQ(first.rest, 1);
    const SpecialDay& makeUp = (*days)[1];
    EXPECT_FALSE(makeUp.holiday);
    EXPECT_EQ(makeUp.name, "春节前补班");
    // Tells on which side of the holiday a make-up day falls: false for this one before the
    // festival, true for the last entry.
    EXPECT_FALSE(makeUp.after);
    EXPECT_EQ(makeUp.rest, 29);
    const SpecialDay& last = days->back();
    EXPECT_EQ(last.date, "2024-10-12");
    EXPECT_TRUE(last.after);
    EXPECT_EQ(last.rest, 0);  // absent: the default
    int holidays = 0;
    // A bool adds 0 or 1, so the sum is the number of days off.
    for (const SpecialDay& d : *days) holidays += d.holiday;
    EXPECT_EQ(holidays, 30);
    SpecialDayList list{*days};
    // The lookup goes by the day and ignores the time, so 23:59 still finds the entry. The result
    // is dereferenced unchecked, which is fine only for days known to be listed.
    EXPECT_EQ(list.FindInfo(makeDateTime(2024, 2, 4, 23, 59))->name, "春节前补班");
    EXPECT_EQ(list.FindInfo(makeDateTime(2024, 10, 7))->name, "国庆节");
    EXPECT_EQ(list.FindInfo(makeDateTime(2024, 10, 8)), nullptr);
    // The year is part of the match: 1 January is listed for 2024, yet the same day in 2025 finds
    // nothing.
    EXPECT_EQ(list.FindInfo(makeDateTime(2025, 1, 1)), nullptr);
}

// Entries are recognised by their first member: an object that opens with "holiday" is one, an
// object that opens with "date" is passed over without an error. Within an entry, unknown members
// are ignored and wrongly typed ones keep their defaults. Damage is treated otherwise: one broken
// entry refuses the whole text, with a reason.
TEST(HolidayCalendar, ReadsEntriesAsTheGateAlwaysHas) {
    struct Case {
        const char* label;
        std::string text;
        int entries;  // -1: refused
        const char* why;
    };
    const Case cases[] = {
        {"foreign and wrongly typed members keep defaults",
         R"({"code":0,"holiday":{"01-02":{"holiday":"yes","name":7,"wage":3.5,"date":"2025-01-02","extra":[1]}}})", 1,
         ""},
        {"an entry not led by holiday is not an entry",
         R"({"code":0,"holiday":{"01-02":{"date":"2025-01-02","holiday":true},"01-03":{"holiday":true,"date":"2025-01-03"}}})",
         1, ""},
        // The outer object must not begin with "holiday" (the files begin with "code"):
        // it would read as one entry that never closes.
        {"an outer object led by holiday", R"({"holiday":{"01-02":{"holiday":true}}})", -1, "not JSON"},
        {"no entries at all", R"({"code":0,"holiday":{}})", 0, ""},
        {"not JSON inside an entry", R"({"code":0,"holiday":{"01-02":{"holiday":true,"date":2025-01-02}}})", -1,
         "not JSON"},
        {"a number past any range", R"({"code":0,"holiday":{"01-02":{"holiday":true,"wage":5e999}}})", -1, "not JSON"},
        {"a trailing comma after the last entry", R"({"code":0,"holiday":{"01-02":{"holiday":true},}})", -1,
         "not JSON"},
        {"an entry with no end", "{\"code\":0,\"holiday\":{\"01-02\":{\"holiday\":true" + std::string(5000, ' '), -1,
         "without a closing brace"},
        {"a text far too large", std::string(300 * 1024, '}'), -1, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        const auto days = parseSpecialDays(c.text, &error);
        // Stops here on a mismatch, because the branches below read either the list or the error.
        ASSERT_EQ(days.has_value(), c.entries >= 0) << error;
        if (days) {
            EXPECT_EQ(static_cast<int>(days->size()), c.entries);
        } else {
            EXPECT_THAT(error, HasSubstr(c.why));
        }
    }
    // Uses the first row again, so that row must stay first in the table.
    const auto typed = parseSpecialDays(cases[0].text);
    // The text "yes" is not a boolean and 3.5 is not a whole number, so both members fall back to
    // their defaults, while the well-formed date beside them is kept.
    EXPECT_FALSE((*typed)[0].holiday);
    EXPECT_EQ((*typed)[0].name, "");
    EXPECT_EQ((*typed)[0].wage, 0);
    EXPECT_EQ((*typed)[0].date, "2025-01-02");
}

// Gives each test its own content directory. Tests write their calendar files first, then call
// gate() and RequestSpecialDay(), and finally look days up with find(); a file written after the
// request is not seen.
struct CalendarFiles : ::testing::Test {
    TestWorld w;
    test::ContentDir content;

    void SetUp() override {
        content.buildList({"Empty"});
        content.scene("Empty", R"({"objects": []})");
    }
    // Points the world at the directory before fetching the gate, so the calendar request that
    // follows finds the files.
    AreaAdMgr& gate() {
        w.useContent(content.path());
        return AreaAdMgr::Ins(w.engine());
    }
    // Returns a pointer into the engine's list, or null for a day that is not listed.
    const SpecialDay* find(int y, int m, int d) {
        return AreaAdMgr::specialDayList(w.engine()).FindInfo(makeDateTime(y, m, d));
    }
};

TEST_F(CalendarFiles, LaterYearsComeFromFiles) {
    content.write(
        "calendars/2025.json",
        R"({"code":0,"holiday":{"01-01":{"holiday":true,"name":"元旦","wage":3,"date":"2025-01-01","rest":1},)"
        R"("01-26":{"holiday":false,"name":"春节前补班","wage":1,"date":"2025-01-26"}}})");
    content.write("calendars/notes.txt", "not a calendar");
    AreaAdMgr& g = gate();
    g.RequestSpecialDay();
    EXPECT_TRUE(g.gotSpecialDayInfo);
    // Asserted before the pointer is used, as a missing entry would otherwise be dereferenced.
    ASSERT_TRUE(find(2025, 1, 26));
    EXPECT_FALSE(find(2025, 1, 26)->holiday);
    ASSERT_TRUE(find(2024, 2, 4));  // the built-in year stays
    // The 38 built-in entries plus the two from the file; notes.txt adds none and is only
    // mentioned in the log.
    EXPECT_EQ(AreaAdMgr::specialDayList(w.engine()).specialDays.size(), 40u);
    EXPECT_TRUE(w.logged("calendar files are named YYYY.json"));
    // Sunday 2025-01-26 10:00 is a make-up working day only by the file.
    setBeijing(w, 2025, 1, 26, 10, 0);
    // By weekday alone a Sunday would be no working day, so this verdict proves that the gate uses
    // the file's entry.
    EXPECT_TRUE(g.IsWorkDay());
}

TEST_F(CalendarFiles, AFileFor2024TakesThePlaceOfTheBuiltInText) {
    content.write("calendars/2024.json", R"({"code":0,"holiday":{"02-05":{"holiday":true,"date":"2024-02-05"}}})");
    gate().RequestSpecialDay();
    // The file replaces the built-in year as a whole and is not merged with it: the make-up day of
    // 4 February is gone although the file does not mention it.
    EXPECT_FALSE(find(2024, 2, 4));
    EXPECT_TRUE(find(2024, 2, 5));
}

// A bad file costs only its own year. The built-in 2024 and the file for 2026, which comes after
// the damaged one by name, both still count, and one error is logged.
TEST_F(CalendarFiles, ADamagedFileIsLeftOutAndSaysWhy) {
    content.write("calendars/2025.json", R"({"code":0,"holiday":{"01-01":{"holiday":true,"date":}}})");
    content.write("calendars/2026.json", R"({"code":0,"holiday":{"01-01":{"holiday":true,"date":"2026-01-01"}}})");
    gate().RequestSpecialDay();
    EXPECT_TRUE(find(2024, 10, 7));
    EXPECT_FALSE(find(2025, 1, 1));
    EXPECT_TRUE(find(2026, 1, 1));
    EXPECT_EQ(w.errorCount(), 1u);
    EXPECT_TRUE(w.logged("2025.json left out: the entries are not JSON"));
}

TEST_F(CalendarFiles, ParsedOnceAnEngine) {
    AreaAdMgr& g = gate();
    g.RequestSpecialDay();
    content.write("calendars/2025.json", R"({"code":0,"holiday":{"01-01":{"holiday":true,"date":"2025-01-01"}}})");
    g.RequestSpecialDay();
    // The second request reads nothing new, so a file added in between has no effect and the list
    // keeps its 38 built-in entries.
    EXPECT_FALSE(find(2025, 1, 1));
    EXPECT_EQ(AreaAdMgr::specialDayList(w.engine()).specialDays.size(), 38u);
}

}  // namespace
}  // namespace duskfall

namespace duskfall {
namespace {

// Checks the real calendar files in the source tree, so a slip made while editing one fails here
// and not in the game.
TEST(HolidayCalendar, ShippedCalendarFilesAreWholeAndDated) {
    const std::filesystem::path dir = std::filesystem::path(DUSKFALL_SOURCE_DIR) / "content/calendars";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        ++files;
        // The file name without its extension, for example "2025", which each date inside must
        // begin with.
        const std::string year = entry.path().stem().string();
        std::string error;
        const auto days = parseSpecialDays(readTextFile(entry.path()), &error);
        ASSERT_TRUE(days) << error;
        EXPECT_GE(days->size(), 20u);
        std::set<std::string> dates;
        for (const SpecialDay& d : *days) {
            EXPECT_EQ(d.date.substr(0, 5), year + "-") << d.date;
            // insert() reports false for a date already in the set, which is how a repeated day is
            // caught.
            EXPECT_TRUE(dates.insert(d.date).second) << "twice: " << d.date;
            EXPECT_FALSE(d.name.empty()) << d.date;
        }
    }
    // Without this an empty directory would pass, as the loop would check nothing.
    EXPECT_GE(files, 1);
}

TEST(HolidayCalendar, TheGameReads2025FromItsContent) {
    struct Case {
        int mo, d, h;
        bool workDay;
    };
    // All rows are at 10:00, within working hours, so the hour never decides. The first four need
    // the calendar to overturn the weekday, and the plain Thursday shows that unlisted days keep
    // the ordinary rule.
    const Case cases[] = {
        {1, 26, 10, true},   // a make-up Sunday
        {1, 28, 10, false},  // New Year's Eve, a Tuesday off
        {10, 6, 10, false},  // Mid-Autumn, a Monday off
        {10, 11, 10, true},  // a make-up Saturday
        {10, 9, 10, true},   // an ordinary Thursday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mo) + "-" + std::to_string(c.d));
        TestWorld w;
        w.useContent(std::filesystem::path(DUSKFALL_SOURCE_DIR) / "content");
        setBeijing(w, 2025, c.mo, c.d, c.h, 0);
        AreaAdMgr& gate = AreaAdMgr::Ins(w.engine());
        gate.RequestSpecialDay();
        EXPECT_EQ(gate.IsWorkDay(), c.workDay);
    }
}

}  // namespace
}  // namespace duskfall
