// World objects per frame.
//
// MeshExplosionFrame: one frame of the animation of a shattered 10,000-triangle prop
// (60,000 prepared vertices: the flight and spin of every triangle, the back corners,
// the bounds), against MemcpyVertexBytes, a plain copy of the same vertex bytes
// (positions, normals, tangents: what writing them back to a mesh would cost), in the
// same run. The counter allocs_per_frame counts heap allocations inside the frame.
//
// BarrelChain: 20 barrels 2.5 m apart, the first set off; one iteration runs the
// frames until the last has blasted and reports the mean and worst frame.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "game/game_registry.h"
#include "game/world/explosive_object.h"
#include "game/world/mesh_exploder.h"
#include "game/world/mesh_explosion.h"
#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_registry.h"

// Heap allocations are counted by replacing the global operator new (on malloc). GCC
// sees free() on what its own new would have returned and warns; here both are ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace duskfall;

EngineOptions options() {
    EngineOptions o;
    o.registry = gameRegistry();
    o.seed = 7;
    return o;
}

/// A rippled sheet of `columns` x `rows` quads, two triangles each, every attribute set.
Mesh sheet(int columns, int rows) {
    Mesh m;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const float x = static_cast<float>(c) * 0.05f, z = static_cast<float>(r) * 0.05f;
            m.vertices.push_back({x, 0.1f * std::sin(x * 7) * std::cos(z * 5), z});
            m.normals.push_back({0, 1, 0});
            m.tangents.push_back({1, 0, 0, 1});
            m.uv.push_back({x, z});
            m.uv2.push_back({z, x});
            m.colors.push_back({1, 1, 1, 1});
        }
    SubMesh s;
    const int row = columns + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int a = r * row + c;
            s.triangles.insert(s.triangles.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
    m.subMeshes.push_back(std::move(s));
    m.recalculateBounds();
    return m;
}

struct ShatteredProp {
    ShatteredProp() : engine(options()) {
        const Mesh& mesh = engine.assets().emplace<Mesh>("sheet", sheet(100, 50));
        GameObject* prop = engine.createObject("Prop");
        prop->addComponent<MeshFilter>()->sharedMesh = &mesh;
        prop->addComponent<MeshRenderer>();
        auto* exploder = prop->addComponent<MeshExploder>();
        exploder->fadeTime = 0;  // no life limit: the copy animates for the whole run
        engine.step();
        animation = exploder->Explode()->getComponent<MeshExplosion>();
        engine.step();
    }
    Engine engine;
    MeshExplosion* animation = nullptr;
};

void MeshExplosionFrame(benchmark::State& state) {
    ShatteredProp scene;
    MeshExplosion& anim = *scene.animation;
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        anim.update();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
        benchmark::DoNotOptimize(anim.vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(anim.preparation->totalFrontTriangles);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(anim.vertices.size() * (sizeof(Vec3) * 2 + sizeof(Vec4))));
}
BENCHMARK(MeshExplosionFrame);

void MemcpyVertexBytes(benchmark::State& state) {
    ShatteredProp scene;
    const Mesh& mesh = *scene.animation->mesh;
    const std::size_t bytes = mesh.vertices.size() * (sizeof(Vec3) * 2 + sizeof(Vec4));
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(MemcpyVertexBytes);

void BarrelChain(benchmark::State& state) {
    constexpr int kBarrels = 20;
    double worst = 0, total = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>(options());
        installPhysics(*engine);
        engine->assets().emplace<AudioClip>("blast").length = 1;
        GameObject* floor = engine->createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({80, 1, 10});
        std::vector<ExplosiveObject*> barrels;
        for (int i = 0; i < kBarrels; ++i) {
            GameObject* b = engine->createObject("Barrel" + std::to_string(i));
            b->transform().setPosition({2.5f * static_cast<float>(i) - 25, 0.45f, 0});
            b->addComponent<BoxCollider>()->setSize({0.6f, 0.9f, 0.6f});
            b->addComponent<AudioSource>()->setClip(engine->assets().find<AudioClip>("blast"));
            b->addComponent<MeshRenderer>();
            barrels.push_back(b->addComponent<ExplosiveObject>());
        }
        engine->runFrames(2);
        barrels.front()->ApplyDamage(100);
        state.ResumeTiming();
        while (!barrels.back()->audioPlayed && frames < 100000) {
            const auto t0 = std::chrono::steady_clock::now();
            engine->step();
            const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, dt);
            total += dt;
            ++frames;
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["mean_frame_us"] = total / static_cast<double>(frames) * 1e6;
    state.counters["worst_frame_us"] = worst * 1e6;
}
BENCHMARK(BarrelChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
