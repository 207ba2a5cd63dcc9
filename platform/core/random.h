#pragma once
// Seeded uniform random numbers, one generator per engine. The draws are computed
// here from the raw 32-bit generator output (not through <random> distributions, whose
// results differ between standard libraries), so equal seeds give equal runs anywhere.

#include <cstdint>
#include <random>

#include "platform/core/math.h"

namespace duskfall {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    float value();
    /// Point inside the unit sphere (uniform by volume).
    Vec3 insideUnitSphere();
    /// Point on the unit sphere.
    Vec3 onUnitSphere();
    /// Point inside the unit circle.
    Vec2 insideUnitCircle();

    std::uint32_t nextU32() { return static_cast<std::uint32_t>(gen_()); }
    /// A 64-bit digest of the generator's whole state: equal digests, equal draws to
    /// come (for state hashing; costs a pass over the 2.5 KB state).
    std::uint64_t stateDigest() const;

private:
    double unit();  // [0, 1)
    std::mt19937 gen_;
};

}  // namespace duskfall
