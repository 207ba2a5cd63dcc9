// The crowd's neighbour grid against two references: Detour's own search (its
// proximity grid, queried and filtered as its crowd does, stopping at the first 32
// agents met), which the grid must answer exactly, neighbour for neighbour and in the
// same order; and a brute-force search with the same rules (every other point whose
// height span overlaps and whose centre lies within range on the ground plane, nearest
// first, as many as there is room for), which applies wherever a query cannot meet 32
// agents. Point sets: a random scatter, a dense pack, points stacked on one spot, a
// lattice with points right at the range, two floors, a spread far wider than any
// level, infinite points, an empty set; ranges of 0 and not a number, and room for one.
// Positions that are not numbers break no query.

#include <DetourProximityGrid.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/nav/neighbour_grid.h"

namespace duskfall::nav_detail {
namespace {

using Point = NeighbourGrid::Point;
using Neighbour = NeighbourGrid::Neighbour;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Agents Detour's crowd takes from its grid per neighbour query (getNeighbours).
constexpr int kCap = 32;
// Room in the grid for every cell of every point the tests file.
constexpr std::size_t kRoomForAll = std::size_t{1} << 20;

/// Inserts as Detour's crowd does (addNeighbour): one at least as far as the last goes
/// after it (while there is room), one nearer before the first at least as far.
void insertNearest(std::vector<Neighbour>& kept, std::size_t room, const Neighbour& n) {
    if (kept.empty() || n.distSqr >= kept.back().distSqr) {
        if (kept.size() < room) kept.push_back(n);
        return;
    }
    const auto at = std::find_if(kept.begin(), kept.end(), [&](const Neighbour& k) { return n.distSqr <= k.distSqr; });
    kept.insert(at, n);
    if (kept.size() > room) kept.pop_back();
}

/// Detour's answer: its proximity grid filed with every point's footprint, queried
/// for the square of the range, and the agents it returns filtered as Detour's crowd
/// filters them (getNeighbours).
struct DetourSearch {
    std::vector<Neighbour> found;
    int met = 0;
};

struct ProximityGridFreer {
    void operator()(dtProximityGrid* g) const { dtFreeProximityGrid(g); }
};

/// `pool` is the grid's room for entries; 0 makes room for all.
DetourSearch detourSearch(std::span<const Point> points, float cellSize, const Point& from, float range,
                          std::size_t room, int pool = 0) {
    std::unique_ptr<dtProximityGrid, ProximityGridFreer> grid(dtAllocProximityGrid());
    const float inv = 1.0f / cellSize;
    int items = pool;
    if (items == 0) {
        items = 1;
        for (const Point& p : points) {
            const auto cells = [&](float lo, float hi) {
                return static_cast<int>(std::floor(hi * inv)) - static_cast<int>(std::floor(lo * inv)) + 1;
            };
            items += cells(p.x - p.radius, p.x + p.radius) * cells(p.z - p.radius, p.z + p.radius);
        }
    }
    EXPECT_LT(items, 0xffff);
    EXPECT_TRUE(grid->init(items, cellSize));
    grid->clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        grid->addItem(static_cast<unsigned short>(i), p.x - p.radius, p.z - p.radius, p.x + p.radius, p.z + p.radius);
    }
    unsigned short ids[kCap];
    DetourSearch search;
    search.met = grid->queryItems(from.x - range, from.z - range, from.x + range, from.z + range, ids, kCap);
    for (int i = 0; i < search.met; ++i) {
        const Point& p = points[ids[i]];
        if (p.id == from.id) continue;
        if (std::fabs(from.y - p.y) >= (from.height + p.height) / 2.0f) continue;
        const float dx = from.x - p.x;
        const float dz = from.z - p.z;
        const float distSqr = dx * dx + dz * dz;
        if (distSqr > range * range) continue;
        insertNearest(search.found, room, {p.id, distSqr});
    }
    return search;
}

/// Every point that satisfies the rules, nearest first (ties in filing order).
std::vector<Neighbour> bruteForce(std::span<const Point> points, const Point& from, float range) {
    std::vector<Neighbour> found;
    for (const Point& p : points) {
        if (p.id == from.id) continue;
        if (std::fabs(from.y - p.y) >= (from.height + p.height) / 2.0f) continue;
        const float dx = from.x - p.x;
        const float dz = from.z - p.z;
        const float distSqr = dx * dx + dz * dz;
        if (distSqr <= range * range) found.push_back({p.id, distSqr});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Neighbour& a, const Neighbour& b) { return a.distSqr < b.distSqr; });
    return found;
}

