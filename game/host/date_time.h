#pragma once
// DateTime: a calendar date and time of day without a zone, counted in 100 ns ticks
// (a wall-clock reading, as the ad gate reckons with it), and its parts.

#include <chrono>
#include <cstdint>
#include <ratio>

namespace duskfall {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
using DateTime = std::chrono::local_time<Ticks>;

/// [Limit: a valid civil date; hour 0..23, minute and second 0..59]
inline DateTime makeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    using namespace std::chrono;
    const local_days d{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                       std::chrono::day{static_cast<unsigned>(day)}};
    return DateTime(d) + hours{hour} + minutes{minute} + seconds{second};
}

struct DateParts {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4;  ///< 0 = Sunday ... 6 = Saturday
};

inline DateParts partsOf(DateTime t) {
    using namespace std::chrono;
    const local_days d = floor<days>(t);
    const year_month_day ymd{d};
    const hh_mm_ss<Ticks> hms{t - d};
    DateParts p;
    p.year = static_cast<int>(ymd.year());
    p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    p.hour = static_cast<int>(hms.hours().count());
    p.minute = static_cast<int>(hms.minutes().count());
    p.second = static_cast<int>(hms.seconds().count());
    p.dayOfWeek = static_cast<int>(weekday{d}.c_encoding());
    return p;
}

}  // namespace duskfall
