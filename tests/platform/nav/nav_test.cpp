// Navigation: baking a floor with an obstacle, agents walking to destinations, the
// stopped flag, speed and acceleration, agents off the mesh, and avoidance settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_registry.h"
#include "platform/nav/navigation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/content.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::SceneBuild;
using test::TestWorld;
using ::testing::HasSubstr;

// Measures in the x-z plane only. Height is left out because the mesh may lie up to a voxel off
// the floor, and some tests aim at points above it: a target at y = 0.3 over the agent's spot
// counts as distance 0.
float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// The size is the full extent, centred on the object: height 1 at y = -0.5 puts the top at y = 0.
// The collider is returned so that a caller can reach its object and change it further.
BoxCollider* addBox(SceneBuild& s, const std::string& name, const Vec3& at, const Vec3& size) {
    GameObject* o = s.make(name);
    o->transform().setPosition(at);
    auto* box = s.add<BoxCollider>(o);
    box->setSize(size);
    return box;
}

// A 20 x 20 m floor with its top at y = 0 and a wall across the middle (x from -6 to
// 6 at z = 0), so that a walk from z = -5 to z = 5 along x = 0 must go round it.
class NavTest : public ::testing::Test {
protected:
    // Navigation must be installed before the scene is loaded, since loading is what bakes the
    // mesh here: no test that uses this level has to call bake() first. The wall fills x -6 to 6,
    // y 0 to 2 and z -0.5 to 0.5.
    void SetUp() override {
        installNavigation(w.engine());
        w.defineScene("Level", [](SceneBuild& s) {
            addBox(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
            addBox(s, "Wall", {0, 1, 0}, {12, 2, 1});
        });
        w.loadScene("Level");
    }
    Navigation& nav() { return w->module<Navigation>(); }
    // The object is put in place before the agent component is added, because the agent joins the
    // mesh from where its object stands at that moment. Tests read isOnNavMesh() straight after,
    // with no frame between.
    NavMeshAgent* agent(const std::string& name, const Vec3& at) {
        GameObject* o = w.make(name);
        o->transform().setPosition(at);
        return w.add<NavMeshAgent>(o);
    }
    /// Seconds of frames until the agent's path is over (or `limit` passes).
    double walk(NavMeshAgent* a, double limit = 20) {
        double t = 0;
        w.frames(1);
        while (t < limit && a->hasPath()) {
            w.frames(1);
            t += w->frameDeltaTime();
        }
        return t;
    }
    TestWorld w;
};

TEST_F(NavTest, BakesTheFloorButNotTheWallOrItsMargin) {
    ASSERT_TRUE(nav().hasNavMesh());
    EXPECT_FALSE(nav().polygons().empty());
    // The agent radius is 0.5 m and the mesh keeps that far from edges and walls. The point at 9.8
    // is 0.2 m from the floor's edge, and z = 0.8 is 0.3 m from the wall's face at 0.5, so both
    // fall in the margin. x = 7.5 is 1.5 m past the wall end.
    struct Case {
        const char* name;
        Vec3 at;
        bool onMesh;
    } cases[] = {
        {"open floor", {5, 0, -5}, true},
        {"floor corner inside the radius margin", {9.8f, 0, 9.8f}, false},
        {"beside the wall within the radius", {0, 0, 0.8f}, false},
        {"wall end clear of it", {7.5f, 0, 0}, true},
        {"far off the floor", {40, 0, 0}, false},
        {"high above the floor", {0, 6, -5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The search distance is kept small so that a hit means there is mesh at the point itself,
        // not merely somewhere near it.
        auto found = nav().samplePosition(c.at, 0.2f);
        EXPECT_EQ(found.has_value(), c.onMesh);
        if (found) {
            EXPECT_NEAR(found->y, 0.0f, 0.03f);  // the mesh lies within a voxel of the floor
        }
    }
    const auto path = nav().findPath({0, 0, -5}, {0, 0, 5});
    // Start, at least one bend and end make three points; a straight line through the wall would
    // give two.
    ASSERT_GE(path.size(), 3u);  // it bends round a wall end
    // A corner must lie past a wall end or clear of its faces. The face at 0.5 plus the radius 0.5
    // gives 1.0, and 0.9 leaves a little for the voxel grid.
    for (const Vec3& p : path) EXPECT_TRUE(std::abs(p.x) > 6 || std::abs(p.z) > 0.9f) << p.x << "," << p.z;
    // Into a caller's list: the same corners, whatever the list held before.
    std::vector<Vec3> corners(7, Vec3(99, 99, 99));
    EXPECT_EQ(nav().findPath({0, 0, -5}, {0, 0, 5}, corners), path.size());
    EXPECT_EQ(corners, path);
    // A failed search must also empty the list, so that a caller who reuses it does not follow the
    // corners of an earlier path.
    EXPECT_EQ(nav().findPath({0, 0, -5}, {0, 0, 50}, corners), 0u);  // off the mesh
    EXPECT_TRUE(corners.empty());
}

TEST_F(NavTest, SceneSettingsChooseTheAgentSizeOfTheBake) {
    // With radius 2 the 20 m floor keeps mesh out to about x = 8. So 7.5 is on it, while 8.5 is
    // off it even with the 0.2 m search, which reaches only to 8.3.
    w.defineSceneJson("Wide", R"({"settings": {"navigation": {"agentRadius": 2}},
        "objects": [{"name": "Floor", "position": [0, -0.5, 0],
                     "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]}]})");
    w.loadScene("Wide");
    EXPECT_FLOAT_EQ(nav().settings().agentRadius, 2.0f);
    EXPECT_TRUE(nav().samplePosition({7.5f, 0, 0}, 0.2f).has_value());
    EXPECT_FALSE(nav().samplePosition({8.5f, 0, 0}, 0.2f).has_value());
}

TEST_F(NavTest, SceneSettingsBeyondAnyUseAreHeldToTheirRange) {
    // 1e300 fits neither a float nor an int, so each value has to be limited before it is
    // narrowed. The floor is only 2 m wide because the cell size ends up at 0.01, which already
    // makes about 200 cells a side.
    w.defineSceneJson("Odd", R"({"settings": {"navigation": {"agentHeight": 1e300, "cellSize": -1e300,
                                                           "maxAgents": 1e300}},
        "objects": [{"name": "Floor", "position": [0, -0.5, 0],
                     "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 2]}}]}]})");
    w.loadScene("Odd");
    EXPECT_FLOAT_EQ(nav().settings().agentHeight, 1e6f);
    EXPECT_FLOAT_EQ(nav().settings().cellSize, 0.01f);
    EXPECT_EQ(nav().settings().maxAgents, 65536);
}

TEST_F(NavTest, GeometryBeyondAnyLevelsSizeGetsNoMeshRatherThanACrash) {
    // Two boxes 6e38 m apart: the bounds overflow a float.
    w.defineSceneJson("Vast", R"({"objects": [
        {"name": "Floor", "position": [3e38, 0, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "Far", "position": [-3e38, 0, 0], "components": [{"type": "BoxCollider"}]}]})");
    // Each position alone still fits a float, whose largest value is about 3.4e38; only the
    // difference between the two does not. The load itself must succeed and simply leave no mesh
    // behind.
    w.loadScene("Vast");
    EXPECT_FALSE(nav().hasNavMesh());
}

TEST_F(NavTest, SceneFilesNameTheAvoidanceQuality) {
    w.defineSceneJson("Crowd", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        {"name": "Walker", "components": [{"type": "NavMeshAgent", "fields": {"obstacleAvoidanceType": "LowQuality"}}]}]})");
    w.loadScene("Crowd");
    auto* walker = w.find("Walker")->getComponent<NavMeshAgent>();
    EXPECT_EQ(walker->obstacleAvoidanceType(), ObstacleAvoidanceType::LowQuality);
    ASSERT_TRUE(walker->setDestination({5, 0, 5}));  // the crowd avoids for agents on their way
    // The name in the file must reach the crowd itself, not just the component's own field, so the
    // slot the crowd uses is compared with the one for LowQuality.
    EXPECT_EQ(nav().agentState(*walker).avoidanceParams,
              Navigation::avoidanceSettings(ObstacleAvoidanceType::LowQuality).paramsIndex);

    w.defineSceneJson("Typo", R"({"objects": [{"name": "Walker",
        "components": [{"type": "NavMeshAgent", "fields": {"obstacleAvoidanceType": "Low"}}]}]})");
    try {
        w.loadScene("Typo");
        // Reached only if the load returns normally. ADD_FAILURE records the failure without
        // throwing, so the catch below does not see it.
        ADD_FAILURE() << "an unknown quality must refuse the scene";
    } catch (const ContentError& e) {
        // The message must list an accepted name in quotes, so that whoever wrote the scene can
        // see what to put in place of "Low".
        EXPECT_NE(std::string(e.what()).find("\"HighQuality\""), std::string::npos) << e.what();
    }
}

