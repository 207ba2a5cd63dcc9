/*
 * Turns a calendar text into a list of day entries and looks days up in it by date.
 * `parseSpecialDays` first checks the size limits, then cuts the entries out with a regular
 * expression, joins them into a new JSON text and hands that to the JSON reader. Each resulting
 * object becomes a SpecialDay whose unread members keep their defaults. `FindInfo` formats a time
 * as a date string and compares it with the entries, so the `date` member is the only link between
 * a day and its entry.
 */
#include "game/host/special_day_list.h"

#include <cstdio>
#include <regex>

#include "platform/core/json.h"
#include "platform/core/value.h"

namespace duskfall {

namespace {

// No calendar comes near these. They keep the regular expression, whose matcher
// recurses once per character of a match, far from the end of the stack.
constexpr std::size_t kMaxCalendarBytes = 256 * 1024;
// Counted from one closing brace to the next over the whole text, not only inside entries.
constexpr std::size_t kMaxEntryBytes = 2048;

// Has to pass before the regular expression runs, because it bounds the length of a match. A
// stretch of 2048 bytes without a closing brace passes, one of 2049 fails.
bool entriesShortEnough(std::string_view text) {
    std::size_t run = 0;
    for (char c : text) {
        run = c == '}' ? 0 : run + 1;
        if (run > kMaxEntryBytes) return false;
    }
    return true;
}

// Copies one member into `out` only when it is present and of the matching type; otherwise `out`
// keeps the value it had.
template <class T>
void readMember(const Value& entry, const char* name, T& out) {
    const Value* v = entry.find(name);
    if (!v) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (v->isBool()) out = v->asBool();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v->isString()) out = v->asString();
    } else {
        // The range test comes before the cast, so a number too big for 32 bits leaves the default
        // instead of being cut down.
        if (v->isInt() && v->asInt() >= INT32_MIN && v->asInt() <= INT32_MAX) out = static_cast<T>(v->asInt());
    }
}

// The strings are the member names in the calendar text. "target" has no field and is dropped, and
// the built-in entry of 2024-09-16, which lacks "rest", gets 0.
SpecialDay readDay(const Value& entry) {
    SpecialDay d;
    readMember(entry, "holiday", d.holiday);
    readMember(entry, "name", d.name);
    readMember(entry, "wage", d.wage);
    readMember(entry, "after", d.after);
    readMember(entry, "date", d.date);
    readMember(entry, "rest", d.rest);
    return d;
}

}  // namespace

