#include "platform/nav/neighbour_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/nav/ordered_insert.h"

namespace duskfall::nav_detail {

namespace {

/// Keeps the `out.size()` nearest in `out`, nearest first, with `n` of them already
/// there; a neighbour as far as one kept goes after it. Returns the new count.
int keepNearest(int id, float distSqr, std::span<NeighbourGrid::Neighbour> out, int n) {
    return insertInOrder(
        out, n, {id, distSqr},
        [](const NeighbourGrid::Neighbour& a, const NeighbourGrid::Neighbour& b) { return a.distSqr < b.distSqr; });
}

// A grid over the agents' area has one slot a cell while the cells number no more
// than this many an entry (or this few in all): a few agents on a large floor take
// hash buckets, since clearing and summing a mostly empty grid each frame costs more
// than their queries save.
constexpr std::int64_t kDenseCellsPerEntry = 8;
constexpr std::int64_t kMinDenseCells = 64;
// Rows a query reads its runs of at once (more are read one by one).
constexpr int kMaxRows = 8;

}  // namespace

std::uint32_t NeighbourGrid::slot(int cx, int cz) const {
    if (dense_) return static_cast<std::uint32_t>((cz - minCz_) * width_ + (cx - minCx_));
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

    // One slot a cell over the area the cells cover, unless that area is so large
    // that most would be empty: then hash buckets, twice as many as entries.
    const auto width = static_cast<std::int64_t>(maxCx_) - minCx_ + 1;
    const auto depth = static_cast<std::int64_t>(maxCz_) - minCz_ + 1;
    const auto entries = static_cast<std::int64_t>(unsorted_.size());
    dense_ = entries > 0 && width * depth <= std::max<std::int64_t>(kMinDenseCells, kDenseCellsPerEntry * entries);
    std::size_t slots = 0;
    if (dense_) {
        width_ = static_cast<int>(width);
        slots = static_cast<std::size_t>(width * depth);
    } else {
        slots = std::bit_ceil(std::max<std::size_t>(unsorted_.size() * 2, 16));
        bucketMask_ = static_cast<std::uint32_t>(slots - 1);
    }

    // Counting sort by slot, each slot's entries last-filed first.
    slotStart_.assign(slots + 1, 0);
    slotOf_.resize(unsorted_.size());
    for (std::size_t e = 0; e < unsorted_.size(); ++e) {
        slotOf_[e] = slot(unsorted_[e].cx, unsorted_[e].cz);
        ++slotStart_[slotOf_[e] + 1];
    }
    for (std::size_t b = 1; b <= slots; ++b) slotStart_[b] += slotStart_[b - 1];
    entries_.resize(unsorted_.size());
    for (std::size_t e = unsorted_.size(); e-- > 0;) entries_[slotStart_[slotOf_[e]]++] = unsorted_[e];
    // The placing moved each start to the next slot's: move them back.
    for (std::size_t b = slots; b > 0; --b) slotStart_[b] = slotStart_[b - 1];
    slotStart_[0] = 0;
}

bool NeighbourGrid::heeds(const Entry& entry, const Point& from, float rangeSqr, float& distSqr) {
    const float dx = from.x - entry.x;
    const float dz = from.z - entry.z;
    distSqr = dx * dx + dz * dz;
    if (!(distSqr <= rangeSqr)) return false;  // also a distance that is no number
    if (entry.id == from.id) return false;
    return !(std::fabs(from.y - entry.y) >= (from.height + entry.height) / 2.0f);
}

int NeighbourGrid::nearestUncapped(const Point& from, float rangeSqr, std::span<const std::uint32_t> rows,
                                   std::span<Neighbour> out) const {
    // With no more entries in the cells than the cap, the search cannot stop early:
    // every agent in range is heeded, in the order of a scan, and an agent met again
    // in a second cell is known by being kept already (one that was not kept, or was
    // pushed out, is farther than all those kept and would not be kept now either).
    int n = 0;
    for (std::size_t r = 0; r + 1 < rows.size(); r += 2) {
        for (std::uint32_t e = rows[r]; e < rows[r + 1]; ++e) {
            const Entry& entry = entries_[e];
            float distSqr = 0;
            if (!heeds(entry, from, rangeSqr, distSqr)) continue;
            const auto kept = out.first(static_cast<std::size_t>(n));
            if (std::any_of(kept.begin(), kept.end(), [&](const Neighbour& k) { return k.id == entry.id; })) continue;
            n = keepNearest(entry.id, distSqr, out, n);
        }
    }
    return n;
}

bool NeighbourGrid::meet(const Entry& entry, const Point& from, float rangeSqr, std::span<Neighbour> out, int& met,
                         int& n) {
    // An agent met for the first time counts toward the cap, and is heeded when it is
    // another one, its height span overlaps and it is within range.
    std::uint32_t& seen = stamp_[static_cast<std::size_t>(entry.id)];
    if (seen == query_) return true;
    if (met == kMaxCandidates) return false;
    seen = query_;
    ++met;
    float distSqr = 0;
    if (heeds(entry, from, rangeSqr, distSqr)) n = keepNearest(entry.id, distSqr, out, n);
    return true;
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
    if (x1 < x0 || z1 < z0) return 0;
    const float rangeSqr = range * range;
    if (dense_ && z1 - z0 < kMaxRows) {
        // Each row's run of entries; with no more in all than the cap, no stamps.
        std::uint32_t rows[2 * kMaxRows];
        std::uint32_t total = 0;
        const std::size_t count = static_cast<std::size_t>(z1 - z0) + 1;
        for (std::size_t r = 0; r < count; ++r) {
            const int cz = z0 + static_cast<int>(r);
            rows[2 * r] = slotStart_[slot(x0, cz)];
            rows[2 * r + 1] = slotStart_[slot(x1, cz) + 1];
            total += rows[2 * r + 1] - rows[2 * r];
        }
        if (total <= static_cast<std::uint32_t>(kMaxCandidates))
            return nearestUncapped(from, rangeSqr, std::span(rows, 2 * count), out);
    }
    int met = 0, n = 0;
    for (int cz = z0; cz <= z1; ++cz) {
        if (dense_) {
            // The row's cells from x0 to x1 are one run of entries, in the order of a scan.
            const std::uint32_t begin = slotStart_[slot(x0, cz)];
            const std::uint32_t end = slotStart_[slot(x1, cz) + 1];
            for (std::uint32_t e = begin; e < end; ++e)
                if (!meet(entries_[e], from, rangeSqr, out, met, n)) return n;
            continue;
        }
        for (int cx = x0; cx <= x1; ++cx) {
            const std::uint32_t b = slot(cx, cz);
            for (std::uint32_t e = slotStart_[b]; e < slotStart_[b + 1]; ++e) {
                const Entry& entry = entries_[e];
                if (entry.cx != cx || entry.cz != cz) continue;
                if (!meet(entry, from, rangeSqr, out, met, n)) return n;
            }
        }
    }
    return n;
}

}  // namespace duskfall::nav_detail