/// Points a query could meet at most: those whose footprint reaches within a cell of
/// the query's square (any with a coordinate that is not finite counts too).
int mightMeet(std::span<const Point> points, const Point& from, float range, float cellSize) {
    int n = 0;
    for (const Point& p : points) {
        const float reach = range + cellSize + p.radius;
        const bool far = std::isfinite(from.x) && std::isfinite(from.z) && std::isfinite(p.x) && std::isfinite(p.z) &&
                         std::isfinite(reach) && (std::fabs(p.x - from.x) > reach || std::fabs(p.z - from.z) > reach);
        if (!far) ++n;
    }
    return n;
}

std::string describeQuery(const Point& p) {
    std::ostringstream s;
    s << "from id " << p.id << " at (" << p.x << ", " << p.y << ", " << p.z << ") height " << p.height;
    return s.str();
}

std::string listed(std::span<const Neighbour> ns) {
    std::ostringstream s;
    for (const Neighbour& n : ns) s << " " << n.id << "@" << n.distSqr;
    return s.str();
}

/// Checks one query against the brute-force search: as many as it keeps, the same
/// distances in the same order, each a real candidate at its own distance, no point
/// twice, and every point nearer than the farthest kept among them (points tied at
/// that distance may be any).
void expectBruteForceAnswer(std::span<const Neighbour> out, std::span<const Point> points, const Point& from,
                            float range, std::size_t room) {
    const std::vector<Neighbour> all = bruteForce(points, from, range);
    const std::size_t expected = std::min(all.size(), room);
    ASSERT_EQ(out.size(), expected) << "found" << listed(out) << "; in range" << listed(all);
    std::set<int> seen;
    for (std::size_t i = 0; i < expected; ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(out[i].distSqr), std::bit_cast<std::uint32_t>(all[i].distSqr))
            << "neighbour " << i << ": " << out[i].distSqr << " where the nearest " << i + 1 << " reach "
            << all[i].distSqr;
        EXPECT_TRUE(seen.insert(out[i].id).second) << "id " << out[i].id << " twice";
        const auto candidate =
            std::find_if(all.begin(), all.end(), [&](const Neighbour& c) { return c.id == out[i].id; });
        ASSERT_NE(candidate, all.end()) << "id " << out[i].id << " is no candidate";
        EXPECT_EQ(std::bit_cast<std::uint32_t>(candidate->distSqr), std::bit_cast<std::uint32_t>(out[i].distSqr))
            << "id " << out[i].id << " at the wrong distance";
    }
    if (expected == 0) return;
    const float farthest = all[expected - 1].distSqr;
    for (const Neighbour& c : all) {
        if (c.distSqr < farthest) {
            EXPECT_TRUE(seen.contains(c.id)) << "id " << c.id << " at " << c.distSqr << " missed";
        }
    }
}

/// Which references a point set can be checked against.
enum class Against {
    Both,        // Detour's search, and brute force where no query can meet 32 agents
    BruteForce,  // positions Detour's grid cannot file (beyond its 16-bit cells, or not finite)
};

/// One query, against every reference that applies; the number that applied.
int expectSameNeighbours(NeighbourGrid& grid, std::span<const Point> points, float cellSize, Against against,
                         const Point& from, float range, std::size_t room) {
    SCOPED_TRACE(describeQuery(from));
    std::vector<Neighbour> out(room);
    const int n = grid.nearest(from, range, out);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, static_cast<int>(room));
    out.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(room))));
    int checked = 0;
    if (against == Against::Both) {
        const DetourSearch detour = detourSearch(points, cellSize, from, range, room);
        EXPECT_EQ(listed(out), listed(detour.found)) << "Detour's search met " << detour.met;
        ++checked;
    }
    // Stopping early only leaves agents out: where none qualifies, none is the answer.
    if (mightMeet(points, from, range, cellSize) < kCap || bruteForce(points, from, range).empty()) {
        expectBruteForceAnswer(out, points, from, range, room);
        ++checked;
    }
    return checked;
}

struct GridCase {
    const char* name;
    std::function<std::vector<Point>()> points;
    float cellSize;
    float range;
    std::size_t room;
    Against against = Against::Both;
    /// Queries besides one from every point (points of their own ids, off the sets).
    std::vector<Point> extraQueries = {};
};

std::vector<Point> scatterPoints(int count, float half, float yLo, float yHi, std::uint64_t seed, int firstId = 0) {
    Random r(seed);
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        const float x = r.range(-half, half), y = r.range(yLo, yHi), z = r.range(-half, half);
        const float height = r.range(1.5f, 2.5f);
        points.push_back({x, y, z, height, r.range(0.2f, 0.5f), firstId + i});
    }
    return points;
}