// Adjacent raw literals form one text. The "MM-DD" keys are not read by the parser, so an entry's
// "date" has to be right by itself. The last entry carries no comma, since the matches are joined
// unchanged into a JSON array.
const std::string_view kHolidayMsg2024 =
    R"({"code":0,"holiday":{)"
    R"("01-01":{"holiday":true,"name":"元旦","wage":3,"date":"2024-01-01","rest":1},)"
    R"("02-04":{"holiday":false,"name":"春节前补班","wage":1,"after":false,"target":"春节","date":"2024-02-04","rest":29},)"
    R"("02-10":{"holiday":true,"name":"初一","wage":3,"date":"2024-02-10","rest":35},)"
    R"("02-11":{"holiday":true,"name":"初二","wage":3,"date":"2024-02-11","rest":1},)"
    R"("02-12":{"holiday":true,"name":"初三","wage":3,"date":"2024-02-12","rest":1},)"
    R"("02-13":{"holiday":true,"name":"初四","wage":2,"date":"2024-02-13","rest":1},)"
    R"("02-14":{"holiday":true,"name":"初五","wage":2,"date":"2024-02-14","rest":1},)"
    R"("02-15":{"holiday":true,"name":"初六","wage":2,"date":"2024-02-15","rest":1},)"
    R"("02-16":{"holiday":true,"name":"初七","wage":2,"date":"2024-02-16","rest":1},)"
    R"("02-17":{"holiday":true,"name":"初八","wage":2,"date":"2024-02-17","rest":1},)"
    R"("02-18":{"holiday":false,"name":"春节后补班","wage":1,"after":true,"target":"春节","date":"2024-02-18","rest":1},)"
    R"("04-04":{"holiday":true,"name":"清明节","wage":3,"date":"2024-04-04","rest":9},)"
    R"("04-05":{"holiday":true,"name":"清明节","wage":2,"date":"2024-04-05","rest":1},)"
    R"("04-06":{"holiday":true,"name":"清明节","wage":2,"date":"2024-04-06","rest":1},)"
    R"("04-07":{"holiday":false,"name":"清明节后补班","wage":1,"after":true,"target":"清明节","date":"2024-04-07","rest":1},)"
    R"("04-28":{"holiday":false,"name":"劳动节前补班","wage":1,"after":false,"target":"劳动节","date":"2024-04-28","rest":21},)"
    R"("05-01":{"holiday":true,"name":"劳动节","wage":3,"date":"2024-05-01","rest":24},)"
    R"("05-02":{"holiday":true,"name":"劳动节","wage":2,"date":"2024-05-02","rest":1},)"
    R"("05-03":{"holiday":true,"name":"劳动节","wage":3,"date":"2024-05-03","rest":1},)"
    R"("05-04":{"holiday":true,"name":"劳动节","wage":3,"date":"2024-05-04","rest":1},)"
    R"("05-05":{"holiday":true,"name":"劳动节","wage":3,"date":"2024-05-05","rest":1},)"
    R"("05-11":{"holiday":false,"name":"劳动节后补班","wage":1,"after":true,"target":"劳动节","date":"2024-05-11","rest":5},)"
    R"("06-08":{"holiday":true,"name":"端午节","wage":2,"date":"2024-06-08","rest":1},)"
    R"("06-09":{"holiday":true,"name":"端午节","wage":2,"date":"2024-06-09","rest":1},)"
    R"("06-10":{"holiday":true,"name":"端午节","wage":3,"date":"2024-06-10","rest":1},)"
    R"("09-14":{"holiday":false,"name":"中秋节前补班","wage":1,"after":false,"target":"中秋节","date":"2024-09-14","rest":90},)"
    R"("09-15":{"holiday":true,"name":"中秋节","wage":2,"date":"2024-09-15","rest":91},)"
    R"("09-16":{"holiday":true,"name":"中秋节","wage":2,"date":"2024-09-16"},)"
    R"("09-17":{"holiday":true,"name":"中秋节","wage":3,"date":"2024-09-17"},)"
    R"("09-29":{"holiday":false,"name":"国庆节前补班","wage":1,"after":false,"target":"国庆节","date":"2024-09-29","rest":11},)"
    R"("10-01":{"holiday":true,"name":"国庆节","wage":3,"date":"2024-10-01","rest":13},)"
    R"("10-02":{"holiday":true,"name":"国庆节","wage":3,"date":"2024-10-02","rest":1},)"
    R"("10-03":{"holiday":true,"name":"国庆节","wage":3,"date":"2024-10-03","rest":1},)"
    R"("10-04":{"holiday":true,"name":"国庆节","wage":2,"date":"2024-10-04"},)"
    R"("10-05":{"holiday":true,"name":"国庆节","wage":2,"date":"2024-10-05","rest":1},)"
    R"("10-06":{"holiday":true,"name":"国庆节","wage":2,"date":"2024-10-06","rest":1},)"
    R"("10-07":{"holiday":true,"name":"国庆节","wage":2,"date":"2024-10-07","rest":1},)"
    R"("10-12":{"holiday":false,"name":"国庆节后补班","wage":1,"after":true,"target":"国庆节","date":"2024-10-12"})"
    R"(}})";

// A text without a matching entry yields an empty list, not nullopt, because the joined array is
// then empty but still valid. `error` may be null and is written only on failure.
std::optional<std::vector<SpecialDay>> parseSpecialDays(std::string_view text, std::string* error) {
    auto failed = [&](std::string why) -> std::optional<std::vector<SpecialDay>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > kMaxCalendarBytes) return failed("larger than " + std::to_string(kMaxCalendarBytes) + " bytes");
    if (!entriesShortEnough(text))
        return failed("more than " + std::to_string(kMaxEntryBytes) + " bytes without a closing brace");
    // Static, so the expression is compiled once. The outer object does not match because it
    // begins with "code", and [^}]* ends a match at the first closing brace, so an entry cannot
    // contain a nested object.
    static const std::regex entry(R"(\{"holiday"[^}]*\},?)");
    std::string joined = R"({"specialDays":[)";
    for (auto it = std::cregex_iterator(text.data(), text.data() + text.size(), entry); it != std::cregex_iterator();
         ++it)
        joined.append((*it)[0].first, (*it)[0].second);
    joined += "]}";
    Value list;
    try {
        list = parseJson(joined);
    } catch (const std::exception& e) {  // JsonError, and whatever else the reader throws
        return failed(std::string("the entries are not JSON: ") + e.what());
    }
    std::vector<SpecialDay> days;
    // Array elements that are not objects are skipped without failing the whole calendar.
    if (const Value* all = list.find("specialDays"); all && all->isArray())
        for (const Value& e : all->asArray())
            if (e.isObject()) days.push_back(readDay(e));
    return days;
}

// The pointer refers into `specialDays` and is valid only until that vector changes. With two
// entries of one date the earlier wins.
const SpecialDay* SpecialDayList::FindInfo(DateTime t) const {
    const DateParts p = partsOf(t);
    char key[32];
    // Month and day are padded to two digits to equal the stored text: 4 February 2024 gives
    // "2024-02-04".
    std::snprintf(key, sizeof key, "%d-%02d-%02d", p.year, p.month, p.day);
    for (const SpecialDay& d : specialDays)
        if (d.date == key) return &d;
    return nullptr;
}

}  // namespace duskfall
