// Navigation, the mesh: what the last bake left (polygons, nearest points, paths) and
// the debug dump of it with the agents on it. The bake is nav_bake.cpp, the crowd and
// its agents nav_crowd.cpp.

#include "platform/nav/navigation.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_backend.h"
#include "platform/nav/nav_mesh_agent.h"

namespace duskfall {

using namespace nav_detail;

Navigation::Navigation(Engine& engine) : engine_(engine), backend_(std::make_unique<Backend>()) {}

// The agents are components and may outlive the module, so each is cut loose here. An index of -1
// marks it off the mesh, and clearing `nav_` keeps it from holding a dangling pointer.
Navigation::~Navigation() {
    for (NavMeshAgent* agent : agents_) {
        agent->crowdIndex_ = -1;
        agent->nav_ = nullptr;
    }
}

// The query stands for the whole baked mesh: the methods below check this before they touch
// `backend_->baked` or the query.
bool Navigation::hasNavMesh() const { return backend_->query != nullptr; }

std::vector<std::vector<Vec3>> Navigation::polygons() const {
    std::vector<std::vector<Vec3>> out;
    if (!hasNavMesh()) return out;
    const dtNavMesh& mesh = *backend_->baked.mesh;
    // getMaxTiles is the capacity, not the number in use, so slots without a header are skipped.
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are stored as polygons too, but are links with two end points
            // and no area.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            std::vector<Vec3> loop;
            loop.reserve(poly.vertCount);
            for (int v = 0; v < poly.vertCount; ++v) loop.push_back(toVec(&tile->verts[poly.verts[v] * 3]));
            out.push_back(std::move(loop));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------
// Queries

std::optional<Vec3> Navigation::samplePosition(const Vec3& position, float maxDistance) const {
    if (!hasNavMesh()) return std::nullopt;
    // Half sizes of a search box, whose corners lie farther off than `maxDistance`; hence the
    // length check below.
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon, leaving the reference 0, so both
    // must be tested.
    if (dtStatusFailed(backend_->query->findNearestPoly(ptr(position), extents, &backend_->filter, &ref, nearest)) ||
        ref == 0)
        return std::nullopt;
    const Vec3 found = toVec(nearest);
    // With `maxDistance` 2, a point 1.5 away on each axis lies in the box but about 2.6 away, and
    // is refused.
    if (glm::length(found - position) > maxDistance) return std::nullopt;
    return found;
}

std::vector<Vec3> Navigation::findPath(const Vec3& from, const Vec3& to) const {
    std::vector<Vec3> out;
    findPath(from, to, out);
    return out;
}

std::size_t Navigation::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& out) const {
    // Clearing before the first return means that a result of 0 always comes with an empty list.
    out.clear();
    if (!hasNavMesh()) return 0;
    const float extents[3] = {kTargetSearchHorizontal, kTargetSearchVertical, kTargetSearchHorizontal};
    dtNavMeshQuery& q = *backend_->query;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // The statuses are not needed: a search that fails or finds nothing leaves its reference 0,
    // which the next check catches.
    q.findNearestPoly(ptr(from), extents, &backend_->filter, &startRef, start);
    q.findNearestPoly(ptr(to), extents, &backend_->filter, &endRef, end);
    if (!startRef || !endRef) return 0;
    // Fixed stack arrays spare a caller that asks every frame any allocation here. `kMaxPolys`
    // caps both the polygons and the corners, so a very long route is cut short.
    dtPolyRef path[kMaxPolys];
    int npath = 0;
    if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &backend_->filter, path, &npath, kMaxPolys)) ||
        npath == 0)
        return 0;
    // A path that stops short of the goal's polygon is still a success in Detour. The end is then
    // pulled onto the last polygon reached, so the corners lead as near as the path got.
    if (path[npath - 1] != endRef) q.closestPointOnPoly(path[npath - 1], end, end, nullptr);
    float straight[kMaxPolys * 3];
    int nstraight = 0;
    // Pulls the polygon corridor tight into corner points. On failure `nstraight` stays 0 and the
    // result is empty.
    q.findStraightPath(start, end, path, npath, straight, nullptr, nullptr, &nstraight, kMaxPolys);
    for (int i = 0; i < nstraight; ++i) out.push_back(toVec(&straight[i * 3]));
    return out.size();
}

// ---------------------------------------------------------------------------------
// Debug dump

void Navigation::writeSvg(std::ostream& out) const {
    const auto polys = polygons();
    // The bounds start inside out, so the first point sets both, and `lo.x > hi.x` afterwards
    // means there was none.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    auto grow = [&](const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    for (const auto& loop : polys)
        for (const Vec3& p : loop) grow(p);
    // Agents off the mesh count too, so their circles land on the page.
    for (const NavMeshAgent* a : agents_) grow(a->transform().position());
    if (lo.x > hi.x) lo = hi = vec::zero;
    const float margin = 1.0f;
    const float w = hi.x - lo.x + 2 * margin, h = hi.z - lo.z + 2 * margin;
    // Top view: x to the right, z up the page (SVG's y grows downward).
    auto px = [&](const Vec3& p) { return p.x - lo.x + margin; };
    // The largest z lands at 1, just under the top margin, and the smallest at `h - 1`.
    auto py = [&](const Vec3& p) { return hi.z - p.z + margin; };
    // The view box is in metres, so radii and stroke widths below are metres too, drawn at 20
    // pixels each: x from -3 to 7 gives a width of 12, or 240 pixels.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << w << ' ' << h << "\" width=\"" << w * 20
        << "\" height=\"" << h * 20 << "\">\n";
    out << "<g fill=\"#9cc3e6\" stroke=\"#2a5d8a\" stroke-width=\"0.03\">\n";
    for (const auto& loop : polys) {
        out << "<polygon points=\"";
        for (const Vec3& p : loop) out << px(p) << ',' << py(p) << ' ';
        out << "\"/>\n";
    }
    out << "</g>\n<g fill=\"none\" stroke=\"#d04020\" stroke-width=\"0.06\">\n";
    for (const NavMeshAgent* a : agents_) {
        const Vec3 at = a->transform().position();
        const NavAgentState s = agentState(*a);
        out << "<circle cx=\"" << px(at) << "\" cy=\"" << py(at) << "\" r=\"" << a->radius() << "\"/>\n";
        if (s.corridor.empty()) continue;
        // The corridor holds only corners still ahead, so the line starts from the agent itself.
        out << "<polyline points=\"" << px(at) << ',' << py(at) << ' ';
        for (const Vec3& p : s.corridor) out << px(p) << ',' << py(p) << ' ';
        out << "\"/>\n";
    }
    out << "</g>\n</svg>\n";
}

bool Navigation::writeSvg(const std::string& path) const {
    std::ofstream file(path);
    if (!file) return false;
    writeSvg(file);
    // Buffered output may fail only when it reaches the disk; flushing first lets the returned
    // stream state include that.
    file.flush();
    return static_cast<bool>(file);
}
}  // namespace duskfall
