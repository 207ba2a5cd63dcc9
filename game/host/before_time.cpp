/*
 * Vets the stored refill stamp before a caller reckons with it. The checks run in order (presence,
 * digits, 64-bit range, not in the future), and the first to fail supplies the reason.
 */
#include "game/host/before_time.h"

#include <charconv>

namespace duskfall {

BeforeTime readBeforeTime(std::optional<std::string_view> stored, std::int64_t nowMillis) {
    BeforeTime out;
    if (!stored || stored->empty()) return out;
    const std::string_view text = *stored;
    auto invalid = [&](std::string why) {
        out.kind = BeforeTime::Kind::Invalid;
        out.millis = 0;
        out.why = std::move(why);
        return out;
    };
    // std::from_chars accepts a minus sign, so this loop is what rejects "-5" and keeps the value
    // at 0 or above.
    for (char c : text)
        if (c < '0' || c > '9') return invalid("not a whole number of milliseconds");
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return invalid("beyond 64 bits");
    if (ec != std::errc() || end != text.data() + text.size()) return invalid("not a whole number of milliseconds");
    // A stamp equal to now is still accepted.
    if (value > nowMillis) return invalid("later than now");
    out.kind = BeforeTime::Kind::Stamp;
    out.millis = value;
    return out;
}

std::string formatBeforeTime(std::int64_t localMillis) { return std::to_string(localMillis); }

}  // namespace duskfall
