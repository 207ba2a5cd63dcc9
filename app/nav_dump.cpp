/*
 * Draws a top view of the loaded scenes as an SVG: navigation mesh, boxes, patrol routes,
 * spawners, starts, agents and the player. collect first copies what is needed out of the engine
 * into a Layout, Page then works out the bounds and maps world positions to the drawing, and the
 * draw functions write shapes from those two alone. SVG paints in document order, so the order of
 * the calls in writeNavDump decides what covers what. One drawing unit is one world unit.
 */
#include "app/nav_dump.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "game/enemies/ai.h"
#include "game/enemies/npc_spawner.h"
#include "game/level/move_player_and_camera.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/box_collider.h"

namespace duskfall {
namespace {

/// Boxes at least this high (metres) are drawn as walls, lower ones as furniture.
constexpr float kWallHeight = 2.0f;
/// Boxes whose top is at most this high are floors.
constexpr float kFloorTop = 0.05f;
/// Boxes whose bottom is at least this high are overhead: one walks under them.
constexpr float kOverhead = 2.0f;

enum class BoxKind { Floor, Wall, Furniture, Prop, Explosive, Overhead };

struct Box {
    std::array<Vec3, 4> footprint;  ///< the corners of the box seen from above
    BoxKind kind;
};

/// What the top view shows, collected from the loaded scenes.
struct Layout {
    std::vector<std::vector<Vec3>> mesh;
    std::vector<Box> boxes;
    // One entry per waypoint group, however many spawners and brains share it.
    std::vector<std::vector<Vec3>> routes;
    struct Mark {
        Vec3 at;
        std::string label;
        // Inactive spawners are drawn paler.
        bool active;
    };
    std::vector<Mark> spawners, spawnAlternates, starts;
    struct Agent {
        Vec3 at;
        float radius;
        // Holds the corridor only; drawAgents puts the agent's own position in front of it.
        std::vector<Vec3> path;
    };
    std::vector<Agent> agents;
    std::optional<Vec3> player;
};

/// Whether the box belongs to something that blows up or breaks (by the world
/// components' names: the dump needs no more of them).
bool carries(const GameObject& o, const char* className) {
    // Starts at the object itself and climbs to the root, so a collider on a child counts when the
    // component sits on a parent.
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent(className)) return true;
    return false;
}

// All eight corners go through the world matrix, because a rotated or tilted box has a different
// height in the world than its size says. The lowest and highest corner then decide the kind.
Box boxOf(const BoxCollider& box) {
    const Mat4 m = box.transform().localToWorld();
    const Vec3 half = box.size() * 0.5f;
    float lowest = std::numeric_limits<float>::max(), highest = -lowest;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            box.center() + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        const float y = Vec3(m * Vec4(corner, 1.0f)).y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    Box b{};
    // Listed around the edge, so the polygon's outline does not cross itself. They lie at the
    // box's middle height, and the page later ignores y.
    const std::array<Vec3, 4> corners = {Vec3(-half.x, 0, -half.z), Vec3(half.x, 0, -half.z), Vec3(half.x, 0, half.z),
                                         Vec3(-half.x, 0, half.z)};
    for (int i = 0; i < 4; ++i) b.footprint[i] = Vec3(m * Vec4(box.center() + corners[i], 1.0f));
    // The first match wins, so what a box belongs to goes before its shape: a thin plate with a
    // rigidbody is a prop, not a floor. Of the rest, a box from 0 to 2.5 is a wall, one from 2.5
    // to 5 is overhead though just as tall, and one from 0 to 0.8 is furniture.
    if (carries(box.gameObject(), "ExplosiveObject")) b.kind = BoxKind::Explosive;
    else if (box.attachedRigidbody() || carries(box.gameObject(), "BreakableObject")) b.kind = BoxKind::Prop;
    else if (highest <= kFloorTop) b.kind = BoxKind::Floor;
    else if (lowest >= kOverhead) b.kind = BoxKind::Overhead;
    else if (highest - lowest >= kWallHeight) b.kind = BoxKind::Wall;
    else b.kind = BoxKind::Furniture;
    return b;
}

// Child order is the route's order, and drawRoutes numbers the points by it.
std::vector<Vec3> routeOf(const Transform& group) {
    std::vector<Vec3> points;
    points.reserve(static_cast<std::size_t>(group.childCount()));
    for (int i = 0; i < group.childCount(); ++i) points.push_back(group.child(i)->position());
    return points;
}

Layout collect(const Engine& engine) {
    Layout l;
    // Without a navigation module both the mesh and the agents stay empty, and Page falls back to
    // the boxes for its bounds.
    if (const Navigation* nav = engine.findModule<Navigation>()) {
        l.mesh = nav->polygons();
        for (const NavMeshAgent* agent : engine.findAll<NavMeshAgent>()) {
            const NavAgentState s = nav->agentState(*agent);
            l.agents.push_back({agent->transform().position(), agent->radius(), s.corridor});
        }
    }
    std::set<const Transform*> routes;
    auto addRoute = [&](const Ref<Transform>& group) {
        // insert reports true only for a group not seen before, so a route shared by three NPCs is
        // drawn once. Unset groups are skipped.
        if (group && routes.insert(group.get()).second) l.routes.push_back(routeOf(*group));
    };
    engine.forEachObject([&](GameObject& o) {
        for (const BoxCollider* box : o.getComponents<BoxCollider>())
            if (!box->isTrigger()) l.boxes.push_back(boxOf(*box));
        for (const NPCSpawner* spawner : o.getComponents<NPCSpawner>()) {
            const bool active = o.activeInHierarchy();
            l.spawners.push_back({o.transform().position(), o.name(), active});
            // robot2 is optional and adds a second, hollow mark for the same spawner.
            if (spawner->robot2) l.spawnAlternates.push_back({spawner->robot2->position(), o.name(), active});
            addRoute(spawner->waypointGroup);
        }
        for (const AI* brain : o.getComponents<AI>()) addRoute(brain->waypointGroup);
        for (const MovePlayerAndCamera* mover : o.getComponents<MovePlayerAndCamera>())
            for (std::size_t i = 0; i < mover->movePos.size(); ++i)
                if (mover->movePos[i])
                    l.starts.push_back({mover->movePos[i]->position(), "S" + std::to_string(i), true});
    });
    if (CameraRig* rig = CameraRig::find(engine); rig && rig->playerObj)
        l.player = rig->playerObj->transform().position();
    return l;
}

/// The page: world x to the right, world z up the page, a margin around everything.
class Page {
public:
    // Mesh, starts, spawners and agents stretch the page. Routes, alternate spawn points and the
    // player do not, so they can lie outside it. Floors are left out even without a mesh, so a
    // large ground plate does not shrink the rest.
    explicit Page(const Layout& l) {
        auto grow = [&](const Vec3& p) {
            lo_ = glm::min(lo_, p);
            hi_ = glm::max(hi_, p);
        };
        for (const auto& poly : l.mesh)
            for (const Vec3& p : poly) grow(p);
        // The level is where one can walk: geometry beyond the mesh is cut off.
        if (l.mesh.empty())
            for (const Box& b : l.boxes)
                if (b.kind != BoxKind::Floor)
                    for (const Vec3& p : b.footprint) grow(p);
        for (const auto& m : l.starts) grow(m.at);
        for (const auto& m : l.spawners) grow(m.at);
        for (const auto& a : l.agents) grow(a.at);
        // Nothing was added, so the bounds are still inverted. Collapsing them to the origin gives
        // a page of 50 by 5.5 with just the legend.
        if (lo_.x > hi_.x) lo_ = hi_ = Vec3(0);
    }
    float x(const Vec3& p) const { return p.x - lo_.x + kMargin; }
    // SVG counts y downwards, so z is flipped: with z from -10 to 20, 20 lands at 1.5 and -10 at
    // 31.5.
    float y(const Vec3& p) const { return hi_.z - p.z + kMargin; }
    /// Room on the right for the labels, and for the legend's one row.
    float width() const { return std::max(hi_.x - lo_.x + 2 * kMargin + kLabelRoom, kLegendWidth); }
    float height() const { return hi_.z - lo_.z + 2 * kMargin + kLegendHeight; }
    float legendTop() const { return hi_.z - lo_.z + 2 * kMargin; }
    std::string points(const std::vector<Vec3>& loop) const {
        std::ostringstream s;
        for (const Vec3& p : loop) s << x(p) << ',' << y(p) << ' ';
        return s.str();
    }