TEST_F(NavTest, AgentWalksRoundTheObstacleToItsDestination) {
    NavMeshAgent* a = agent("Walker", {0, 0, -5});
    ASSERT_TRUE(a->isOnNavMesh());
    a->setSpeed(4);
    // At 60 m/s² the agent reaches 4 m/s in about 0.07 s, so the walk's time is close to its
    // length divided by its speed, which the time bounds at the end rely on.
    a->setAcceleration(60);
    ASSERT_TRUE(a->setDestination({0, 0, 5}));
    // setDestination() only files the request. The path is found during the next frame, after
    // which the state reads Valid and the status Complete.
    EXPECT_TRUE(a->pathPending());
    float closestToWallCentre = 100;
    double t = 0;
    w.frames(1);
    EXPECT_EQ(a->pathRequestState(), PathRequestState::Valid);
    EXPECT_EQ(a->pathStatus(), PathStatus::Complete);
    EXPECT_GT(a->remainingDistance(), 10.0f);  // the way round, not the straight 10 m
    while (t < 20 && a->hasPath()) {
        const Vec3 p = a->transform().position();
        // Only positions inside the wall's depth, |z| < 0.5, count. At 4 m/s the agent moves about
        // 0.07 m a frame, so the 1 m strip is sampled many times. The start value of 100 would
        // also pass the check below, but the arrival at z = 5 shows that the strip was crossed.
        if (std::abs(p.z) < 0.5f) closestToWallCentre = std::min(closestToWallCentre, std::abs(p.x));
        w.frames(1);
        t += w->frameDeltaTime();
    }
    EXPECT_LT(flatDistance(a->transform().position(), {0, 0, 5}), 0.2f);
    EXPECT_GT(closestToWallCentre, 6.0f);  // it crossed z = 0 beyond a wall end
    EXPECT_FALSE(a->hasPath());
    EXPECT_FLOAT_EQ(a->remainingDistance(), 0.0f);
    // Walking at about its speed: the way round is about 2 x sqrt(6.5² + 5²) = 16.4 m.
    EXPECT_GT(t, 16.0 / 4);
    // The upper bound allows half as much time again for corners and slowing down: 16.4 / 4 x 1.5
    // = 6.15 s, against a lower bound of 4 s.
    EXPECT_LT(t, 16.4 / 4 * 1.5);
}

