#pragma once
// The device's wall clock and time zone, as the engine is given it.
//
// A `Clock` says what instant it is (UTC milliseconds) and in which `TimeZone` the
// device lives. Zones are either a fixed offset ("+08:00", "UTC") or a name of the
// tz database ("Asia/Shanghai", "Europe/Berlin"), whose rules (daylight saving, past
// changes of offset) come from the system's tz data through the date library; nothing
// here keeps offsets by hand.
//
// Clocks:
//   SystemClock     the machine's clock and zone (TZ, else /etc/localtime): the game
//   FixedClock      stands still until told to move (tests)
//   SimulatedClock  starts at a set instant and moves with the engine's unscaled time,
//                   so headless runs see the same clock at the same frame every time
//
// `parseClockSetting` reads the text of `--set-clock` ("2024-02-04T10:00:00+08:00").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace duskfall {

class Time;

/// A local calendar time with the zone's offset from UTC.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  ///< month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 4;  ///< 0 = Sunday
    int utcOffsetMinutes = 0;
    std::string zoneName = "UTC";
};

/// A time zone: a fixed offset from UTC or a zone of the tz database.
class TimeZone {
public:
    /// UTC.
    TimeZone() = default;
    static TimeZone utc() { return {}; }
    /// A zone `offsetMinutes` east of UTC all year ("+08:00"). [Limit: -1439..1439]
    static TimeZone fixed(int offsetMinutes);
    /// A zone of the tz database by name; nullopt when the database has no such zone.
    static std::optional<TimeZone> named(std::string_view name);
    /// "UTC", "Z", an offset ("+08:00", "-0530", "+8") or a tz database name.
    static std::optional<TimeZone> parse(std::string_view text);

    /// "UTC", "+08:00" or the tz database name.
    const std::string& name() const { return name_; }
    /// Offset from UTC in force at `utcMillis`, in minutes east of UTC.
    int offsetMinutesAt(std::int64_t utcMillis) const;
    bool isFixed() const { return rules_ == nullptr; }

    friend bool operator==(const TimeZone& a, const TimeZone& b) { return a.name_ == b.name_; }

private:
    std::string name_ = "UTC";
    int fixedOffset_ = 0;
    const void* rules_ = nullptr;  // the tz database's zone (kept by the database for the process)
};

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t utcMillis() const = 0;
    /// The device's time zone.
    virtual TimeZone zone() const = 0;

    /// The device's offset from UTC at `utcMillis`, in minutes.
    int utcOffsetMinutes(std::int64_t utcMillis) const { return zone().offsetMinutesAt(utcMillis); }
    std::string zoneName() const { return zone().name(); }
    LocalDateTime now() const { return localTime(utcMillis()); }
    /// The device's local time at `utcMillis`.
    LocalDateTime localTime(std::int64_t utcMillis) const;
};

/// Reads the system clock; the zone is $TZ when it names a zone, else the system's.
class SystemClock final : public Clock {
public:
    SystemClock();
    std::int64_t utcMillis() const override;
    TimeZone zone() const override { return zone_; }

private:
    TimeZone zone_;
};

/// A clock that stands still until told to move.
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::int64_t utcMillis = 0, TimeZone zone = {}) : now_(utcMillis), zone_(std::move(zone)) {}
    std::int64_t utcMillis() const override { return now_; }
    TimeZone zone() const override { return zone_; }
    void set(std::int64_t utcMillis) { now_ = utcMillis; }
    void advance(std::int64_t millis) { now_ += millis; }
    void setZone(TimeZone zone) { zone_ = std::move(zone); }

private:
    std::int64_t now_;
    TimeZone zone_;
};

/// Starts at an instant and moves on with the unscaled time of the engine it follows
/// (real seconds of the run, so a paused game's clock still runs). Without an engine
/// to follow it stands still. The followed `Time` must outlive the clock's use.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(std::int64_t utcMillis = 0, TimeZone zone = {})
        : start_(utcMillis), zone_(std::move(zone)) {}
    std::int64_t utcMillis() const override;
    TimeZone zone() const override { return zone_; }
    /// Moves with `time` from now on, keeping the instant it shows now.
    void follow(const Time& time);
    /// Jumps to `utcMillis` (and `zone`) and moves on from there.
    void set(std::int64_t utcMillis);
    void set(std::int64_t utcMillis, TimeZone zone);

private:
    double elapsed() const;
    std::int64_t start_;
    double startElapsed_ = 0;  // the followed unscaled time at which the clock showed start_
    TimeZone zone_;
    const Time* time_ = nullptr;
};

/// A clock setting: an instant and the device's zone.
struct ClockSetting {
    std::int64_t utcMillis = 0;
    TimeZone zone;
};

/// Reads "2024-02-04T10:00:00+08:00" (zone: the fixed offset), "2024-02-04T02:00:00Z"
/// (UTC), either followed by "[Asia/Shanghai]" (zone: that tz database zone, whose
/// offset at that instant must be the one written), with optional ".mmm" seconds.
/// On failure returns nullopt and says why in `error`.
std::optional<ClockSetting> parseClockSetting(std::string_view text, std::string* error = nullptr);
/// The text parseClockSetting reads back to the same setting (whole milliseconds).
std::string formatClockSetting(const ClockSetting& setting);

/// UTC milliseconds of a civil date and time taken as UTC (proleptic Gregorian).
std::int64_t civilToMillis(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace duskfall
