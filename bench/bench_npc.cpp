// Cost of hunting NPCs: N brains chasing the player over one baked floor, each with its
// agent in the crowd, its sight casts, its attack rays and its culling routine. One
// iteration is one simulated second (60 frames of 1/60 s); the player jumps to a new
// point on a circle every second so the hunters keep re-planning.
//
// Every count plays the same stretch: 3 warm-up seconds, then exactly kMeasuredSeconds
// iterations, so the time per iteration (ms per simulated second) compares across N.
// The player is the crowd's focus, as a level's player is: hunters beyond its detail
// radius steer by touch alone.
//  - BM_HuntingNpcsPerSimulatedSecond: one 160 m floor for every N (density grows
//    with N: the crowd's neighbour work grows with it);
//  - BM_HuntingNpcsConstantDensity: the floor's side grows with sqrt(N) (50 m at 100
//    NPCs), the player's circle with it: the cost should grow about linearly;
//  - BM_StandingNpcs: N friendly sentries on the 160 m floor that see no enemy, so
//    each runs the registry's closest-target query once a second: the cost of the
//    query over the registry, which should grow about linearly too;
//  - BM_HuntingNpcsSeparateScenes: N/100 levels of 100 hunters each on the 160 m floor,
//    stepped frame by frame in turn: N NPCs in memory, each playing as in the 100 case.
//    What it costs beyond N/100 times that case is the memory; what the one-floor case
//    costs beyond this is the crowd's work for neighbours at N/100 times the density.
// The `neighbours` counter is the crowd's mean neighbours per agent at the end.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/enemies/ai.h"
#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/player_motor.h"
#include "platform/media/animation.h"
#include "platform/media/animation_clip.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_registry.h"
#include "platform/nav/navigation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_registry.h"

namespace {

using namespace duskfall;

constexpr float kFloorSize = 160;
/// Floor side at 100 NPCs in the constant-density variant, m.
constexpr float kDenseFloorAt100 = 50;
constexpr int kFramesPerSecond = 60;
constexpr int kWarmUpSeconds = 3;
constexpr int kMeasuredSeconds = 30;
const char* const kClips[] = {"idle", "walk", "run", "shoot"};

enum class Npcs { Hunters, Sentries };

/// A level with a square floor of side `floorSize`, the player rig, the NPC registry
/// and `count` NPCs spread over the floor from a fixed seed.
class HuntScene {
public:
    HuntScene(int count, float floorSize, Npcs kind = Npcs::Hunters)
        : engine_(options()), circle_(floorSize * 30 / kFloorSize), kind_(kind) {
        installPhysics(engine_);
        installNavigation(engine_);
        auto& nav = engine_.module<Navigation>();
        NavMeshSettings settings = nav.settings();
        settings.cellSize = 0.3f;
        settings.cellHeight = 0.1f;
        settings.maxAgents = count + 8;
        nav.setSettings(settings);
        for (const char* clip : kClips) engine_.assets().emplace<AnimationClip>(clip).length = 1;

        GameObject* floor = engine_.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({floorSize, 1, floorSize});
        nav.bake();

        player_ = engine_.createObject("FPS Player");
        player_->setLayer(layers::kPlayer);
        auto* capsule = player_->addComponent<CapsuleCollider>();
        capsule->setCenter({0, 1, 0});
        player_->addComponent<PlayerMotor>()->capsule = capsule;
        nav.setFocus(&player_->transform());  // as the level's player does
        auto* rig = engine_.createObject(fpskit_names::mainCamera)->addComponent<CameraRig>();
        rig->playerObj = player_;
        rig->followPlayer = false;
        engine_.createObject(fpskit_names::npcManager)->addComponent<NpcRegistry>();

        Random& random = engine_.random();
        const float half = floorSize / 2 * (75.0f / 80.0f);  // 5 m off the edge at 160 m
        for (int i = 0; i < count; ++i) addNpc({random.range(-half, half), 0, random.range(-half, half)});
    }

    /// One simulated second; the player moves on first.
    void simulateSecond() {
        movePlayer();
        engine_.runFrames(kFramesPerSecond);
    }

    /// The player jumps to its next point on the circle (once a simulated second).
    void movePlayer() {
        ++second_;
        const float angle = static_cast<float>(second_) * 0.7f;
        player_->transform().setPosition({std::cos(angle) * circle_, 0, std::sin(angle) * circle_});
    }

