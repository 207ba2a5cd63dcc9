#pragma once
// The value types of the navigation service: the bake settings a scene states, the
// obstacle avoidance qualities agents choose from, and the state of a path request.
//
// A scene states its navigation sizes in the "navigation" member of its settings
// (Scene::settings), every member optional:
//
//   "settings": { "navigation": { "agentRadius": 0.5, "agentHeight": 2.0,
//                                 "maxClimb": 0.4, "maxSlope": 45,
//                                 "cellSize": 0.1, "cellHeight": 0.02 } }
//
// Missing members keep the defaults below, which suit man-sized characters.

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/named_enum.h"

namespace duskfall {

/// How the navigation mesh is baked (metres and degrees).
struct NavMeshSettings {
    float agentRadius = 0.5f;  ///< clearance kept from walls [Limit: > 0]
    float agentHeight = 2.0f;  ///< head room needed under ceilings [Limit: > 0]
    float maxClimb = 0.4f;     ///< highest step walked up [Limit: >= 0]
    float maxSlope = 45.0f;    ///< steepest walkable ground, degrees [Limit: 0..90]
    float cellSize = 0.1f;     ///< horizontal voxel size [Limit: > 0]
    float cellHeight = 0.02f;  ///< vertical voxel size [Limit: > 0]
    /// Agents a crowd holds before it grows (it grows by doubling).
    int maxAgents = 128;
};

/// How carefully an agent steers round other agents, as engines of this kind offer it.
/// Each quality is one of the crowd's avoidance parameter slots, sampling more
/// velocities the higher it is (adaptive divisions / rings / depth):
///   Low 0: 5/2/1   Medium 1: 5/2/2   Good 2: 7/2/3   High 3: 7/3/3
/// None switches velocity sampling off; agents still push apart when they touch.
enum class ObstacleAvoidanceType { None, LowQuality, MediumQuality, GoodQuality, HighQuality };

/// Scene files name the quality: "obstacleAvoidanceType": "LowQuality".
template <>
struct EnumNames<ObstacleAvoidanceType> {
    static constexpr std::pair<std::string_view, ObstacleAvoidanceType> entries[] = {
        {"None", ObstacleAvoidanceType::None},
        {"LowQuality", ObstacleAvoidanceType::LowQuality},
        {"MediumQuality", ObstacleAvoidanceType::MediumQuality},
        {"GoodQuality", ObstacleAvoidanceType::GoodQuality},
        {"HighQuality", ObstacleAvoidanceType::HighQuality}};
};

/// The crowd's sampling for one avoidance quality (adaptive sampling of velocities).
struct AvoidanceSettings {
    bool enabled = false;  ///< None switches avoidance off for the agent
    int paramsIndex = -1;  ///< the crowd's avoidance parameter slot, -1 when off
    int adaptiveDivisions = 0;
    int adaptiveRings = 0;
    int adaptiveDepth = 0;
};

/// Where the agent's path request stands.
enum class PathRequestState {
    None,        ///< no destination since the agent was placed, or the path was reset
    Requesting,  ///< destination set, the crowd has not planned it yet
    Valid,       ///< a path to the destination (or as near as the mesh allows) exists
    Failed,      ///< no path could be planned
};

/// Whether the planned path reaches the destination.
enum class PathStatus { Complete, Partial, Invalid };

}  // namespace duskfall