std::vector<Point> densePackPoints(int count, float radius, std::uint64_t seed) {
    Random r(seed);
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        const float angle = r.range(0.0f, 6.2831853f), d = radius * std::sqrt(r.value());
        points.push_back({12.5f + d * std::cos(angle), 0.0f, -3.0f + d * std::sin(angle), 2.0f, 0.4f, i});
    }
    return points;
}

std::vector<Point> stackedPoints() {
    // Forty on one spot, a ring of ten at one distance from it, a few scattered.
    std::vector<Point> points;
    points.reserve(70);
    for (int i = 0; i < 40; ++i) points.push_back({3.25f, 1.0f, -7.5f, 2.0f, 0.4f, i});
    for (int i = 0; i < 10; ++i) {
        const float s = i % 2 ? 1.0f : -1.0f;
        points.push_back(i < 5 ? Point{3.25f + s * 1.5f, 1.0f, -7.5f, 2.0f, 0.3f, 40 + i}
                               : Point{3.25f, 1.0f, -7.5f + s * 1.5f, 2.0f, 0.3f, 40 + i});
    }
    for (const Point& p : scatterPoints(20, 6, 0, 2, 77, 50)) points.push_back(p);
    return points;
}

std::vector<Point> latticePoints() {
    // Whole metres on cells a metre wide: many points lie exactly at the range, on
    // the cell borders, and many tie.
    std::vector<Point> points;
    int id = 0;
    for (int z = -6; z <= 6; ++z)
        for (int x = -6; x <= 6; ++x) points.push_back({float(x), 0.0f, float(z), 2.0f, 0.25f, id++});
    return points;
}

std::vector<Point> twoFloorPoints() {
    // Heights 2 on floors 2 apart: not overlapping (|dy| >= (h1 + h2) / 2); a third
    // floor just under 2 above the first overlaps it; points of height 4 overlap all.
    std::vector<Point> points;
    Random r(5);
    for (int i = 0; i < 120; ++i) {
        const float y = i % 4 == 0 ? 0.0f : i % 4 == 1 ? 2.0f : i % 4 == 2 ? 1.99f : 3.0f;
        const float x = r.range(-8.0f, 8.0f), z = r.range(-8.0f, 8.0f);
        points.push_back({x, y, z, i % 4 == 3 ? 4.0f : 2.0f, 0.3f, i});
    }
    return points;
}

std::vector<Point> hugeSpreadPoints() {
    // Pairs and small groups a few metres apart, the groups up to 500 km from each
    // other (Detour's grid keeps cells in 16 bits: it cannot file these).
    std::vector<Point> points;
    Random r(11);
    int id = 0;
    for (int g = 0; g < 60; ++g) {
        const float cx = r.range(-5e5f, 5e5f), cz = r.range(-5e5f, 5e5f);
        for (int k = 0; k < 1 + g % 4; ++k) {
            const float x = cx + r.range(-2.0f, 2.0f), z = cz + r.range(-2.0f, 2.0f);
            points.push_back({x, 0.0f, z, 2.0f, 0.4f, id++});
        }
    }
    points.push_back({-5e5f, 0, -5e5f, 2, 0.4f, id++});
    points.push_back({-5e5f + 1.0f, 0, -5e5f, 2, 0.4f, id++});
    points.push_back({5e5f, 0, 5e5f, 2, 0.4f, id++});
    return points;
}

std::vector<Point> infinitePoints() {
    // Infinite coordinates on the ground plane (no two the same infinity on one axis,
    // whose difference is not a number), and heights and floors that are not numbers
    // (the height test cannot skip those: they count as overlapping); fewer points
    // than a query may meet, so that the brute-force search answers every query.
    std::vector<Point> points = scatterPoints(20, 4, 0, 1, 23);
    const int n = static_cast<int>(points.size());
    points.push_back({kInf, 0.5f, 1.0f, 2.0f, 0.4f, n});
    points.push_back({1.0f, 0.5f, -kInf, 2.0f, 0.4f, n + 1});
    points.push_back({-kInf, 0.5f, kInf, 2.0f, 0.4f, n + 2});
    points.push_back({0.5f, kNaN, 0.5f, 2.0f, 0.4f, n + 3});
    points.push_back({0.25f, 0.5f, 0.25f, kNaN, 0.4f, n + 4});
    return points;
}

