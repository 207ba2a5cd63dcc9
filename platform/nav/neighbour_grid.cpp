#include "platform/nav/neighbour_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace duskfall::nav_detail {

namespace {

// Cells allowed per point before the cells widen: a crowd spread over a whole level
// keeps a grid of the crowd's size, not of the level's.
constexpr double kCellsPerPoint = 4.0;
constexpr double kMinCells = 64.0;

// A query reads cells a little beyond its range, so that rounding in the cell of a
// point right at the edge of the range can never leave it out; the distance test
// then decides.
constexpr float kQuerySlack = 1e-4f;

/// Cells along one axis for an extent of `extent` metres.
double cellsAlong(double extent, double cellSize) { return std::floor(extent / cellSize) + 1.0; }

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
        if (moved > 0)
            std::memmove(&out[static_cast<std::size_t>(at + 1)], &out[static_cast<std::size_t>(at)],
                         sizeof(NeighbourGrid::Neighbour) * static_cast<std::size_t>(moved));
    } else if (n >= capacity) {
        return n;
    }
    out[static_cast<std::size_t>(at)] = {id, distSqr};
    return std::min(n + 1, capacity);
}

}  // namespace

int NeighbourGrid::column(float x) const {
    const float c = (x - minX_) * invCellSize_;
    if (!(c >= 0.0f)) return 0;  // also NaN
    if (c >= static_cast<float>(width_)) return width_ - 1;
    return static_cast<int>(c);
}

int NeighbourGrid::row(float z) const {
    const float c = (z - minZ_) * invCellSize_;
    if (!(c >= 0.0f)) return 0;
    if (c >= static_cast<float>(depth_)) return depth_ - 1;
    return static_cast<int>(c);
}

void NeighbourGrid::build(std::span<const Point> points, float cellSize) {
    // The bounds of the points (positions that are not numbers are left out of them
    // and filed in the first cell).
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX;
    float minZ = minX, maxZ = -minX;
    for (const Point& p : points) {
        if (std::isfinite(p.x)) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        if (std::isfinite(p.z)) minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    if (minX > maxX) minX = maxX = 0;
    if (minZ > maxZ) minZ = maxZ = 0;

    double size = cellSize > 0 && std::isfinite(cellSize) ? cellSize : 1.0;
    const double limit = std::max(kMinCells, kCellsPerPoint * static_cast<double>(points.size()));
    double cells = cellsAlong(double(maxX) - minX, size) * cellsAlong(double(maxZ) - minZ, size);
    while (cells > limit) {
        size *= std::max(1.25, std::sqrt(cells / limit));
        cells = cellsAlong(double(maxX) - minX, size) * cellsAlong(double(maxZ) - minZ, size);
    }
    minX_ = minX;
    minZ_ = minZ;
    cellSize_ = static_cast<float>(size);
    invCellSize_ = static_cast<float>(1.0 / size);
    width_ = static_cast<int>(cellsAlong(double(maxX) - minX, size));
    depth_ = static_cast<int>(cellsAlong(double(maxZ) - minZ, size));

    // Counting sort by cell: count, turn the counts into starts, then place.
    const std::size_t n = points.size();
    cellStart_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_) + 1, 0);
    cellOf_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto cell = static_cast<std::uint32_t>(row(points[i].z) * width_ + column(points[i].x));
        cellOf_[i] = cell;
        ++cellStart_[cell + 1];
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    x_.resize(n);
    y_.resize(n);
    z_.resize(n);
    height_.resize(n);
    id_.resize(n);
    // Each cell's entries keep the order of the points; the cell's start is moved on
    // as they are placed and put back after.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t at = cellStart_[cellOf_[i]]++;
        x_[at] = points[i].x;
        y_[at] = points[i].y;
        z_[at] = points[i].z;
        height_[at] = points[i].height;
        id_[at] = points[i].id;
    }
    for (std::size_t c = cellStart_.size() - 1; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;
}

int NeighbourGrid::nearest(const Point& from, float range, std::span<Neighbour> out) const {
    if (out.empty() || width_ == 0 || !(range >= 0)) return 0;
    const float reach = range + kQuerySlack + range * kQuerySlack;
    const int cx0 = column(from.x - reach), cx1 = column(from.x + reach);
    const int cz0 = row(from.z - reach), cz1 = row(from.z + reach);
    const float rangeSqr = range * range;
    int n = 0;
    for (int cz = cz0; cz <= cz1; ++cz) {
        // A row's cells from cx0 to cx1 are one run of entries.
        const std::uint32_t begin = cellStart_[static_cast<std::size_t>(cz * width_ + cx0)];
        const std::uint32_t end = cellStart_[static_cast<std::size_t>(cz * width_ + cx1 + 1)];
        for (std::uint32_t i = begin; i < end; ++i) {
            if (id_[i] == from.id) continue;
            if (std::fabs(from.y - y_[i]) >= (from.height + height_[i]) / 2.0f) continue;
            const float dx = from.x - x_[i];
            const float dz = from.z - z_[i];
            const float distSqr = dx * dx + dz * dz;
            if (distSqr > rangeSqr) continue;
            n = keepNearest(id_[i], distSqr, out, n);
        }
    }
    return n;
}

}  // namespace duskfall::nav_detail
