#include "platform/nav/neighbour_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace duskfall::nav_detail {

namespace {

/// Keeps the `out.size()` nearest in `out`, nearest first, with `n` of them already
/// there: a neighbour as far as the farthest kept goes after it, one nearer goes
/// before the first that is not nearer. Returns the new count.
int keepNearest(int id, float distSqr, std::span<NeighbourGrid::Neighbour> out, int n) {
    const int capacity = static_cast<int>(out.size());
    int at = n;
    if (n > 0 && distSqr < out[static_cast<std::size_t>(n - 1)].distSqr) {
        at = 0;
        while (distSqr > out[static_cast<std::size_t>(at)].distSqr) ++at;
        const int moved = std::min(n - at, capacity - at - 1);
        if (moved > 0) std::copy_backward(out.begin() + at, out.begin() + at + moved, out.begin() + at + moved + 1);
    } else if (n >= capacity) {
        return n;
    }
    out[static_cast<std::size_t>(at)] = {id, distSqr};
    return std::min(n + 1, capacity);
}

}  // namespace

std::uint32_t NeighbourGrid::bucket(int cx, int cz) const {
    // Detour's spatial hash; any hash would answer the same, this one spreads cells well.
    const auto h = (static_cast<std::uint32_t>(cx) * 73856093u) ^ (static_cast<std::uint32_t>(cz) * 19349663u);
    return h & bucketMask_;
}

int NeighbourGrid::cell(float v) const {
    // Cells far out (or positions that are no numbers) share the outermost cells.
    const float c = std::floor(v * invCellSize_);
    constexpr int kLimit = 1 << 30;
    constexpr auto kFloatLimit = static_cast<float>(kLimit);
    if (!(c > -kFloatLimit)) return -kLimit;
    if (c >= kFloatLimit) return kLimit;
    return static_cast<int>(c);
}

void NeighbourGrid::build(std::span<const Point> points, float cellSize, std::size_t maxEntries) {
    invCellSize_ = cellSize > 0 && std::isfinite(cellSize) ? 1.0f / cellSize : 1.0f;
    int maxId = -1;

    // Each point goes into every cell its footprint touches.
    unsorted_.clear();
    minCx_ = minCz_ = std::numeric_limits<int>::max();
    maxCx_ = maxCz_ = std::numeric_limits<int>::min();
    for (const Point& p : points) {
        maxId = std::max(maxId, p.id);
        const int x0 = cell(p.x - p.radius), x1 = cell(p.x + p.radius);
        const int z0 = cell(p.z - p.radius), z1 = cell(p.z + p.radius);
        minCx_ = std::min(minCx_, x0), maxCx_ = std::max(maxCx_, x1);
        minCz_ = std::min(minCz_, z0), maxCz_ = std::max(maxCz_, z1);
        for (int cz = z0; cz <= z1 && unsorted_.size() < maxEntries; ++cz)
            for (int cx = x0; cx <= x1 && unsorted_.size() < maxEntries; ++cx)
                unsorted_.push_back({cx, cz, p.id, p.x, p.y, p.z, p.height});
    }
    const std::size_t ids = static_cast<std::size_t>(maxId) + 1;  // maxId is -1 with no points
    if (ids > stamp_.size()) stamp_.resize(ids, 0);

    // Counting sort by bucket, each bucket's entries last-filed first.
    const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(unsorted_.size() * 2, 16));
    bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
    bucketStart_.assign(buckets + 1, 0);
    bucketOf_.resize(unsorted_.size());
    for (std::size_t e = 0; e < unsorted_.size(); ++e) {
        bucketOf_[e] = bucket(unsorted_[e].cx, unsorted_[e].cz);
        ++bucketStart_[bucketOf_[e] + 1];
    }
    for (std::size_t b = 1; b <= buckets; ++b) bucketStart_[b] += bucketStart_[b - 1];
    entries_.resize(unsorted_.size());
    for (std::size_t e = unsorted_.size(); e-- > 0;) entries_[bucketStart_[bucketOf_[e]]++] = unsorted_[e];
    // The placing moved each start to the next bucket's: move them back.
    for (std::size_t b = buckets; b > 0; --b) bucketStart_[b] = bucketStart_[b - 1];
    bucketStart_[0] = 0;
}

int NeighbourGrid::nearest(const Point& from, float range, std::span<Neighbour> out) {
    if (out.empty() || entries_.empty()) return 0;
    // A new stamp for this query; when the stamps wrap round, the old ones are cleared.
    if (++query_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_ = 1;
    }
    // Only cells something was filed in are read: the answer is the same, and a query
    // from far out costs nothing.
    const int x0 = std::max(cell(from.x - range), minCx_), x1 = std::min(cell(from.x + range), maxCx_);
    const int z0 = std::max(cell(from.z - range), minCz_), z1 = std::min(cell(from.z + range), maxCz_);
    const float rangeSqr = range * range;
    int met = 0, n = 0;
    for (int cz = z0; cz <= z1; ++cz) {
        for (int cx = x0; cx <= x1; ++cx) {
            const std::uint32_t b = bucket(cx, cz);
            for (std::uint32_t e = bucketStart_[b]; e < bucketStart_[b + 1]; ++e) {
                const Entry& entry = entries_[e];
                if (entry.cx != cx || entry.cz != cz) continue;
                std::uint32_t& seen = stamp_[static_cast<std::size_t>(entry.id)];
                if (seen == query_) continue;
                if (met == kMaxCandidates) return n;
                seen = query_;
                ++met;
                if (entry.id == from.id) continue;
                if (std::fabs(from.y - entry.y) >= (from.height + entry.height) / 2.0f) continue;
                const float dx = from.x - entry.x;
                const float dz = from.z - entry.z;
                const float distSqr = dx * dx + dz * dz;
                if (!(distSqr <= rangeSqr)) continue;  // also a distance that is no number
                n = keepNearest(entry.id, distSqr, out, n);
            }
        }
    }
    return n;
}

}  // namespace duskfall::nav_detail
