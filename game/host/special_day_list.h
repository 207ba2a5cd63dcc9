#pragma once
// The holiday calendar of the ad gate: public holidays and make-up working days.
//
// A calendar text is one JSON object {"code":0,"holiday":{"MM-DD": entry, ...}} whose
// entries are objects that begin with their "holiday" member. It is read the way the
// gate always has: every match of the regular expression  \{"holiday"[^}]*\},?  (one
// entry with its trailing comma) is taken in order and the matches, joined, are read
// as {"specialDays":[ ... ]}. Members without a field are ignored, missing ones keep
// their defaults, and so do members of the wrong type.
//
// The built-in text holds 2024 (`kHolidayMsg2024`); calendars of later years are
// files in the same format (content/calendars/YYYY.json, see AreaAdMgr).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/host/date_time.h"

namespace duskfall {

struct SpecialDay {
    bool holiday = false;  ///< a day off; false: a make-up working day
    std::string name;
    std::int32_t wage = 0;
    bool after = false;
    std::string date;  ///< "YYYY-MM-DD"
    std::int32_t rest = 0;
};

struct SpecialDayList {
    std::vector<SpecialDay> specialDays;

    /// The first entry of `t`'s date ("2024-02-04"), or none.
    const SpecialDay* FindInfo(DateTime t) const;
};

/// The built-in calendar text (2024).
extern const std::string_view kHolidayMsg2024;

/// The entries of a calendar text (see above); nullopt with the reason in `error`
/// when the joined entries are not JSON, or the text is too large or too long
/// between braces to be a calendar.
std::optional<std::vector<SpecialDay>> parseSpecialDays(std::string_view text, std::string* error = nullptr);

}  // namespace duskfall
