#include "platform/core/clock.h"

#include <chrono>
#include <ctime>

namespace duskfall {

namespace {
// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

std::int64_t civilToMillis(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return ((days * 24 + hour) * 60 + minute) * 60000 + std::int64_t{second} * 1000;
}

LocalDateTime Clock::localTime(std::int64_t utc) const {
    LocalDateTime t;
    t.utcOffsetMinutes = utcOffsetMinutes(utc);
    t.zoneName = zoneName();
    const std::int64_t local = utc + std::int64_t{t.utcOffsetMinutes} * 60000;
    const std::int64_t days = floorDiv(local, 86400000);
    std::int64_t msOfDay = local - days * 86400000;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(msOfDay / 3600000);
    msOfDay %= 3600000;
    t.minute = static_cast<int>(msOfDay / 60000);
    msOfDay %= 60000;
    t.second = static_cast<int>(msOfDay / 1000);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return t;
}

std::int64_t SystemClock::utcMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::utcOffsetMinutes(std::int64_t utc) const {
    const std::time_t secs = static_cast<std::time_t>(utc / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

std::string SystemClock::zoneName() const {
    const std::time_t secs = std::time(nullptr);
    std::tm local{};
    localtime_r(&secs, &local);
    return local.tm_zone ? local.tm_zone : "UTC";
}

}  // namespace duskfall
