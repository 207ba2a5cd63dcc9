/*
 * Converts between UTC milliseconds and local dates and times, and supplies the clocks that do so.
 * A TimeZone holds either a fixed offset or a pointer to time zone rules, and its task is to give
 * the offset at a UTC instant; Clock::localTime builds on that. SystemClock reads the machine's
 * time, SimulatedClock advances a start instant by engine time. The clock setting functions turn
 * text into an instant with its zone, and back.
 */
#include "platform/core/clock.h"

#include <date/tz.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "platform/core/time.h"

namespace duskfall {

namespace {

using Millis = std::chrono::milliseconds;
using SysMillis = std::chrono::sys_time<Millis>;

const date::time_zone* rulesOf(const void* rules) { return static_cast<const date::time_zone*>(rules); }

std::string offsetText(int minutes) {
    const int a = std::abs(minutes);
    char buf[8];
    // The sign is written separately so that -30 gives "-00:30". `% 100` holds the hours to two
    // digits, which keeps the text within the buffer.
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60 % 100, a % 60);
    return buf;
}

// "+08:00", "-0530", "+8": minutes east of UTC.
std::optional<int> parseOffset(std::string_view text) {
    // The whole text must match. Without a colon the last two digits are the minutes once there
    // are three or more: "+530" gives 330, "-0530" gives -330, "+8" gives 480.
    static const std::regex form(R"(([+-])(\d{1,2})(?::?(\d{2}))?)");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, form)) return std::nullopt;
    const int hours = std::stoi(m[2].str());
    const int minutes = m[3].matched ? std::stoi(m[3].str()) : 0;
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int total = hours * 60 + minutes;
    return m[1].str() == "-" ? -total : total;
}

void fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

}  // namespace

// ---------------------------------------------------------------------------------
// TimeZone

TimeZone TimeZone::fixed(int offsetMinutes) {
    TimeZone z;
    z.fixedOffset_ = offsetMinutes;
    z.name_ = offsetMinutes == 0 ? "UTC" : offsetText(offsetMinutes);
    return z;
}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
    if (name.empty()) return std::nullopt;
    try {
        TimeZone z;
        z.rules_ = date::locate_zone(name);
        // Takes the name from the record found, which can differ from the one asked for when that
        // is an alias.
        z.name_ = std::string(rulesOf(z.rules_)->name());
        return z;
    } catch (const std::exception&) {
        return std::nullopt;  // no such zone, or no tz data on this machine
    }
}

std::optional<TimeZone> TimeZone::parse(std::string_view text) {
    if (text == "UTC" || text == "Z") return utc();
    // A leading sign settles that this is an offset: "+99" fails here and is not tried as a zone
    // name.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (auto minutes = parseOffset(text)) return fixed(*minutes);
        return std::nullopt;
    }
    return named(text);
}

int TimeZone::offsetMinutesAt(std::int64_t utcMillis) const {
    if (!rules_) return fixedOffset_;
    const auto info = rulesOf(rules_)->get_info(SysMillis(Millis(utcMillis)));
    // Whole minutes only: an offset with seconds, as in old local mean times, loses them.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(info.offset).count());
}

// ---------------------------------------------------------------------------------
// Clocks

std::int64_t civilToMillis(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    // The fields are read as UTC. A day past the month's end runs on into the next month: 30
    // February 2023 becomes 2 March.
    const sys_days d{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                     std::chrono::day{static_cast<unsigned>(day)}};
    const auto t = d + hours{hour} + minutes{minute} + seconds{second};
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

LocalDateTime Clock::localTime(std::int64_t utc) const {
    using namespace std::chrono;
    const TimeZone z = zone();
    LocalDateTime t;
    t.utcOffsetMinutes = z.offsetMinutesAt(utc);
    t.zoneName = z.name();
    const local_time<milliseconds> local{milliseconds(utc + std::int64_t{t.utcOffsetMinutes} * 60000)};
    // floor, not truncation, keeps the time of day from going negative before 1970: utc 0 at
    // offset -300 is -18000000 ms local, which gives 31 December 1969, 19:00.
    const local_days day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> hms{local - day};
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(hms.hours().count());
    t.minute = static_cast<int>(hms.minutes().count());
    t.second = static_cast<int>(hms.seconds().count());
    t.millisecond = static_cast<int>(hms.subseconds().count());
    // Sunday is 0, Saturday 6.
    t.weekday = static_cast<int>(weekday{day}.c_encoding());
    return t;
}

SystemClock::SystemClock() {
    // TZ comes first, then the machine's own zone; a TZ that does not parse falls through to the
    // latter. An empty TZ counts as unset, which also keeps front() off an empty view.
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // POSIX allows a leading ':' before a zone file name.
        std::string_view name(tz);
        if (name.front() == ':') name.remove_prefix(1);
        if (auto z = TimeZone::parse(name)) {
            zone_ = *z;
            return;
        }
    }
    try {
        if (auto z = TimeZone::named(date::current_zone()->name())) zone_ = *z;
    } catch (const std::exception&) {
        // No zone configured on this machine: UTC, as the C library does.
    }
}

