/*
 * Converts layer masks between scene numbers and 32-bit sets, accepting signed and unsigned forms
 * but showing the signed one.
 */
#include "platform/physics/layers.h"

#include <cmath>
#include <cstdint>

#include "platform/core/reflection.h"

namespace duskfall {

void FieldCodec<LayerMask, void>::read(const Value& v, LayerMask& out, ReadContext&) {
    // Files write a mask signed (-1: every layer) or unsigned (4294967295); both are its bits.
    constexpr double lowest = -2147483648.0;
    constexpr double highest = 4294967295.0;
    const double d = detail::readNumber(v);
    // NaN fails the first test, since it never equals itself.
    if (d != std::floor(d) || d < lowest || d > highest)
        throw FieldError("expected a layer mask (an integer of 32 bits), got " + std::to_string(d));
    // Goes through 64 bits because converting a negative double straight to unsigned is undefined;
    // -1 becomes 0xFFFFFFFF.
    const auto wide = static_cast<std::int64_t>(d);
    out = LayerMask(static_cast<std::uint32_t>(wide));
}

Value FieldCodec<LayerMask, void>::inspect(const LayerMask& mask) {
    return Value(static_cast<std::int64_t>(static_cast<std::int32_t>(mask.bits)));
}

}  // namespace duskfall