std::vector<Point> notNumberPoints() {
    // Ground positions that are not numbers, among others.
    std::vector<Point> points = infinitePoints();
    const int n = static_cast<int>(points.size());
    points.push_back({kNaN, 0.5f, 0.0f, 2.0f, 0.4f, n});
    points.push_back({0.0f, 0.5f, kNaN, 2.0f, 0.4f, n + 1});
    points.push_back({kNaN, kNaN, kNaN, 2.0f, 0.4f, n + 2});
    points.push_back({-3.99f, 0.5f, -3.99f, 2.0f, 0.4f, n + 3});
    return points;
}

const std::vector<GridCase>& gridCases() {
    static const std::vector<GridCase> cases = {
        {"Scatter", [] { return scatterPoints(300, 50, 0, 3, 1); }, 2.0f, 4.0f, 6},
        {"ScatterCrowdCells", [] { return scatterPoints(300, 30, 0, 1, 9); }, 4.5f, 3.2f, 6},
        {"ScatterWideRange", [] { return scatterPoints(300, 50, 0, 3, 2); }, 2.0f, 16.0f, 32},
        {"DensePackSix", [] { return densePackPoints(400, 3, 3); }, 4.5f, 2.0f, 6},
        {"DensePackMany", [] { return densePackPoints(400, 3, 4); }, 2.0f, 2.0f, 64},
        {"DensePackSmallCells", [] { return densePackPoints(300, 3, 5); }, 0.5f, 1.5f, 31},
        {"StackedSix", stackedPoints, 4.5f, 2.0f, 6},
        {"StackedAll", stackedPoints, 2.0f, 1.5f, 80},
        // Queries off the lattice too: between points, beyond its edge, far outside it.
        {"Lattice",
         latticePoints,
         1.0f,
         2.0f,
         12,
         Against::Both,
         {{0.0f, 0.0f, 0.0f, 2.0f, 0.25f, -1},
          {0.5f, 0.0f, 0.5f, 2.0f, 0.25f, -1},
          {-8.0f, 0.0f, 0.0f, 2.0f, 0.25f, -1},
          {6.0f, 0.0f, 8.0f, 2.0f, 0.25f, -1},
          {100.0f, 0.0f, 100.0f, 2.0f, 0.25f, -1}}},
        {"LatticeAtTheRange", latticePoints, 1.0f, 3.0f, 200},
        {"TwoFloors", twoFloorPoints, 1.0f, 1.5f, 100},
        {"HugeSpread",
         hugeSpreadPoints,
         2.0f,
         3.0f,
         6,
         Against::BruteForce,
         {{-5e5f + 0.5f, 0, -5e5f, 2, 0.4f, -1}, {5e5f + 2.0f, 0, 5e5f, 2, 0.4f, -1}}},
        {"Infinite",
         infinitePoints,
         1.0f,
         3.0f,
         20,
         Against::BruteForce,
         {{1e30f, 0, 0, 2, 0.4f, -1}, {0, 0, -1e30f, 2, 0.4f, -1}}},
        {"Empty", [] { return std::vector<Point>{}; }, 2.0f, 4.0f, 6, Against::Both, {{0, 0, 0, 2, 0.4f, -1}}},
        {"RangeZero", stackedPoints, 2.0f, 0.0f, 50},
        {"RangeNotANumber", stackedPoints, 2.0f, kNaN, 6, Against::BruteForce},
        {"RoomForOne", [] { return densePackPoints(200, 2, 6); }, 2.0f, 3.0f, 1},
        {"RoomForOneStacked", stackedPoints, 2.0f, 3.0f, 1},
    };
    return cases;
}

class NeighbourGridTable : public ::testing::TestWithParam<GridCase> {};

TEST_P(NeighbourGridTable, AnswersAsDetoursSearchAndABruteForceSearch) {
    const GridCase& c = GetParam();
    const std::vector<Point> points = c.points();
    NeighbourGrid grid;
    // A grid built once over other points first: the build replaces them.
    const std::vector<Point> before = scatterPoints(50, 30, 0, 1, 99, 1000);
    grid.build(before, c.cellSize, kRoomForAll);
    grid.build(points, c.cellSize, kRoomForAll);
    std::vector<Point> queries = points;
    queries.insert(queries.end(), c.extraQueries.begin(), c.extraQueries.end());
    for (const Point& from : queries) {
        const int checked = expectSameNeighbours(grid, points, c.cellSize, c.against, from, c.range, c.room);
        ASSERT_GT(checked, 0) << describeQuery(from) << ": no reference answers it";
    }
}