TEST_F(NavTest, SpeedAndAccelerationBoundTheMotion) {
    NavMeshAgent* a = agent("Runner", {-8, 0, -5});
    a->setSpeed(2);
    a->setAcceleration(1);
    a->setUpdateRotation(false);
    ASSERT_TRUE(a->setDestination({8, 0, -5}));
    float maxSpeed = 0;
    for (int i = 0; i < 60; ++i) {  // the first second: still speeding up
        w.frames(1);
        maxSpeed = std::max(maxSpeed, glm::length(a->velocity()));
    }
    // After 60 frames of 1/60 s at 1 m/s² the speed is about 1 m/s, half of the limit, so it is
    // the acceleration that holds it here.
    EXPECT_NEAR(maxSpeed, 1.0f, 0.1f);
    // Three more seconds make four in total. The limit of 2 m/s is reached after two of them, so
    // the maximum now shows the speed limit instead.
    for (int i = 0; i < 180; ++i) {
        w.frames(1);
        maxSpeed = std::max(maxSpeed, glm::length(a->velocity()));
    }
    EXPECT_NEAR(maxSpeed, 2.0f, 0.05f);
    const NavAgentState s = nav().agentState(*a);
    EXPECT_FLOAT_EQ(s.maxSpeed, 2.0f);
    EXPECT_FLOAT_EQ(s.maxAcceleration, 1.0f);
    // 2 s speeding up to 2 m/s (2 m), then 2 s at 2 m/s.
    EXPECT_NEAR(a->transform().position().x, -8 + 2 + 2 * 2, 0.15f);
}

TEST_F(NavTest, StoppedAgentStaysAndResumesItsPath) {
    NavMeshAgent* a = agent("Walker", {-8, 0, -5});
    a->setDestination({8, 0, -5});
    w.seconds(0.5);
    a->setStopped(true);
    const Vec3 at = a->transform().position();
    w.seconds(1);
    EXPECT_LT(flatDistance(a->transform().position(), at), 1e-3f);
    // Stopping holds the agent but keeps its path, so clearing the flag is enough to go on; no new
    // setDestination() follows.
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
    a->setStopped(false);
    walk(a);
    EXPECT_LT(flatDistance(a->transform().position(), {8, 0, -5}), 0.2f);
}

TEST_F(NavTest, AskingForTheSamePointAgainKeepsTheWayUntilItIsOver) {
    // Chasers ask for their target every tick: the same point again keeps the path
    // being followed (no new request), through a bake of the mesh too; once arrived,
    // the same point is a new walk.
    NavMeshAgent* a = agent("Chaser", {-8, 0, -5});
    const Vec3 target{8, 0.3f, -5};  // above the floor: the destination is its nearest point on the mesh
    ASSERT_TRUE(a->setDestination(target));
    w.seconds(0.5);
    ASSERT_EQ(a->pathRequestState(), PathRequestState::Valid);
    // Taken before the repeated requests. Half a second later the agent must be at least 0.5 m
    // further along, which it would not be if asking again or baking had made it start over or
    // stand.
    const float left = a->remainingDistance();
    ASSERT_TRUE(a->setDestination(target));
    // A request for the point already being walked to returns true but files nothing, so no path
    // is pending.
    EXPECT_FALSE(a->pathPending());
    nav().bake();
    ASSERT_TRUE(a->setDestination(target));
    w.seconds(0.5);
    EXPECT_LT(a->remainingDistance(), left - 0.5f);
    walk(a);
    EXPECT_LT(flatDistance(a->transform().position(), target), 0.2f);
    // The next part depends on this: only when the path is over does the same point count as a new
    // walk.
    ASSERT_FALSE(a->hasPath());
    // Puts the agent back at its start by hand, with a frame for the crowd to take over the new
    // place before the same target is asked for again.
    a->transform().setPosition({-8, 0, -5});
    w.frames(1);
    ASSERT_TRUE(a->setDestination(target));
    EXPECT_TRUE(a->pathPending());
    walk(a);
    EXPECT_LT(flatDistance(a->transform().position(), target), 0.2f);
}

TEST_F(NavTest, AgentsDoNotMoveWhileTimeStands) {
    NavMeshAgent* a = agent("Walker", {-8, 0, -5});
    a->setDestination({8, 0, -5});
    w.seconds(0.2);
    w.time().setTimeScale(0);
    const Vec3 at = a->transform().position();
    w.seconds(1);
    // Compared exactly, without a tolerance: with the time scale at 0 a frame must not shift the
    // agent at all.
    EXPECT_EQ(a->transform().position(), at);
}

