#pragma once
// The run trace's side of `sim --trace-ai`: an NpcTraceSink that writes the NPC
// brains' decisions as "ai" events, one JSON object a line with the trace:
//
//   {"frame":412,"time":6.87,"event":"ai","npc":"ZombiesEast/ZombieDoor","id":57,
//    "what":"behaviour","behaviour":"hunt"}
//
// `what` is one of: behaviour (stand watch, patrol, hunt, attack), target (`target`
// the object's path or null, `kind` player, npc, object or none), sight (`sight`
// visible, blocked, out of range, behind or no target, with `target` and
// `distance`), heard (`sound` gunfire or target attacking, `source`), path (`to`,
// `accepted`, `corners` of the straight path from the NPC, metres), death
// (`byPlayer`, `explosion`). Behaviour, target and sight are written when they change;
// a path when its destination moved 0.5 m or more from the NPC's last one (a hunter
// asks again every tick). `--dump-nav` then draws every NPC's paths over the mesh.
// Numbers are rounded to millimetres.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/value.h"
#include "platform/fpskit/npc_trace.h"

namespace duskfall {

class Engine;
class Trace;

class AiTraceSink final : public NpcTraceSink {
public:
    /// `keepPaths`: every path requested is kept for writeNavSvg (else it draws none).
    AiTraceSink(Engine& engine, Trace& trace, bool keepPaths = true)
        : engine_(engine), trace_(trace), keepPaths_(keepPaths) {}

    void behaviour(const GameObject& npc, NpcBehaviour behaviour) override;
    void target(const GameObject& npc, const Transform* target) override;
    void sight(const GameObject& npc, NpcSight sight, const Transform* target, float distance) override;
    void heard(const GameObject& npc, NpcHearing what, const Transform* source) override;
    void pathRequest(const GameObject& npc, const Vec3& destination, bool accepted) override;
    void death(const GameObject& npc, bool byPlayer, bool explosion) override;

    /// The navigation mesh and every NPC's requested paths as an SVG top view, one
    /// colour per NPC; false when the file cannot be written.
    bool writeNavSvg(const std::string& file) const;

private:
    struct Seen {
        Ref<const GameObject> npc;  ///< gone once destroyed: its entry is dropped
        int behaviour = -1;
        std::uint64_t target = ~0ull;  // instance id; 0: none
        int sight = -1;
        std::uint64_t sightTarget = ~0ull;
        bool hasDestination = false;
        Vec3 destination{0, 0, 0};
    };
    struct NpcPaths {
        std::string name;
        std::vector<std::vector<Vec3>> paths;
    };
    Seen& seen(const GameObject& npc);
    void write(const GameObject& npc, const char* what, Value fields);

    Engine& engine_;
    Trace& trace_;
    bool keepPaths_;
    std::map<std::uint64_t, Seen> seen_;
    std::size_t pruneAt_ = 64;                 ///< seen_'s size at which destroyed NPCs' entries go
    std::map<std::uint64_t, NpcPaths> paths_;  // by instance id: the order NPCs were made
};

}  // namespace duskfall