    /// The crowd's mean neighbours per agent now.
    double meanNeighbours() {
        const Navigation& nav = engine_.module<Navigation>();
        double sum = 0;
        int agents = 0;
        for (NavMeshAgent* agent : engine_.findAll<NavMeshAgent>()) {
            const NavAgentState s = nav.agentState(*agent);
            if (!s.onMesh) continue;
            sum += s.neighbours;
            ++agents;
        }
        return agents > 0 ? sum / agents : 0;
    }

    Engine& engine() { return engine_; }

private:
    static EngineOptions options() {
        EngineOptions o;
        o.seed = 7;
        o.registry = gameRegistry();
        return o;
    }

    void addNpc(const Vec3& position) {
        GameObject* npc = engine_.createObject("Zombie");
        npc->setActive(false);
        npc->setLayer(layers::kNpc);
        npc->transform().setPosition(position);
        npc->addComponent<NavMeshAgent>();
        auto* animation = npc->addComponent<Animation>();
        for (const char* clip : kClips) animation->addClip(engine_.assets().find<AnimationClip>(clip));
        npc->addComponent<NpcAttack>();
        auto* brain = npc->addComponent<AI>();
        if (kind_ == Npcs::Hunters) {
            brain->huntPlayer = true;
        } else {
            brain->factionNum = 1;  // on the player's side, among friends only: nothing to take
            brain->standWatch = true;
        }
        npc->setActive(true);
    }

    Engine engine_;
    float circle_;  // radius of the player's circle, m
    Npcs kind_;
    GameObject* player_ = nullptr;
    int second_ = 0;
};

void runHunt(benchmark::State& state, float floorSize, Npcs kind = Npcs::Hunters) {
    const int count = static_cast<int>(state.range(0));
    HuntScene scene(count, floorSize, kind);
    scene.engine().log().setEnabled(false);
    for (int i = 0; i < kWarmUpSeconds; ++i) scene.simulateSecond();  // starts, first plans, first shots
    for (auto _ : state) scene.simulateSecond();
    state.SetItemsProcessed(state.iterations() * count);  // NPC-seconds
    state.counters["npcs"] = count;
    state.counters["floor_m"] = floorSize;
    state.counters["agents"] = static_cast<double>(scene.engine().module<Navigation>().agentCount());
    state.counters["routines"] = static_cast<double>(scene.engine().routineCount());
    state.counters["neighbours"] = scene.meanNeighbours();
    // Shots per NPC-second over the run: shows the hunters reach and fire at the player.
    int shots = 0;
    for (NpcAttack* attack : scene.engine().findAll<NpcAttack>()) shots += attack->shotsFired;
    state.counters["shots/npc/s"] =
        static_cast<double>(shots) / (count * (static_cast<double>(state.iterations()) + kWarmUpSeconds));
}

void BM_HuntingNpcsPerSimulatedSecond(benchmark::State& state) { runHunt(state, kFloorSize); }

void BM_HuntingNpcsConstantDensity(benchmark::State& state) {
    runHunt(state, kDenseFloorAt100 * std::sqrt(static_cast<float>(state.range(0)) / 100.0f));
}

void BM_StandingNpcs(benchmark::State& state) { runHunt(state, kFloorSize, Npcs::Sentries); }

void BM_HuntingNpcsSeparateScenes(benchmark::State& state) {
    constexpr int kPerScene = 100;
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<HuntScene>> scenes;
    for (int i = 0; i < count / kPerScene; ++i) {
        scenes.push_back(std::make_unique<HuntScene>(kPerScene, kFloorSize));
        scenes.back()->engine().log().setEnabled(false);
    }
    const auto second = [&] {
        for (auto& scene : scenes) scene->movePlayer();
        for (int frame = 0; frame < kFramesPerSecond; ++frame)
            for (auto& scene : scenes) scene->engine().runFrames(1);
    };
    for (int i = 0; i < kWarmUpSeconds; ++i) second();
    for (auto _ : state) second();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["npcs"] = count;
    state.counters["scenes"] = static_cast<double>(scenes.size());
    state.counters["neighbours"] = scenes.front()->meanNeighbours();
}

void npcCounts(benchmark::internal::Benchmark* b) {
    for (int n : {10, 30, 100, 300, 1000}) b->Arg(n);
    b->Iterations(kMeasuredSeconds)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_HuntingNpcsPerSimulatedSecond)->Apply(npcCounts);
BENCHMARK(BM_HuntingNpcsConstantDensity)->Apply(npcCounts);
BENCHMARK(BM_StandingNpcs)->Apply(npcCounts);
BENCHMARK(BM_HuntingNpcsSeparateScenes)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kMeasuredSeconds)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