TEST_F(NavTest, AgentOffTheMeshIsInert) {
    NavMeshAgent* a = agent("Lost", {40, 0, 0});
    EXPECT_FALSE(a->isOnNavMesh());
    // The destination is on the mesh; it is the agent's own place off the mesh that makes the
    // request fail.
    EXPECT_FALSE(a->setDestination({0, 0, -5}));
    EXPECT_FALSE(a->hasPath());
    w.seconds(1);
    // An exact comparison, since an agent off the mesh must leave its object's transform alone,
    // not pull it to the nearest mesh.
    EXPECT_EQ(a->transform().position(), Vec3(40, 0, 0));
    // Warped onto the mesh it can walk.
    EXPECT_TRUE(a->warp({5, 0, -5}));
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->setDestination({5, 0, -8}));
    walk(a);
    EXPECT_LT(flatDistance(a->transform().position(), {5, 0, -8}), 0.2f);
    // Without a navigation module every agent is off the mesh.
    TestWorld bare;
    auto* b = bare.add<NavMeshAgent>(bare.make("Agent"));
    EXPECT_FALSE(b->isOnNavMesh());
    EXPECT_FALSE(b->setDestination({1, 0, 0}));
}

TEST_F(NavTest, DestinationsOffTheMeshAreRefused) {
    NavMeshAgent* a = agent("Walker", {-8, 0, -5});
    EXPECT_FALSE(a->setDestination({60, 0, 60}));
    // A refused destination leaves no request behind, so the state is still that of an agent that
    // was never asked to go anywhere.
    EXPECT_EQ(a->pathRequestState(), PathRequestState::None);
    // Near the mesh: the nearest mesh point becomes the destination.
    EXPECT_TRUE(a->setDestination({-8, 0, -11}));
    EXPECT_LT(a->destination().z, -9.0f);
    EXPECT_GT(a->destination().z, -10.0f);
}

TEST_F(NavTest, ObjectMovedByHandIsPlacedWhereItWasPut) {
    NavMeshAgent* a = agent("Walker", {-8, 0, -5});
    w.frames(2);
    // The two frames before let agent and object settle together. A transform changed from outside
    // must then win over the crowd's own position, so both are checked: the object stays put and
    // the crowd's agent follows it.
    a->transform().setPosition({6, 0, 6});
    w.frames(2);
    EXPECT_LT(flatDistance(a->transform().position(), {6, 0, 6}), 0.05f);
    EXPECT_LT(flatDistance(nav().agentState(*a).position, {6, 0, 6}), 0.05f);
}

TEST_F(NavTest, AgentsWalkingHeadOnPassEachOther) {
    NavMeshAgent* a = agent("A", {-8, 0, -5});
    NavMeshAgent* b = agent("B", {8, 0, -5});
    ASSERT_TRUE(a->setDestination({8, 0, -5}));
    ASSERT_TRUE(b->setDestination({-8, 0, -5}));
    float closest = 100;
    // pathPending() keeps the loop going on its first pass, before any frame has answered the
    // requests. The 600 frames, 10 s, end the loop if the two block each other.
    for (int i = 0; i < 600 && (a->pathPending() || a->hasPath() || b->hasPath()); ++i) {
        w.frames(1);
        closest = std::min(closest, flatDistance(a->transform().position(), b->transform().position()));
    }
    EXPECT_GT(closest, 0.8f);  // two radii of 0.5, give or take the crowd's softness
    EXPECT_LT(flatDistance(a->transform().position(), {8, 0, -5}), 0.3f);
    EXPECT_LT(flatDistance(b->transform().position(), {-8, 0, -5}), 0.3f);
}

TEST_F(NavTest, BaseOffsetKeepsTheOriginAboveTheMesh) {
    GameObject* o = w.make("Tall");
    o->transform().setPosition({-8, 1.5f, -5});
    auto* a = o->addComponent<NavMeshAgent>();
    // The agent takes the object's origin as its feet as long as the base offset is 0.
    EXPECT_FALSE(a->isOnNavMesh());  // feet 1.5 m up, beyond half its height: not on the mesh
    a->setBaseOffset(1.5f);
    // The warp takes the position of the object's origin, not of the feet: 1.5 less the offset of
    // 1.5 puts the feet at 0, on the mesh.
    EXPECT_TRUE(a->warp({-8, 1.5f, -5}));
    ASSERT_TRUE(a->setDestination({-4, 0, -5}));
    walk(a);
    EXPECT_LT(flatDistance(o->transform().position(), {-4, 0, -5}), 0.2f);
    EXPECT_NEAR(o->transform().position().y, 1.5f, 0.1f);
    // The crowd holds the position of the feet while the transform holds the origin, so the two
    // heights differ by the base offset.
    EXPECT_NEAR(nav().agentState(*a).position.y, 0.0f, 0.1f);
}

TEST_F(NavTest, DisabledAgentLeavesTheCrowd) {
    NavMeshAgent* a = agent("Walker", {-8, 0, -5});
    EXPECT_EQ(nav().agentCount(), 1u);
    a->setEnabled(false);
    // Disabling takes the agent out of the crowd at once and enabling puts it back at once, with
    // no frame between. Destroying the object is given a frame before the count is read.
    EXPECT_EQ(nav().agentCount(), 0u);
    EXPECT_FALSE(a->isOnNavMesh());
    a->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    w->destroy(&a->gameObject());
    w.frames(1);
    EXPECT_EQ(nav().agentCount(), 0u);
}

