// The device clock: zones by offset and by tz database name, local time, the
// simulated clock of headless runs and the --set-clock text.

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

TEST(TimeZone, ReadsOffsetsAndDatabaseNames) {
    struct Case {
        const char* text;
        bool valid;
        const char* name;
        int offsetInJanuary2024;  // minutes
    };
    // Offsets are normalised to the sign, two-digit hours and minutes, and a zero offset is named
    // UTC however it was written. The sign covers the minutes as well: -05:30 is -(5 * 60 + 30) =
    // -330. An offset without a sign is refused.
    const Case cases[] = {
        {"UTC", true, "UTC", 0},
        {"Z", true, "UTC", 0},
        {"+08:00", true, "+08:00", 480},
        {"+0800", true, "+08:00", 480},
        {"+8", true, "+08:00", 480},
        {"-05:30", true, "-05:30", -330},
        {"+00:00", true, "UTC", 0},
        {"Asia/Shanghai", true, "Asia/Shanghai", 480},
        {"Europe/Berlin", true, "Europe/Berlin", 60},
        {"America/New_York", true, "America/New_York", -300},
        {"+24:00", false, "", 0},
        {"+08:60", false, "", 0},
        {"08:00", false, "", 0},
        {"Mars/Olympus_Mons", false, "", 0},
        {"", false, "", 0},
    };
    // The offset of a database zone depends on the date. In January, Berlin and New York are on
    // winter time, which gives 60 and -300.
    const std::int64_t january = civilToMillis(2024, 1, 15, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto zone = TimeZone::parse(c.text);
        // Stops the test on a mismatch, so past this point an empty zone belongs to a text that
        // was meant to be refused.
        ASSERT_EQ(zone.has_value(), c.valid);
        if (!zone) continue;
        EXPECT_EQ(zone->name(), c.name);
        EXPECT_EQ(zone->offsetMinutesAt(january), c.offsetInJanuary2024);
    }
}

TEST(TimeZone, DatabaseZonesFollowTheirRulesOverTime) {
    // Offsets that no fixed table gets right: daylight saving, and past changes.
    struct Case {
        const char* zone;
        std::int64_t utcMillis;
        int offset;
    };
    // The two instants around 01:00 UTC lie one second apart and pin the change exactly: 60
    // minutes before it, 120 from it on. Shanghai in July 1988 is 480 + 60 = 540.
    const Case cases[] = {
        {"Europe/Berlin", civilToMillis(2024, 1, 15), 60},
        {"Europe/Berlin", civilToMillis(2024, 7, 15), 120},
        // Daylight saving began at 01:00 UTC on 2024-03-31.
        {"Europe/Berlin", civilToMillis(2024, 3, 31, 0, 59, 59), 60},
        {"Europe/Berlin", civilToMillis(2024, 3, 31, 1, 0, 0), 120},
        // Britain kept summer time all year from 1968 to 1971.
        {"Europe/London", civilToMillis(1970, 1, 1), 60},
        {"Europe/London", civilToMillis(2024, 1, 1), 0},
        // China had daylight saving from 1986 to 1991.
        {"Asia/Shanghai", civilToMillis(1988, 7, 1), 540},
        {"Asia/Shanghai", civilToMillis(1970, 1, 1), 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.utcMillis));
        const auto zone = TimeZone::named(c.zone);
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->offsetMinutesAt(c.utcMillis), c.offset);
    }
}

TEST(Clock, LocalTimeIsTheZonesReading) {
    // 16:30:05 UTC plus 8 hours is 00:30:05 on the next day, so the date, hour and weekday must
    // all carry over. The 250 ms are added by hand to check that the fraction survives the
    // conversion.
    FixedClock clock(civilToMillis(2024, 2, 3, 16, 30, 5) + 250, *TimeZone::named("Asia/Shanghai"));
    const LocalDateTime t = clock.now();
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 4);  // past midnight in Beijing
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 5);
    EXPECT_EQ(t.millisecond, 250);
    EXPECT_EQ(t.weekday, 0);  // Sunday
    EXPECT_EQ(t.utcOffsetMinutes, 480);
    EXPECT_EQ(t.zoneName, "Asia/Shanghai");
    // Before 1970 too.
    clock.set(civilToMillis(1969, 12, 31, 23, 59, 59));
    // Without the return to UTC, this instant would read as 07:59:59 on 1 January 1970 in
    // Shanghai. It lies 1000 ms before the epoch, so the conversion must round towards the earlier
    // day; that day was a Wednesday, number 3 counted from Sunday.
    clock.setZone(TimeZone::utc());
    EXPECT_EQ(clock.now().year, 1969);
    EXPECT_EQ(clock.now().weekday, 3);
}