std::int64_t SystemClock::utcMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Unscaled time, so slowing or pausing the game by time scale does not affect this clock. Before
// follow() it stands still at its start.
double SimulatedClock::elapsed() const { return time_ ? time_->unscaledTime() : 0.0; }

std::int64_t SimulatedClock::utcMillis() const { return start_ + std::llround((elapsed() - startElapsed_) * 1000.0); }

// The order matters: the current reading must be taken from the old source before `time_` changes,
// and `startElapsed_` from the new one after, so the clock does not jump. `time` is kept by
// pointer and must outlive its use here.
void SimulatedClock::follow(const Time& time) {
    start_ = utcMillis();
    time_ = &time;
    startElapsed_ = elapsed();
}

void SimulatedClock::set(std::int64_t utcMillis) {
    start_ = utcMillis;
    // Rebases the elapsed time too; otherwise the seconds already run since the last rebase would
    // be added to the new instant.
    startElapsed_ = elapsed();
}

void SimulatedClock::set(std::int64_t utcMillis, TimeZone zone) {
    set(utcMillis);
    zone_ = std::move(zone);
}

// ---------------------------------------------------------------------------------
// Clock settings

std::optional<ClockSetting> parseClockSetting(std::string_view text, std::string* error) {
    static const std::regex form(
        R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,3}))?(Z|[+-]\d{2}:?\d{2})(?:\[([^\]]+)\])?)");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, form)) {
        fail(error, "expected a date and time with its offset, as 2024-02-04T10:00:00+08:00");
        return std::nullopt;
    }
    auto num = [&](int i) { return std::stoi(m[i].str()); };
    using namespace std::chrono;
    const year_month_day ymd{year{num(1)}, month{static_cast<unsigned>(num(2))}, day{static_cast<unsigned>(num(3))}};
    // ok() refuses dates such as 30 February; a leap second, :60, is refused as well.
    if (!ymd.ok() || num(4) > 23 || num(5) > 59 || num(6) > 59) {
        fail(error, "no such date or time of day");
        return std::nullopt;
    }
    std::string fraction = m[7].matched ? m[7].str() : "0";
    // Pads on the right, since these are decimal places: "5" becomes 500 ms and "05" becomes 50
    // ms.
    fraction.resize(3, '0');
    const std::optional<TimeZone> offsetZone = TimeZone::parse(m[8].str());
    if (!offsetZone) {
        fail(error, "bad UTC offset " + m[8].str());
        return std::nullopt;
    }
    // A fixed offset is the same at each instant, so 0 serves.
    const int offset = offsetZone->offsetMinutesAt(0);
    const sys_days d{ymd};
    // The written date and time counted as if it were UTC; taking the offset away gives the real
    // instant: 10:00 at +08:00 is 02:00 UTC.
    const std::int64_t local = duration_cast<milliseconds>(d.time_since_epoch()).count() +
                               ((std::int64_t{num(4)} * 60 + num(5)) * 60 + num(6)) * 1000 + std::stoi(fraction);
    ClockSetting s;
    s.utcMillis = local - std::int64_t{offset} * 60000;
    s.zone = *offsetZone;
    if (m[9].matched) {
        const std::optional<TimeZone> named = TimeZone::named(m[9].str());
        if (!named) {
            fail(error, "unknown time zone " + m[9].str());
            return std::nullopt;
        }
        // The written offset fixes the instant, even in an hour that occurs twice when clocks go
        // back; the named zone must then agree with it. With [Asia/Shanghai] in 2024, +08:00
        // passes and +09:00 fails.
        if (named->offsetMinutesAt(s.utcMillis) != offset) {
            fail(error, m[9].str() + " is not at " + offsetText(offset) + " at that time");
            return std::nullopt;
        }
        s.zone = *named;
    }
    return s;
}

std::string formatClockSetting(const ClockSetting& s) {
    FixedClock clock(s.utcMillis, s.zone);
    const LocalDateTime t = clock.now();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    std::string out = buf;
    if (t.millisecond != 0) {
        std::snprintf(buf, sizeof buf, ".%03d", t.millisecond);
        out += buf;
    }
    // A named zone that is at offset 0 also gets "Z", followed by its name in brackets, a form
    // parseClockSetting accepts.
    out += t.utcOffsetMinutes == 0 ? std::string("Z") : offsetText(t.utcOffsetMinutes);
    // The offset alone would lose the zone's rules, so a named zone is added; a fixed one is
    // already complete.
    if (!s.zone.isFixed()) out += "[" + s.zone.name() + "]";
    return out;
}

}  // namespace duskfall