    static constexpr float kMargin = 1.5f;
    static constexpr float kLegendHeight = 2.5f;
    static constexpr float kLabelRoom = 4.0f;
    static constexpr float kLegendWidth = 50.0f;

private:
    // The bounds start inside out, so the first point sets both of them.
    Vec3 lo_{std::numeric_limits<float>::max()};
    Vec3 hi_{-std::numeric_limits<float>::max()};
};

const char* boxStyle(BoxKind kind) {
    switch (kind) {
        case BoxKind::Floor: return "fill=\"#eeeeee\" stroke=\"#bbbbbb\"";
        case BoxKind::Wall: return "fill=\"#444444\" stroke=\"#222222\"";
        case BoxKind::Furniture: return "fill=\"#c8a26a\" stroke=\"#7a5a2a\"";
        case BoxKind::Prop: return "fill=\"#ff9a1f\" stroke=\"#a85a00\"";
        case BoxKind::Explosive: return "fill=\"#e02020\" stroke=\"#801010\"";
        case BoxKind::Overhead: return "fill=\"none\" stroke=\"#444444\" stroke-dasharray=\"0.3 0.2\"";
    }
    return "";
}

// Called twice, with floors true for the layer under the mesh and false for the layer above it.
void drawBoxes(std::ostream& out, const Page& page, const Layout& l, bool floors) {
    for (const Box& b : l.boxes) {
        if ((b.kind == BoxKind::Floor) != floors) continue;
        out << "<polygon " << boxStyle(b.kind) << " stroke-width=\"0.04\" points=\""
            << page.points({b.footprint.begin(), b.footprint.end()}) << "\"/>\n";
    }
}

void drawMesh(std::ostream& out, const Page& page, const Layout& l) {
    out << "<g fill=\"#9cc3e6\" fill-opacity=\"0.8\" stroke=\"#2a5d8a\" stroke-width=\"0.03\">\n";
    for (const auto& poly : l.mesh) out << "<polygon points=\"" << page.points(poly) << "\"/>\n";
    out << "</g>\n";
}

void label(std::ostream& out, float x, float y, const std::string& text, const char* colour) {
    out << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"0.7\" font-family=\"sans-serif\" fill=\"" << colour
        << "\">" << text << "</text>\n";
}

void drawRoutes(std::ostream& out, const Page& page, const Layout& l) {
    for (const auto& route : l.routes) {
        // A group without children has no line to draw.
        if (route.empty()) continue;
        out << "<polyline fill=\"none\" stroke=\"#8a2be2\" stroke-width=\"0.08\" stroke-dasharray=\"0.4 0.25\" "
               "points=\""
            << page.points(route) << "\"/>\n";
        for (std::size_t i = 0; i < route.size(); ++i) {
            out << "<circle cx=\"" << page.x(route[i]) << "\" cy=\"" << page.y(route[i])
                << "\" r=\"0.18\" fill=\"#8a2be2\"/>\n";
            // Numbers start at 1, unlike the indices in the start labels.
            label(out, page.x(route[i]) + 0.25f, page.y(route[i]) - 0.2f, std::to_string(i + 1), "#8a2be2");
        }
    }
}

void drawMarks(std::ostream& out, const Page& page, const Layout& l) {
    for (const auto& s : l.spawners) {
        const float x = page.x(s.at), y = page.y(s.at);
        // A diamond with corners 0.6 from the centre, listed from the top clockwise.
        out << "<polygon fill=\"#8a2be2\" fill-opacity=\"" << (s.active ? 1.0 : 0.35) << "\" points=\"" << x << ','
            << y - 0.6f << ' ' << x + 0.6f << ',' << y << ' ' << x << ',' << y + 0.6f << ' ' << x - 0.6f << ',' << y
            << "\"/>\n";
        label(out, x + 0.7f, y + 0.25f, s.label, "#5a1a9a");
    }
    for (const auto& s : l.spawnAlternates)
        out << "<polygon fill=\"none\" stroke=\"#8a2be2\" stroke-width=\"0.08\" points=\"" << page.x(s.at) << ','
            << page.y(s.at) - 0.5f << ' ' << page.x(s.at) + 0.5f << ',' << page.y(s.at) << ' ' << page.x(s.at) << ','
            << page.y(s.at) + 0.5f << ' ' << page.x(s.at) - 0.5f << ',' << page.y(s.at) << "\"/>\n";
    for (const auto& s : l.starts) {
        out << "<rect x=\"" << page.x(s.at) - 0.4f << "\" y=\"" << page.y(s.at) - 0.4f
            << "\" width=\"0.8\" height=\"0.8\" fill=\"#1f9e3a\"/>\n";
        label(out, page.x(s.at) + 0.5f, page.y(s.at) + 0.25f, s.label, "#116622");
    }
}

void drawAgents(std::ostream& out, const Page& page, const Layout& l) {
    out << "<g fill=\"none\" stroke=\"#d04020\" stroke-width=\"0.06\">\n";
    for (const auto& a : l.agents) {
        // Drawn with the agent's own radius, so gaps can be judged to scale.
        out << "<circle cx=\"" << page.x(a.at) << "\" cy=\"" << page.y(a.at) << "\" r=\"" << a.radius << "\"/>\n";
        if (a.path.empty()) continue;
        // Starting at the agent joins the line to its circle.
        std::vector<Vec3> path{a.at};
        path.insert(path.end(), a.path.begin(), a.path.end());
        out << "<polyline points=\"" << page.points(path) << "\"/>\n";
    }
    out << "</g>\n";
    // Comes after the group is closed, so the marker has its own fill and lies over the NPCs.
    if (l.player)
        out << "<circle cx=\"" << page.x(*l.player) << "\" cy=\"" << page.y(*l.player)
            << "\" r=\"0.45\" fill=\"#1f9e3a\" stroke=\"#0b4a18\" stroke-width=\"0.08\"/>\n";
}

// The colours repeat those of boxStyle and the other draw functions by hand, so a change there has
// to be made here too. Floors and overhead boxes have no entry.
void drawLegend(std::ostream& out, const Page& page) {
    struct Entry {
        const char* colour;
        const char* text;
    };
    const Entry entries[] = {{"#9cc3e6", "navigation mesh"}, {"#444444", "wall"},
                             {"#c8a26a", "furniture"},       {"#ff9a1f", "prop"},
                             {"#e02020", "explosive"},       {"#1f9e3a", "start / player"},
                             {"#8a2be2", "spawner / route"}, {"#d04020", "NPC and path"}};
    const float y = page.legendTop() + 0.8f;
    float x = Page::kMargin;
    for (const Entry& e : entries) {
        out << "<rect x=\"" << x << "\" y=\"" << y - 0.55f << "\" width=\"0.7\" height=\"0.7\" fill=\"" << e.colour
            << "\"/>\n";
        label(out, x + 0.9f, y, e.text, "#222222");
        // The step estimates the text's width from its length: "wall" takes 1.2 + 4 * 0.42 = 2.88.
        // The eight entries end near 45.5, within kLegendWidth; a longer row needs that constant
        // raised.
        x += 1.2f + 0.42f * static_cast<float>(std::string_view(e.text).size());
    }
}

}  // namespace

void writeNavDump(const Engine& engine, std::ostream& out) {
    const Layout layout = collect(engine);
    const Page page(layout);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << page.width() << ' ' << page.height()
        << "\" width=\"" << page.width() * 20 << "\" height=\"" << page.height() * 20 << "\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    // Floors go under the mesh, which they would otherwise hide; walls and furniture go over it.
    drawBoxes(out, page, layout, true);
    drawMesh(out, page, layout);
    drawBoxes(out, page, layout, false);
    drawRoutes(out, page, layout);
    drawMarks(out, page, layout);
    drawAgents(out, page, layout);
    drawLegend(out, page);
    out << "</svg>\n";
}

bool writeNavDump(const Engine& engine, const std::string& path) {
    std::ofstream file(path);
    if (!file) return false;
    writeNavDump(engine, file);
    // Flushed before the test, because an error such as a full disk may show only when the
    // buffered text is written out.
    file.flush();
    return static_cast<bool>(file);
}

}  // namespace duskfall