TEST(ClockSetting, ReadsInstantAndZone) {
    struct Case {
        const char* text;
        std::int64_t utcMillis;
        const char* zone;
        const char* formatted;
    };
    // The third text is written back in normal form: the offset gains its colon, .5 becomes .500,
    // and whole seconds carry no fraction. In the last row 23:59:59 at -05:00 is 04:59:59 UTC of
    // the following day, 1 March, because 2024 is a leap year. A name in brackets becomes the
    // zone, while the offset is still written in front of it.
    const Case cases[] = {
        {"2024-02-04T10:00:00+08:00", civilToMillis(2024, 2, 4, 2), "+08:00", "2024-02-04T10:00:00+08:00"},
        {"2024-02-04T02:00:00Z", civilToMillis(2024, 2, 4, 2), "UTC", "2024-02-04T02:00:00Z"},
        {"2024-02-04T10:00:00.5+0800", civilToMillis(2024, 2, 4, 2) + 500, "+08:00", "2024-02-04T10:00:00.500+08:00"},
        {"2024-07-01T14:00:00+02:00[Europe/Berlin]", civilToMillis(2024, 7, 1, 12), "Europe/Berlin",
         "2024-07-01T14:00:00+02:00[Europe/Berlin]"},
        {"2024-02-29T23:59:59-05:00", civilToMillis(2024, 3, 1, 4, 59, 59), "-05:00", "2024-02-29T23:59:59-05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto s = parseClockSetting(c.text, &error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->utcMillis, c.utcMillis);
        EXPECT_EQ(s->zone.name(), c.zone);
        EXPECT_EQ(formatClockSetting(*s), c.formatted);
        // Parsing the written form again must give the same instant and the same zone, so a
        // setting can be saved as text without loss.
        const auto again = parseClockSetting(formatClockSetting(*s));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->utcMillis, s->utcMillis);
        EXPECT_EQ(again->zone, s->zone);
    }
}

TEST(ClockSetting, RefusesWhatIsNotAnInstant) {
    struct Case {
        const char* text;
        const char* why;  // part of the message
    };
    // Each text is checked for its date, its offset and its zone name. The row for Berlin has
    // valid parts that contradict each other: in July the zone is at +02:00, so +08:00 would name
    // a different instant.
    const Case cases[] = {
        {"2024-02-04T10:00:00", "offset"},        // no offset: which instant?
        {"2024-02-04 10:00:00+08:00", "offset"},  // not the form
        {"2024-02-30T10:00:00+08:00", "no such date"},
        {"2024-02-04T24:00:00+08:00", "no such date"},
        {"2024-02-04T10:00:00+25:00", "offset"},
        {"2024-02-04T10:00:00+08:00[Nowhere/Atall]", "unknown time zone"},
        {"2024-07-01T14:00:00+08:00[Europe/Berlin]", "is not at +08:00"},
        {"", "offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseClockSetting(c.text, &error));
        // Looks for a fragment of the message, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(SimulatedClock, MovesWithTheEnginesUnscaledTime) {
    test::TestWorld w;
    SimulatedClock clock(civilToMillis(2024, 2, 4, 2), TimeZone::fixed(480));
    EXPECT_EQ(clock.utcMillis(), civilToMillis(2024, 2, 4, 2));  // stands still alone
    w.seconds(1.0);
    // The engine has already run for one second here. Following counts from the engine time at
    // this call, so that second is not added to the clock.
    clock.follow(w.time());
    EXPECT_EQ(clock.utcMillis(), civilToMillis(2024, 2, 4, 2));  // following keeps the instant
    w.time().setTimeScale(0);                                    // a paused game's clock still runs
    w.seconds(2.0);
    // The scale is 0, so scaled time stands still; the two seconds come from unscaled time alone.
    EXPECT_EQ(clock.utcMillis(), civilToMillis(2024, 2, 4, 2, 0, 2));
    // Sets a new instant and zone while the clock keeps following. Time is counted from the new
    // instant, so the next half second gives exactly 500 ms more.
    clock.set(civilToMillis(2024, 10, 7, 2), TimeZone::utc());
    w.seconds(0.5);
    EXPECT_EQ(clock.utcMillis(), civilToMillis(2024, 10, 7, 2) + 500);
    EXPECT_EQ(clock.now().zoneName, "UTC");
}

}  // namespace
}  // namespace duskfall
