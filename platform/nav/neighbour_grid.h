#pragma once
// Private to platform/nav: the crowd's neighbour search. Once a frame the crowd files
// every agent's position here, one entry per agent in the cell of its centre, sorted
// by cell into flat arrays; an agent's neighbours are then read from the few rows of
// cells round it, each row one contiguous run of entries. No entry is filed twice, so
// a query needs no check for duplicates, and it finds every agent in range however
// densely they stand.

#include <cstdint>
#include <span>
#include <vector>

namespace duskfall::nav_detail {

class NeighbourGrid {
public:
    /// What the crowd files for an agent: its position, its height and its number.
    struct Point {
        float x = 0, y = 0, z = 0;
        float height = 0;
        int id = 0;
    };

    /// A neighbour found: its number and its squared distance on the ground plane.
    struct Neighbour {
        int id = 0;
        float distSqr = 0;
    };

    /// Files `points`, replacing what was filed before. The cells are `cellSize`
    /// wide, or wider where the points are spread so far apart that cells of that
    /// size would outnumber them several times over.
    void build(std::span<const Point> points, float cellSize);

    /// Writes to `out` the nearest `out.size()` points, nearest first, whose centres
    /// lie within `range` of `from` on the ground plane and whose height span
    /// overlaps `from`'s; `from.id` itself is skipped. Returns how many it wrote.
    int nearest(const Point& from, float range, std::span<Neighbour> out) const;

    /// Cell width of the last build (metres).
    float cellSize() const { return cellSize_; }

private:
    // Sorted by cell, row by row: the entries of cell (cx, cz) are
    // [cellStart_[cz * width_ + cx], cellStart_[cz * width_ + cx + 1]).
    std::vector<float> x_, y_, z_, height_;
    std::vector<int> id_;
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellOf_;  // scratch of build: each point's cell
    float minX_ = 0, minZ_ = 0;
    float cellSize_ = 1, invCellSize_ = 1;
    int width_ = 0, depth_ = 0;

    int column(float x) const;
    int row(float z) const;
};

}  // namespace duskfall::nav_detail
