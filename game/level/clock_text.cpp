/*
 * Formats seconds as a minutes and seconds text.
 */
#include "game/level/clock_text.h"

#include <cmath>
#include <cstdio>

namespace duskfall {

std::string minutesAndSeconds(float seconds) {
    // Fractions are dropped, not rounded: 59.9 reads "00:59".
    const float m = std::floor(seconds / 60.0f);
    const float s = std::floor(seconds - 60.0f * m);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(m), static_cast<int>(s));
    return buffer;
}

}  // namespace duskfall
