#pragma once
// AreaAdMgr: classifies the device's place and the moment for the ad flow. One per
// engine, through `Ins` (object "AreaAdMgr", kept across loads). It only computes and
// keeps its verdicts; nothing in the game reads them yet.
//
// Place: `CreateInstance` starts, once per engine, one HTTPS GET of "/getIp" at the
// lookup host (a setting, see platform/net/net.h; none is built in) and parses the
// reply; `是禁区` is set when its `data.city` is exactly one of "深圳市", "成都市",
// "南京市". A failed request logs "Failed to get city address: " and the reason (no
// host set, timed out, HTTP 500, ...); a reply that is not JSON or has no `data` logs
// "Failed to read city address: " and the reason. Neither changes `是禁区`. The request
// runs off the main thread; its end resumes the routine on the main thread.
//
// Moment, reckoned in Beijing time from the engine's clock (area_ad_mgr_clock.cpp):
//   bjNow        the device's local time as seconds since 1970-01-01 08:00 (on a device
//                at UTC+8 this is the Unix time); 0 stands for a clock not set, and so
//                does a time the int32 seconds cannot hold
//   GetDateTime  s seconds after 1970-01-01 00:00 UTC seen in the device's zone (the
//                zone's offset of 1970, from the tz database)
//   free time    before 07:00 or from 20:00 on, or on a Saturday or Sunday
//   IsWorkDay    a listed day: not free time by the hour and not a holiday (a listed
//                make-up weekend day works 07:00 to 19:59); an unlisted day: not free time
//
// Calendar: `RequestSpecialDay` parses, once per engine, the built-in 2024 calendar
// and each file content/calendars/YYYY.json of the engine's content folder (same
// format, see special_day_list.h), in year order; a file for 2024 takes the place of
// the built-in text. A damaged file is logged and left out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/host/date_time.h"
#include "game/host/special_day_list.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class Clock;

class AreaAdMgr : public Component {
public:
    static constexpr const char* kClassName = "AreaAdMgr";

    /// The lookup reported a restricted city.
    bool 是禁区 = false;
    /// The lookup has been started (it never is again).
    bool 禁区判断 = false;
    /// The calendar has been parsed.
    bool gotSpecialDayInfo = false;

    /// The engine's instance, made on first use.
    static AreaAdMgr& Ins(Engine& engine);

    /// RequestAdress, then RequestSpecialDay.
    void CreateInstance();
    /// Starts the lookup unless it was started before.
    void RequestAdress();
    /// Parses the calendar unless it was parsed before.
    void RequestSpecialDay();
    /// The lookup (started by RequestAdress).
    Routine GetAddress();

    /// Is now a working day (true while the clock is not set)?
    bool IsWorkDay() const;

    // Per engine ("static") state.
    static SpecialDayList& specialDayList(Engine& engine);
    /// The built-in calendar text.
    static const std::string& holidayMsg(Engine& engine);

    // The clock (area_ad_mgr_clock.cpp).
    static std::int64_t bjNow(const Clock& clock);
    static bool InFreeTime(const Clock& clock);
    static bool IsWeekend(const Clock& clock);
    /// Seconds from 1970-01-01 08:00:00 to `t`, rounded half to even; nullopt when
    /// they do not fit in 32 bits.
    static std::optional<std::int32_t> GetTimeStamp(DateTime t);
    /// 1970-01-01 00:00 UTC in the device's zone, plus `seconds`; nullopt past year 9999
    /// or before year 1.
    static std::optional<DateTime> GetDateTime(std::int64_t seconds, const Clock& clock);
    /// The same for seconds as decimal text ("1707012000"); nullopt when it is not a
    /// whole number.
    static std::optional<DateTime> GetDateTime(std::string_view seconds, const Clock& clock);
    static bool IsFreeTime(DateTime t);
    static bool IsFreeTime(std::int64_t seconds, const Clock& clock);
    static bool IsWeekendIn(DateTime t);
    static bool IsWeekendIn(std::int64_t seconds, const Clock& clock);
    /// The calendar entry of the date `seconds` (GetDateTime) falls on, or none.
    static const SpecialDay* FindInfo(const SpecialDayList& list, std::int64_t seconds, const Clock& clock);

    static void describe(ClassBuilder<AreaAdMgr>& c);

private:
    void readAddress(const std::string& body);
};

}  // namespace duskfall
