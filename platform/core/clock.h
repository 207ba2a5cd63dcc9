#pragma once
// The device's wall clock and time zone, as the engine is given it. Tests and replays
// use a `FixedClock`; the game uses `SystemClock`.

#include <cstdint>
#include <memory>
#include <string>

namespace duskfall {

/// A local calendar time with the zone's offset from UTC.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  ///< month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 4;                      ///< 0 = Sunday
    int utcOffsetMinutes = 0;
    std::string zoneName = "UTC";
};

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t utcMillis() const = 0;
    /// The device's time zone offset from UTC at `utcMillis`, in minutes.
    virtual int utcOffsetMinutes(std::int64_t utcMillis) const = 0;
    virtual std::string zoneName() const = 0;

    LocalDateTime now() const { return localTime(utcMillis()); }
    LocalDateTime localTime(std::int64_t utcMillis) const;
};

/// Reads the system clock and the process's local zone (TZ).
class SystemClock final : public Clock {
public:
    std::int64_t utcMillis() const override;
    int utcOffsetMinutes(std::int64_t utcMillis) const override;
    std::string zoneName() const override;
};

/// A clock that stands still until told to move; a fixed offset zone.
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::int64_t utcMillis = 0, int offsetMinutes = 0, std::string zone = "UTC")
        : now_(utcMillis), offset_(offsetMinutes), zone_(std::move(zone)) {}
    std::int64_t utcMillis() const override { return now_; }
    int utcOffsetMinutes(std::int64_t) const override { return offset_; }
    std::string zoneName() const override { return zone_; }
    void set(std::int64_t utcMillis) { now_ = utcMillis; }
    void advance(std::int64_t millis) { now_ += millis; }
    void setZone(int offsetMinutes, std::string zone) { offset_ = offsetMinutes; zone_ = std::move(zone); }

private:
    std::int64_t now_;
    int offset_;
    std::string zone_;
};

/// UTC milliseconds of a civil date and time taken as UTC (proleptic Gregorian).
std::int64_t civilToMillis(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace duskfall
