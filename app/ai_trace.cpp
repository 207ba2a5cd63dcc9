/*
 * Turns NPC decisions into trace events and, on request, draws the requested paths as an SVG. The
 * behaviour, target, sight and path callbacks compare a report with the NPC's entry in seen_, drop
 * it if nothing changed, and otherwise update the entry and call write. Path requests also store
 * their corners in paths_, which writeNavSvg reads, so the drawing holds what was requested before
 * that call. Pruning touches seen_ alone, so the paths of destroyed NPCs are still drawn.
 */
#include "app/ai_trace.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "app/svg_plot.h"
#include "app/trace.h"
#include "game/enemies/ai.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/layers.h"

namespace duskfall {

namespace {

// Scales, rounds and scales back: 1.23456 becomes 1235, then 1.235.
double mm(double v) { return std::round(v * 1000) / 1000; }
Value point(const Vec3& p) { return Value(Value::Array{mm(p.x), mm(p.y), mm(p.z)}); }
Value pathOf(const Transform* t) { return t ? Value(t->path()) : Value(nullptr); }

const char* kindOf(const Transform* t) {
    if (!t) return "none";
    const GameObject& o = t->gameObject();
    // The tag is tested first, so a player-tagged object counts as player even if it also has an
    // AI component.
    if (o.compareTag(tags::kPlayer)) return "player";
    if (o.getComponent<AI>()) return "npc";
    return "object";
}

// 0 stands for no object and differs from the ~0 a Seen entry starts with, so an NPC's first
// report of having no target is still written.
std::uint64_t idOf(const Transform* t) { return t ? t->gameObject().instanceId() : 0; }

}  // namespace

AiTraceSink::Seen& AiTraceSink::seen(const GameObject& npc) {
    // What a destroyed NPC was last seen doing is never needed again (ids are not
    // reused): dropped whenever the map has doubled, so a long run keeps only the living.
    if (seen_.size() >= pruneAt_) {
        std::erase_if(seen_, [](const auto& entry) { return !entry.second.npc; });
        // With 50 survivors the next sweep comes at 100 entries, with 10 at 64. Sweeping before
        // the insertion below keeps the returned reference valid.
        pruneAt_ = std::max<std::size_t>(64, 2 * seen_.size());
    }
    auto [it, added] = seen_.try_emplace(npc.instanceId());
    if (added) it->second.npc = &npc;
    return it->second;
}

void AiTraceSink::write(const GameObject& npc, const char* what, Value fields) {
    Value e = Value::object(
        {{"npc", npc.transform().path()}, {"id", static_cast<std::int64_t>(npc.instanceId())}, {"what", what}});
    for (auto& [k, v] : fields.members()) e.set(k, std::move(v));
    trace_.event("ai", std::move(e));
}

void AiTraceSink::behaviour(const GameObject& npc, NpcBehaviour behaviour) {
    Seen& s = seen(npc);
    if (s.behaviour == static_cast<int>(behaviour)) return;
    s.behaviour = static_cast<int>(behaviour);
    write(npc, "behaviour", Value::object({{"behaviour", npcBehaviourName(behaviour)}}));
}

void AiTraceSink::target(const GameObject& npc, const Transform* target) {
    Seen& s = seen(npc);
    if (s.target == idOf(target)) return;
    s.target = idOf(target);
    write(npc, "target", Value::object({{"target", pathOf(target)}, {"kind", kindOf(target)}}));
}

void AiTraceSink::sight(const GameObject& npc, NpcSight sight, const Transform* target, float distance) {
    Seen& s = seen(npc);
    // Distance is left out of the test: a target that stays visible while moving gives one event,
    // with the distance at the moment of change.
    if (s.sight == static_cast<int>(sight) && s.sightTarget == idOf(target)) return;
    s.sight = static_cast<int>(sight);
    s.sightTarget = idOf(target);
    write(npc, "sight",
          Value::object({{"sight", npcSightName(sight)}, {"target", pathOf(target)}, {"distance", mm(distance)}}));
}

void AiTraceSink::heard(const GameObject& npc, NpcHearing what, const Transform* source) {
    // Sounds are events rather than a state, so each call is written, repeats included.
    write(npc, "heard", Value::object({{"sound", npcHearingName(what)}, {"source", pathOf(source)}}));
}

void AiTraceSink::pathRequest(const GameObject& npc, const Vec3& destination, bool accepted) {
    Seen& s = seen(npc);
    // Compares with the last destination written, not the last one asked for, so slow drift adds
    // up: steps of 0.2 m in one direction are written at the third, 0.6 m away.
    if (s.hasDestination && glm::length(destination - s.destination) < 0.5f) return;
    s.hasDestination = true;
    s.destination = destination;
    // The straight path the agent is given, as the mesh's query finds it from here.
    std::vector<Vec3> corners;
    const Navigation* nav = engine_.findModule<Navigation>();
    const NavMeshAgent* agent = npc.getComponent<NavMeshAgent>();
    // Corners stay empty when the request was refused, the module or agent is absent, or no start
    // point is found near the NPC. The query ends at the agent's own destination, which may differ
    // from the requested point logged as "to".
    if (accepted && nav && agent)
        if (const auto from = nav->samplePosition(npc.transform().position(), 3))
            corners = nav->findPath(*from, agent->destination());
    // Must be filled before corners is moved into paths_ below.
    Value::Array list;
    for (const Vec3& c : corners) list.push_back(point(c));
    write(npc, "path",
          Value::object({{"to", point(destination)}, {"accepted", accepted}, {"corners", Value(std::move(list))}}));
    if (corners.empty() || !keepPaths_) return;
    NpcPaths& p = paths_[npc.instanceId()];
    // Set again with each kept path, so the legend shows the NPC's latest object path.
    p.name = npc.transform().path();
    p.paths.push_back(std::move(corners));
}

void AiTraceSink::death(const GameObject& npc, bool byPlayer, bool explosion) {
    write(npc, "death", Value::object({{"byPlayer", byPlayer}, {"explosion", explosion}}));
}

bool AiTraceSink::writeNavSvg(const std::string& file) const {
    std::vector<std::vector<Vec3>> polys;
    if (const Navigation* nav = engine_.findModule<Navigation>()) polys = nav->polygons();
    // Starts inverted so the first point sets both bounds.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    auto grow = [&](const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    for (const auto& loop : polys)
        for (const Vec3& p : loop) grow(p);
    for (const auto& [id, npc] : paths_)
        for (const auto& path : npc.paths)
            for (const Vec3& p : path) grow(p);
    // Still inverted means there was nothing to draw: the bounds collapse to the origin and the
    // page becomes 14 by 2.
    if (lo.x > hi.x) lo = hi = vec::zero;
    const float margin = 1, legend = 12;
    const float w = hi.x - lo.x + 2 * margin + legend, h = hi.z - lo.z + 2 * margin;
    // Top view: x to the right, z up the page.
    auto xy = [&](const Vec3& p) {
        // SVG's y grows downward, so z is subtracted from its maximum: with hi.z 20, a point at z
        // 5 lands at y 16.
        return std::to_string(p.x - lo.x + margin) + "," + std::to_string(hi.z - p.z + margin);
    };
    std::ofstream out(file);
    if (!out) return false;
    // The view box is in metres, and the page size gives each metre 20 pixels.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << w << ' ' << h << "\" width=\"" << w * 20
        << "\" height=\"" << h * 20
        << "\" font-family=\"sans-serif\">\n<g fill=\"#dde8f2\" stroke=\"#7d9ab5\" stroke-width=\"0.03\">\n";
    for (const auto& loop : polys) {
        out << "<polygon points=\"";
        for (const Vec3& p : loop) out << xy(p) << ' ';
        out << "\"/>\n";
    }
    out << "</g>\n";
    std::size_t i = 0;
    for (const auto& [id, npc] : paths_) {
        const std::string colour = SvgChart::colour(i);
        out << "<g fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"0.06\" stroke-opacity=\"0.7\"><title>"
            << xmlEscape(npc.name) << "</title>\n";
        for (const auto& path : npc.paths) {
            out << "<polyline points=\"";
            for (const Vec3& p : path) out << xy(p) << ' ';
            out << "\"/>\n";
        }
        // Legend rows start half a metre right of the drawing's margin, at y 1.5, 2.3, 3.1 and so
        // on; i picks both row and colour, which ties them together.
        out << "</g>\n<text x=\"" << w - legend + 0.5f << "\" y=\"" << 1.5f + 0.8f * static_cast<float>(i)
            << "\" font-size=\"0.6\" fill=\"" << colour << "\">" << xmlEscape(npc.name) << " (" << npc.paths.size()
            << ")</text>\n";
        ++i;
    }
    out << "</svg>\n";
    // Flushing first lets a failed write of buffered data show in the returned state.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace duskfall
