#pragma once
// The stamina refill's stamp, "beforeTime": the milliseconds, counted from
// 1970-01-01 00:00 of the device's local time, of the last refill, stored as decimal
// text (a 64-bit count does not fit the store's integers).
//
// Reading it, three cases:
//   Unset    the key is absent or holds no text (or holds an integer, which the
//            game never writes there): read as "0", a refill that never happened
//   Stamp    decimal digits only, a value in 0 .. now: the time of the last refill
//   Invalid  anything else: not a number, a sign, blanks, more than 64 bits, or a
//            time later than now (the device clock was moved back, or the text is
//            damaged). No refill can have happened then; the caller restarts the
//            refill count from now rather than let a bad stamp stop refills for
//            good (a far-future stamp would) or pay out at random.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace duskfall {

struct BeforeTime {
    enum class Kind { Unset, Stamp, Invalid };
    Kind kind = Kind::Unset;
    std::int64_t millis = 0;  ///< Unset: 0; Stamp: the stamp; Invalid: 0
    /// Invalid: why, for the log.
    std::string why;
};

/// Reads stored text as a refill stamp, against the local `nowMillis`.
BeforeTime readBeforeTime(std::optional<std::string_view> stored, std::int64_t nowMillis);

/// The text the refill stores for `localMillis`.
std::string formatBeforeTime(std::int64_t localMillis);

}  // namespace duskfall
