// AreaAdMgr: Beijing time from the engine's clock, and the free-time classifiers.

#include <charconv>
#include <limits>

#include "game/host/area_ad_mgr.h"
#include "platform/core/clock.h"

namespace duskfall {

namespace {

using namespace std::chrono;

constexpr std::int64_t kTicksPerSecond = Ticks::period::den;
constexpr int kFreeUntilHour = 7;  // free before 07:00
constexpr int kFreeFromHour = 20;  // and from 20:00

// The reckoning starts at 1970-01-01 08:00:00, the Unix epoch in Beijing.
constexpr DateTime kBeijingEpoch{local_days{year{1970} / 1 / 1} + hours{8}};

// Years 1 to 9999, as far as the calendar reckons.
const DateTime kFirst{local_days{year{1} / 1 / 1}};
const DateTime kLast{local_days{year{10000} / 1 / 1} - Ticks{1}};

// The device's local time now, as a reading of its wall clock.
DateTime localNow(const Clock& clock) {
    const std::int64_t utc = clock.utcMillis();
    const std::int64_t local = utc + std::int64_t{clock.utcOffsetMinutes(utc)} * 60000;
    return DateTime(duration_cast<Ticks>(milliseconds(local)));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::optional<std::int32_t> AreaAdMgr::GetTimeStamp(DateTime t) {
    const std::int64_t ticks = (t - kBeijingEpoch).count();
    std::int64_t secs = floorDiv(ticks, kTicksPerSecond);
    const std::int64_t rest = ticks - secs * kTicksPerSecond;
    const std::int64_t half = kTicksPerSecond / 2;
    if (rest > half || (rest == half && secs % 2 != 0)) ++secs;  // to nearest, halves to even
    if (secs < std::numeric_limits<std::int32_t>::min() || secs > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(secs);
}

std::int64_t AreaAdMgr::bjNow(const Clock& clock) { return GetTimeStamp(localNow(clock)).value_or(0); }

std::optional<DateTime> AreaAdMgr::GetDateTime(std::int64_t seconds, const Clock& clock) {
    // 1970-01-01 00:00 UTC seen in the device's zone, with the offset the zone had then.
    const DateTime epoch = DateTime(local_days{year{1970} / 1 / 1}) + minutes{clock.utcOffsetMinutes(0)};
    const std::int64_t maxSeconds = (kLast - epoch).count() / kTicksPerSecond;
    const std::int64_t minSeconds = (kFirst - epoch).count() / kTicksPerSecond;
    if (seconds > maxSeconds || seconds < minSeconds) return std::nullopt;
    return epoch + duration_cast<Ticks>(std::chrono::seconds(seconds));
}

std::optional<DateTime> AreaAdMgr::GetDateTime(std::string_view text, const Clock& clock) {
    // Leading blanks and a sign are allowed, as in a whole number read from text.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return GetDateTime(seconds, clock);
}

bool AreaAdMgr::IsFreeTime(DateTime t) {
    const int hour = partsOf(t).hour;
    return hour < kFreeUntilHour || hour >= kFreeFromHour;
}

bool AreaAdMgr::IsWeekendIn(DateTime t) {
    const int day = partsOf(t).dayOfWeek;
    return day == 0 || day == 6;
}

bool AreaAdMgr::IsFreeTime(std::int64_t seconds, const Clock& clock) {
    const auto t = GetDateTime(seconds, clock);
    return t && IsFreeTime(*t);
}

bool AreaAdMgr::IsWeekendIn(std::int64_t seconds, const Clock& clock) {
    const auto t = GetDateTime(seconds, clock);
    return t && IsWeekendIn(*t);
}

bool AreaAdMgr::InFreeTime(const Clock& clock) {
    const std::int64_t now = bjNow(clock);
    if (now == 0) return false;
    const auto t = GetDateTime(now, clock);
    return t && (IsFreeTime(*t) || IsWeekendIn(*t));
}

bool AreaAdMgr::IsWeekend(const Clock& clock) {
    const std::int64_t now = bjNow(clock);
    if (now == 0) return false;
    const auto t = GetDateTime(now, clock);
    return t && IsWeekendIn(*t);
}

const SpecialDay* AreaAdMgr::FindInfo(const SpecialDayList& list, std::int64_t seconds, const Clock& clock) {
    const auto t = GetDateTime(seconds, clock);
    return t ? list.FindInfo(*t) : nullptr;
}

}  // namespace duskfall
