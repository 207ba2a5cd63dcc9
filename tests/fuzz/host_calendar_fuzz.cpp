// Calendar texts (content/calendars/YYYY.json): the regular expression and the JSON
// reading of the ad gate. Any bytes give the entries or a reason, never a fault (the
// matcher's recursion is kept short by the size limits).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/host/special_day_list.h"

using namespace duskfall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto days = parseSpecialDays({reinterpret_cast<const char*>(data), size}, &why);
    if (!days && why.empty()) std::abort();
    if (days) {
        SpecialDayList list{*days};
        (void)list.FindInfo(makeDateTime(2024, 2, 4));
    }
    return 0;
}
