/*
 * Derives integers, floats and points from one Mersenne Twister. Every draw advances that shared
 * state, so results depend on the order of calls, and the rejection loops use a varying number of
 * draws.
 */
#include "platform/core/random.h"

#include <sstream>

namespace duskfall {

void Random::reseed(std::uint64_t seed) {
    // Both halves of the seed are passed on, so seeds differing only in the high 32 bits are told
    // apart.
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    gen_.seed(seq);
}

std::uint64_t Random::stateDigest() const {
    // The standard gives the engine's state only as text; hashed as written.
    std::ostringstream out;
    out << gen_;
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : out.str()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

double Random::unit() {
    // 53 random bits from two draws.
    const std::uint64_t hi = nextU32() >> 5, lo = nextU32() >> 6;
    // 27 high bits and 26 low bits make an integer below 2^53, the divisor, so the result stays
    // below 1.
    return static_cast<double>((hi << 26) | lo) / 9007199254740992.0;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the span from INT_MIN to INT_MAX does not fit an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // For a span of 10 the limit is 4294967290; the six draws from there up would favour 0 to 5.
    std::uint64_t draw;
    do draw = nextU32();
    while (draw >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    const double t = static_cast<double>(nextU32()) / 4294967295.0;  // [0, 1] inclusive
    return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

float Random::value() { return range(0.0f, 1.0f); }

Vec3 Random::insideUnitSphere() {
    for (;;) {
        const Vec3 p{unit() * 2 - 1, unit() * 2 - 1, unit() * 2 - 1};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        const Vec3 p = insideUnitSphere();
        const float len = glm::length(p);
        // Points near the centre are redrawn, as dividing by a tiny length would be imprecise or
        // undefined.
        if (len > 1e-4f) return p / len;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p{unit() * 2 - 1, unit() * 2 - 1};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace duskfall