TEST_F(NavTest, CrowdGrowsPastItsFirstCapacityKeepingPaths) {
    NavMeshAgent* first = agent("First", {-8, 0, -9});
    ASSERT_TRUE(first->setDestination({8, 0, -9}));
    w.frames(2);
    const Vec3 before = first->transform().position();
    std::vector<NavMeshAgent*> agents;
    // Ten rows of 15 fill x from -9 to 7.8 and z from 2 to 8.75. That is inside the mesh's margin
    // and across the wall from the first agent's lane at z = -9, so the newcomers are not in its
    // way.
    for (int i = 0; i < 150; ++i) {
        const int row = i / 15;
        const float x = -9 + static_cast<float>(i % 15) * 1.2f, z = 2 + static_cast<float>(row) * 0.75f;
        agents.push_back(agent("A" + std::to_string(i), {x, 0, z}));
    }
    std::size_t onMesh = 1;
    for (NavMeshAgent* a : agents) onMesh += a->isOnNavMesh() ? 1 : 0;
    // Guards the test itself: unless more agents joined than maxAgents, the crowd never had to
    // grow. The count starts at 1 for the first agent.
    EXPECT_GT(onMesh, nav().settings().maxAgents);
    EXPECT_EQ(nav().agentCount(), onMesh);
    // The first agent kept its place and its way.
    EXPECT_LT(flatDistance(nav().agentState(*first).position, before), 0.05f);
    walk(first);
    EXPECT_LT(flatDistance(first->transform().position(), {8, 0, -9}), 0.2f);
}

