#pragma once
// Private to platform/nav: the crowd's neighbour search. Once a frame the crowd files
// every agent here, in each square cell its footprint (its position give or take its
// radius) touches; an agent's neighbours are then the nearest of the agents filed in
// the cells round it.
//
// The search answers as Detour's proximity grid with its crowd's neighbour query
// does, so that agents steer exactly as they did under Detour's crowd: the cells are
// read row by row, a cell's agents the last-filed first, and the search stops at the
// first kMaxCandidates agents it meets (the agent asking among them). In a dense pack
// that cap is what keeps a crowd flowing: an agent then heeds the agents of the first
// cells, not all that press round it. What differs is the cost: the cells' agents sit
// in one flat array, cell after cell and row after row over the area the agents
// cover, so a query reads each row of its cells as one run of memory; an agent met
// again in a second cell is known by a stamp instead of by a search of those found. (Agents spread so far
// apart that a grid over their area would be mostly empty are sorted by hash bucket
// instead, each cell's agents filtered out of its bucket, as Detour does.)

#include <cstdint>
#include <span>
#include <vector>

namespace duskfall::nav_detail {

class NeighbourGrid {
public:
    /// Agents a query meets before it stops, the asking one included.
    static constexpr int kMaxCandidates = 32;

    /// What the crowd files for an agent: its position, its height, its radius and its
    /// number (from 0 to the number of slots, each filed once a build).
    struct Point {
        float x = 0, y = 0, z = 0;
        float height = 0;
        float radius = 0;
        int id = 0;
    };

    /// A neighbour found: its number and its squared distance on the ground plane.
    struct Neighbour {
        int id = 0;
        float distSqr = 0;
    };

    /// Files `points`, in this order, replacing what was filed before; cells are
    /// `cellSize` wide, with a corner at the origin. At most `maxEntries` cells are
    /// filled, one point in one cell each, as Detour's grid fills its fixed pool: the
    /// points past it are not filed (which bounds the cost of a point so wide that it
    /// touches millions of cells).
    void build(std::span<const Point> points, float cellSize, std::size_t maxEntries);

    /// Writes to `out` the nearest `out.size()` agents, nearest first, among those
    /// the search meets within the square of `range` round `from` (see above) whose
    /// centres lie within `range` of `from` on the ground plane and whose height span
    /// overlaps `from`'s; `from.id` itself is skipped. Returns how many it wrote.
    int nearest(const Point& from, float range, std::span<Neighbour> out);

private:
    struct Entry {
        int cx, cz;  // the cell
        int id;
        float x, y, z, height;
    };
    std::vector<Entry> entries_;            // sorted by slot, each slot's last-filed first
    std::vector<std::uint32_t> slotStart_;  // entries of slot s: [start[s], start[s + 1])
    std::vector<std::uint32_t> slotOf_;     // scratch of build
    std::vector<Entry> unsorted_;           // scratch of build
    std::vector<std::uint32_t> stamp_;      // by id: the query that last met it
    std::uint32_t query_ = 0;
    float invCellSize_ = 1;
    int minCx_ = 0, maxCx_ = -1, minCz_ = 0, maxCz_ = -1;  // the cells filed in
    // A slot is a cell of the area (dense) or a hash bucket of cells.
    bool dense_ = true;
    int width_ = 0;
    std::uint32_t bucketMask_ = 0;

    std::uint32_t slot(int cx, int cz) const;
    int nearestUncapped(const Point& from, float rangeSqr, std::span<const std::uint32_t> rows,
                        std::span<Neighbour> out) const;
    /// True when `entry` is another agent within range of `from` on the ground plane
    /// whose height span overlaps `from`'s; `distSqr` is its squared ground distance.
    static bool heeds(const Entry& entry, const Point& from, float rangeSqr, float& distSqr);
    bool meet(const Entry& entry, const Point& from, float rangeSqr, std::span<Neighbour> out, int& met, int& n);
    int cell(float v) const;
};

}  // namespace duskfall::nav_detail