INSTANTIATE_TEST_SUITE_P(PointSets, NeighbourGridTable, ::testing::ValuesIn(gridCases()),
                         [](const ::testing::TestParamInfo<GridCase>& param) { return std::string(param.param.name); });

TEST(NeighbourGrid, ADensePackIsReadOnlyAsFarAsTheFirst32AgentsMet) {
    // Four hundred agents within 3 m: every query meets its 32 and stops, so its
    // answer leaves out agents nearer than some it gives; Detour's does the same.
    const std::vector<Point> points = densePackPoints(400, 3, 12);
    NeighbourGrid grid;
    grid.build(points, 4.5f, kRoomForAll);
    int partial = 0;
    for (const Point& from : points) {
        std::vector<Neighbour> out(6);
        out.resize(static_cast<std::size_t>(grid.nearest(from, 2.0f, out)));
        const std::vector<Neighbour> all = bruteForce(points, from, 2.0f);
        if (out.size() == 6 && out.back().distSqr > all[5].distSqr) ++partial;
    }
    EXPECT_GT(partial, 100);
}

TEST(NeighbourGrid, PositionsThatAreNotNumbersBreakNoQuery) {
    const std::vector<Point> points = notNumberPoints();
    NeighbourGrid grid;
    grid.build(points, 1.0f, kRoomForAll);
    std::vector<Neighbour> out(6);
    for (const Point& from : points) {
        const int n = grid.nearest(from, 3.0f, out);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 6);
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(out[static_cast<std::size_t>(i)].id, 0);
            EXPECT_LT(out[static_cast<std::size_t>(i)].id, static_cast<int>(points.size()));
        }
    }
}

// A point whose ground position is not a number is at no distance from anything: it
// is no one's neighbour and has none, and neither are two points on the same infinity.
TEST(NeighbourGrid, PositionsThatAreNotNumbersAreNoOnesNeighbours) {
    const std::vector<Point> points = notNumberPoints();
    NeighbourGrid grid;
    grid.build(points, 1.0f, kRoomForAll);
    // Queries from an infinity that a point shares: their difference is not a number.
    std::vector<Point> queries = points;
    queries.push_back({kInf, 0.5f, 0.0f, 2.0f, 0.4f, -1});
    queries.push_back({0.0f, 0.5f, -kInf, 2.0f, 0.4f, -1});
    for (std::size_t room : {std::size_t{6}, std::size_t{20}}) {
        for (const Point& from : queries) {
            SCOPED_TRACE(describeQuery(from));
            std::vector<Neighbour> out(room);
            out.resize(static_cast<std::size_t>(grid.nearest(from, 3.0f, out)));
            expectBruteForceAnswer(out, points, from, 3.0f, room);
        }
    }
}

TEST(NeighbourGrid, FillsNoMoreCellsThanItsRoomAsDetoursPoolDoes) {
    // Twelve agents in a row, the fifth so wide that it touches millions of cells: the
    // room of four cells an agent fills up with it, and the agents after it are not
    // filed, in our grid as in Detour's. The build neither runs out of memory nor
    // takes the wide agent's millions of cells.
    std::vector<Point> points;
    points.reserve(12);
    for (int i = 0; i < 12; ++i) points.push_back({static_cast<float>(i) * 1.5f, 0.5f, 0.0f, 2.0f, 0.4f, i});
    points[4].radius = 1e4f;  // 4,400 cells across: twenty million in all
    constexpr int kPool = 12 * 4;
    NeighbourGrid grid;
    grid.build(points, 4.5f, kPool);
    int found = 0;
    for (const Point& from : points) {
        SCOPED_TRACE(describeQuery(from));
        std::vector<Neighbour> out(6);
        out.resize(static_cast<std::size_t>(grid.nearest(from, 4.0f, out)));
        const DetourSearch detour = detourSearch(points, 4.5f, from, 4.0f, 6, kPool);
        ASSERT_EQ(out.size(), detour.found.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].id, detour.found[i].id);
            EXPECT_EQ(out[i].distSqr, detour.found[i].distSqr);
            EXPECT_LE(out[i].id, 4) << "an agent past the full room was filed";
        }
        found += static_cast<int>(out.size());
    }
    EXPECT_GT(found, 0);
}

TEST(NeighbourGrid, FindsNothingBeforeItsFirstBuild) {
    NeighbourGrid grid;
    Neighbour out[6];
    EXPECT_EQ(grid.nearest({0, 0, 0, 2, 0.4f, 0}, 10.0f, out), 0);
}

}  // namespace
}  // namespace duskfall::nav_detail