TEST_F(NavTest, EqualInputsGiveEqualWalks) {
    // Each run builds its own world from nothing, so no state can carry over from one to the
    // other. It returns the agents' coordinates as a flat list of floats.
    auto run = [] {
        TestWorld world;
        installNavigation(world.engine());
        world.defineScene("Level", [](SceneBuild& s) {
            addBox(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
            addBox(s, "Wall", {0, 1, 0}, {12, 2, 1});
        });
        world.loadScene("Level");
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 6; ++i) {
            GameObject* o = world.make("A" + std::to_string(i));
            o->transform().setPosition({-5 + 2.0f * static_cast<float>(i), 0, -5});
            agents.push_back(world.add<NavMeshAgent>(o));
            // Starts and destinations are mirrored, from -5 to 5 and from 5 to -5 and so on, so
            // the ways cross and avoidance takes part in the result.
            agents.back()->setDestination({5 - 2.0f * static_cast<float>(i), 0, 5});
        }
        world.seconds(3);
        std::vector<float> out;
        for (NavMeshAgent* a : agents) {
            const Vec3 p = a->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    // The floats must be equal exactly. A tolerance would hide small differences, which grow over
    // a longer run.
    EXPECT_EQ(run(), run());
}

TEST(NavBake, MeshFloorsAreWalkableOnTheirUpFacingSide) {
    // Seen with y up, the triangle 0, 3, 2 has the edges (0, 0, 10) and (10, 0, 10), whose cross
    // product points along +y. Swapping the last two corners turns it to -y, and that side must
    // not be walkable.
    struct Case {
        const char* name;
        std::vector<int> triangles;
        bool walkable;
    } cases[] = {
        {"up-facing winding", {0, 3, 2, 0, 2, 1}, true},
        {"down-facing winding", {0, 2, 3, 0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        installNavigation(w.engine());
        auto* mesh = w.add<MeshCollider>(w.make("Ground"));
        mesh->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, c.triangles);
        // No scene is loaded here, so the bake is called by hand. It returns whether a mesh came
        // of it, and the sample at the centre must agree.
        EXPECT_EQ(w->module<Navigation>().bake(), c.walkable);
        EXPECT_EQ(w->module<Navigation>().samplePosition({0, 0, 0}, 0.2f).has_value(), c.walkable);
    }
}

TEST(NavAvoidance, QualitiesMapOntoTheCrowdsSampling) {
    struct Case {
        ObstacleAvoidanceType type;
        bool enabled;
        // Index of the parameter set in the crowd; -1 stands for none, when avoidance is off.
        int slot;
        int divisions, rings, depth;
    } cases[] = {
        {ObstacleAvoidanceType::None, false, -1, 0, 0, 0},
        {ObstacleAvoidanceType::LowQuality, true, 0, 5, 2, 1},
        {ObstacleAvoidanceType::MediumQuality, true, 1, 5, 2, 2},
        {ObstacleAvoidanceType::GoodQuality, true, 2, 7, 2, 3},
        {ObstacleAvoidanceType::HighQuality, true, 3, 7, 3, 3},
    };
    TestWorld w;
    installNavigation(w.engine());
    GameObject* floor = w.make("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    w.add<BoxCollider>(floor)->setSize({10, 1, 10});
    // The bake comes before the agent is added, so that the agent finds a mesh under it and joins
    // the crowd at once.
    ASSERT_TRUE(w->module<Navigation>().bake());
    auto* a = w.add<NavMeshAgent>(w.make("Agent"));
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(a->obstacleAvoidanceType(), ObstacleAvoidanceType::HighQuality);
    ASSERT_TRUE(a->setDestination({4, 0, 4}));  // the crowd avoids for agents on their way
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const AvoidanceSettings s = Navigation::avoidanceSettings(c.type);
        EXPECT_EQ(s.enabled, c.enabled);
        EXPECT_EQ(s.paramsIndex, c.slot);
        EXPECT_EQ(s.adaptiveDivisions, c.divisions);
        EXPECT_EQ(s.adaptiveRings, c.rings);
        EXPECT_EQ(s.adaptiveDepth, c.depth);
        // A change of quality reaches the crowd immediately: its state is read on the next line
        // without a frame in between.
        a->setObstacleAvoidanceType(c.type);
        const NavAgentState state = w->module<Navigation>().agentState(*a);
        EXPECT_EQ(state.avoidance, c.enabled);
        EXPECT_EQ(state.avoidanceParams, c.slot);
    }
}

TEST(NavAvoidance, TheCrowdSteersEachAgentByItsNeed) {
    // An agent heeds neighbours as far as it walks in a second beyond two radii, within
    // 3 to 8 radii, and samples avoidance only while it is on its way.
    TestWorld w;
    installNavigation(w.engine());
    GameObject* floor = w.make("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    w.add<BoxCollider>(floor)->setSize({20, 1, 20});
    ASSERT_TRUE(w->module<Navigation>().bake());
    auto* a = w.add<NavMeshAgent>(w.make("Agent"));  // radius 0.5
    a->setObstacleAvoidanceType(ObstacleAvoidanceType::GoodQuality);
    const int good = Navigation::avoidanceSettings(ObstacleAvoidanceType::GoodQuality).paramsIndex;
    // Expects the range min(max(1 + speed, 1.5), 4) for radius 0.5. Speed 1 gives 2, speed 0.2
    // gives 1.2 raised to 1.5, and speed 6 gives 7 cut to 4. An agent that does not avoid shows
    // slot -1, though its chosen quality stays GoodQuality.
    auto expectSteering = [&](const char* step, bool avoids, float range) {
        SCOPED_TRACE(step);
        const NavAgentState s = w->module<Navigation>().agentState(*a);
        EXPECT_EQ(s.avoidance, avoids);
        EXPECT_EQ(s.avoidanceParams, avoids ? good : -1);
        EXPECT_FLOAT_EQ(s.neighbourRange, range);
    };
    a->setSpeed(1);
    expectSteering("standing, no path", false, 2);
    ASSERT_TRUE(a->setDestination({2, 0, 0}));
    expectSteering("walking", true, 2);
    a->setSpeed(0.2f);
    expectSteering("creeping: touching neighbours", true, 1.5f);
    a->setSpeed(6);
    expectSteering("running: the widest range", true, 4);
    a->setStopped(true);
    // A stopped agent counts as having speed 0: two radii make 1, raised to the least range of
    // 1.5. The speed setting stays at 6, so going again brings back 4.
    expectSteering("stopped", false, 1.5f);
    a->setStopped(false);
    expectSteering("going again", true, 4);
    w.frames(120);
    ASSERT_FALSE(a->hasPath());
    // Once arrived, sampling ends but the range stays at 4: it follows the speed setting, not
    // whether there is a path.
    expectSteering("arrived", false, 4);
    ASSERT_TRUE(a->setDestination({-2, 0, 0}));
    a->resetPath();
    expectSteering("path dropped", false, 4);

    // Held up: on its way at under a quarter of its speed, until it is back above half.
    a->setAcceleration(1);
    ASSERT_TRUE(a->setDestination({-8, 0, 0}));
    w.frames(30);  // 0.5 m/s of 6
    expectSteering("held up", true, 1.5f);
    w.frames(180);  // 3.5 m/s
    expectSteering("free again", true, 4);
}

// A 100 x 100 m floor and a focus object, for the crowd's detail round its focus.
class NavFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        installNavigation(w.engine());
        GameObject* floor = w.make("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        w.add<BoxCollider>(floor)->setSize({100, 1, 100});
        ASSERT_TRUE(nav().bake());
        // The object stands at the origin and is not yet the crowd's focus; each test calls
        // setFocus() when it wants it.
        focus = w.make("Player");
    }
    Navigation& nav() { return w->module<Navigation>(); }
    // The agent is sent off at once, because expectDetail() tells full detail by avoidance being
    // on, and an agent without a path does not sample avoidance.
    NavMeshAgent* walker(const std::string& name, const Vec3& at, const Vec3& to) {
        GameObject* o = w.make(name);
        o->transform().setPosition(at);
        auto* a = w.add<NavMeshAgent>(o);
        a->setObstacleAvoidanceType(ObstacleAvoidanceType::LowQuality);
        EXPECT_TRUE(a->setDestination(to));
        return a;
    }
    // For an agent in full detail this holds only while it is on its way. For a distant one it
    // also holds after arrival, since avoidance is off either way.
    void expectDetail(const NavMeshAgent* a, bool distant) {
        SCOPED_TRACE(a->gameObject().name());
        const NavAgentState s = nav().agentState(*a);
        ASSERT_TRUE(s.onMesh);
        EXPECT_EQ(s.distant, distant);
        EXPECT_EQ(s.avoidance, !distant);
        if (distant) {
            EXPECT_FLOAT_EQ(s.neighbourRange, 1.5f);  // touching neighbours: 3 radii
        }
    }
    TestWorld w;
    GameObject* focus = nullptr;
};

TEST_F(NavFocusTest, AgentsFarFromTheFocusSteerByTouchAloneUntilTheyComeNear) {
    // Detail radius 20 m: an agent beyond it steers by touch; it steers in full again
    // within 18 m (nine tenths), so one between the two keeps what it had.
    NavMeshAgent* near = walker("Near", {5, 0, 0}, {5, 0, 10});
    NavMeshAgent* far = walker("Far", {30, 0, 0}, {30, 0, 10});
    NavMeshAgent* border = walker("Border", {-19, 0, 0}, {-19, 0, -10});
    for (NavMeshAgent* a : {near, far, border}) expectDetail(a, false);  // no focus: all in full
    // The focus takes effect for agents already in the crowd at the next frame, so one is run
    // before their detail is checked. The border agent, 19 m off, is past 18 but had full detail
    // before and keeps it.
    nav().setFocus(&focus->transform());
    EXPECT_EQ(nav().focus(), &focus->transform());
    w.frames(1);
    expectDetail(near, false);
    expectDetail(far, true);
    expectDetail(border, false);

    focus->transform().setPosition({12.5f, 0, 0});  // far 17.5 m off, border 31.5 m, near 7.5 m
    w.frames(1);
    expectDetail(near, false);
    expectDetail(far, false);
    expectDetail(border, true);
    // The same band from the other side: 18.5 m is within 20 but not within 18. The gap between
    // the two limits keeps an agent near the edge from switching back and forth.
    focus->transform().setPosition({-0.5f, 0, 0});  // border 18.5 m off: still distant
    w.frames(1);
    expectDetail(border, true);
    focus->transform().setPosition({-1.5f, 0, 0});  // 17.5 m: near again
    w.frames(1);
    expectDetail(border, false);

    // The focus gone, every agent steers in full again; so with a radius past them all.
    focus->transform().setPosition({-60, 0, 0});
    w.frames(1);
    expectDetail(far, true);
    // The crowd must let go of a focus whose object is destroyed: focus() turns null without a
    // call to setFocus().
    w->destroy(focus);
    w.frames(2);
    EXPECT_EQ(nav().focus(), nullptr);
    for (NavMeshAgent* a : {near, far, border}) expectDetail(a, false);
}

TEST_F(NavFocusTest, TheDetailRadiusIsKeptToItsRange) {
    EXPECT_FLOAT_EQ(nav().detailRadius(), Navigation::kDefaultDetailRadius);
    nav().setDetailRadius(35);
    EXPECT_FLOAT_EQ(nav().detailRadius(), 35);
    nav().setDetailRadius(std::numeric_limits<float>::quiet_NaN());
    // NaN is ignored and the last radius stays, whereas a negative value is raised to 0.
    EXPECT_FLOAT_EQ(nav().detailRadius(), 35);
    nav().setDetailRadius(-1);
    EXPECT_FLOAT_EQ(nav().detailRadius(), 0);
    // Radius 0: every agent not on the focus's very spot is distant.
    nav().setFocus(&focus->transform());
    NavMeshAgent* a = walker("A", {1, 0, 0}, {1, 0, 10});
    // No frame has run: an agent that joins while a focus is set gets its detail when it is
    // placed, unlike one already in the crowd.
    expectDetail(a, true);  // placed distant at once
    // Infinity is accepted and puts any agent within the radius, which in effect turns the distant
    // mode off.
    nav().setDetailRadius(std::numeric_limits<float>::infinity());
    w.frames(1);
    expectDetail(a, false);
}

TEST_F(NavFocusTest, DistantAgentsStillReachTheirDestinationsAndKeepApart) {
    // Far from the focus, agents walking toward each other in a line and a pack
    // walking through one point get where they are going, pushed apart as they meet.
    nav().setFocus(&focus->transform());
    // At z = -45 the focus is at least 37 m from the ring, whose nearest point is at z = -8, and
    // so beyond the detail radius of 20 m for the whole run.
    focus->transform().setPosition({0, 0, -45});
    std::vector<std::pair<NavMeshAgent*, Vec3>> walks;
    const auto walk = [&](const std::string& name, const Vec3& from, const Vec3& to) {
        walks.emplace_back(walker(name, from, to), to);
    };
    // The two ways pass only 0.2 m apart at the middle, z = 20.1 against 19.9. That is far less
    // than two radii, so the agents must be pushed aside to get by.
    walk("East", {-10, 0, 20}, {10, 0, 20.2f});
    walk("West", {10, 0, 20}, {-10, 0, 19.8f});
    for (int i = 0; i < 8; ++i) {
        // Eight starts, 45 degrees apart on a circle of 8 m, each with the opposite point as its
        // destination: the first goes from x = 8 to x = -8. The ways all meet at the origin.
        const float angle = static_cast<float>(i) * glm::two_pi<float>() / 8;
        const Vec3 offset{std::cos(angle) * 8, 0, std::sin(angle) * 8};
        walk("Ring" + std::to_string(i), Vec3{0, 0, 0} + offset, Vec3{0, 0, 0} - offset);
    }
    float closest = 100;
    // Runs 20 s and compares each pair of the ten agents after each frame, 45 pairs, so that a
    // brief overlap on the way is caught as well.
    for (int frame = 0; frame < 1200; ++frame) {
        w.frames(1);
        for (std::size_t i = 0; i < walks.size(); ++i)
            for (std::size_t j = i + 1; j < walks.size(); ++j)
                closest = std::min(closest, flatDistance(walks[i].first->transform().position(),
                                                         walks[j].first->transform().position()));
    }
    for (const auto& [a, to] : walks) {
        SCOPED_TRACE(a->gameObject().name());
        expectDetail(a, true);
        EXPECT_LT(flatDistance(a->transform().position(), to), 0.5f);
    }
    // Two radii make 1 m. Distant agents are only pushed apart once they touch, so they may sink
    // into each other by up to half of that.
    EXPECT_GT(closest, 0.5f);  // they touch, but do not walk through each other
}

TEST(NavBake, GeometryOnBodiesInactiveOrTriggersIsNotWalkable) {
    struct Case {
        const char* name;
        // Applied to the floor's object while the scene is being built, so the change is in place
        // before the load bakes the mesh.
        std::function<void(GameObject&)> change;
        bool baked;
    } cases[] = {
        {"static floor", [](GameObject&) {}, true},
        {"floor on a rigid body", [](GameObject& o) { o.addComponent<Rigidbody>()->setKinematic(true); }, false},
        {"inactive floor", [](GameObject& o) { o.setActive(false); }, false},
        {"trigger floor", [](GameObject& o) { o.getComponent<BoxCollider>()->setTrigger(true); }, false},
        {"disabled collider", [](GameObject& o) { o.getComponent<BoxCollider>()->setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        installNavigation(w.engine());
        w.defineScene("Level", [&](SceneBuild& s) {
            c.change(addBox(s, "Floor", {0, -0.5f, 0}, {10, 1, 10})->gameObject());
        });
        w.loadScene("Level");
        // The floor is the scene's only geometry, so whether there is a mesh tells directly
        // whether the floor was taken into the bake.
        EXPECT_EQ(w->module<Navigation>().hasNavMesh(), c.baked);
    }
}

TEST(NavBake, AWalledRoomBakesAsSymmetricAsItsWalls) {
    // Walls laid out on round numbers put their faces on multiples of the cell size;
    // the mesh must keep the same clearance from every one of them.
    struct Case {
        const char* name;
        float cellSize;
        Vec2 centre;
        float inner;  ///< half width of the room inside its walls
    } cases[] = {
        {"the House's size", 0.2f, {0, 0}, 15.8f},
        {"off the origin, coarse cells", 0.25f, {10, -6}, 6},
        {"small room, fine cells", 0.1f, {-3, 4}, 2.5f},
    };
    constexpr float kWall = 0.4f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        installNavigation(w.engine());
        Navigation& nav = w->module<Navigation>();
        NavMeshSettings settings;
        settings.agentRadius = 0.4f;
        settings.agentHeight = 1.8f;
        settings.cellSize = c.cellSize;
        settings.cellHeight = 0.1f;
        // The settings have to be in place before bake(), which reads them. Their agent radius of
        // 0.4 is the clearance expected at the end.
        nav.setSettings(settings);
        auto box = [&](const char* name, const Vec3& at, const Vec3& size) {
            GameObject* o = w.make(name);
            o->transform().setPosition(at);
            w.add<BoxCollider>(o)->setSize(size);
        };
        // For the first case outer is 2 x (15.8 + 0.4) = 32.4 and wallAt is 16, which puts the
        // inner wall faces at 15.8, a multiple of the 0.2 cell. Walls of the full outer length
        // overlap at the corners and leave no gap.
        const float outer = 2 * (c.inner + kWall);
        const float wallAt = c.inner + kWall / 2;
        // The floor ends at the inner wall faces, so there is no ground outside the room that
        // could widen the measured bounds. The second part of centre is z.
        box("Floor", {c.centre.x, -0.1f, c.centre.y}, {2 * c.inner, 0.2f, 2 * c.inner});
        box("East", {c.centre.x + wallAt, 1.5f, c.centre.y}, {kWall, 3, outer});
        box("West", {c.centre.x - wallAt, 1.5f, c.centre.y}, {kWall, 3, outer});
        box("North", {c.centre.x, 1.5f, c.centre.y + wallAt}, {outer, 3, kWall});
        box("South", {c.centre.x, 1.5f, c.centre.y - wallAt}, {outer, 3, kWall});
        ASSERT_TRUE(nav.bake());

        // The bounds start inside out, so the first corner replaces both of them.
        Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& loop : nav.polygons())
            for (const Vec3& p : loop) {
                lo = glm::min(lo, Vec2(p.x, p.z));
                hi = glm::max(hi, Vec2(p.x, p.z));
            }
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(axis == 0 ? "x" : "z");
            // The distance from the centre to the mesh's edge on either side. An edge rounded by
            // one cell on one side only would make the two differ by up to the cell size, far over
            // the 0.01 allowed.
            const float low = c.centre[axis] - lo[axis], high = hi[axis] - c.centre[axis];
            EXPECT_NEAR(low, high, 0.01f);
            // The clearance is the agent radius, to the cell.
            EXPECT_NEAR(high, c.inner - settings.agentRadius, c.cellSize + 0.01f);
        }
    }
}

TEST_F(NavTest, DumpWritesPolygonsAndAgentPathsAsSvg) {
    NavMeshAgent* a = agent("Walker", {0, 0, -5});
    a->setDestination({0, 0, 5});
    // The frames let the requested path be found, so that there is a way to draw as a polyline
    // beside the mesh's polygons.
    w.frames(2);
    std::ostringstream out;
    nav().writeSvg(out);
    const std::string svg = out.str();
    EXPECT_THAT(svg, HasSubstr("<svg"));
    EXPECT_THAT(svg, HasSubstr("<polygon"));
    EXPECT_THAT(svg, HasSubstr("<polyline"));
    EXPECT_THAT(svg, HasSubstr("</svg>"));
}

}  // namespace
}  // namespace duskfall
