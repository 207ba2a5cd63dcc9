// Frame cost with the ad gate's lookup in flight against the same frame without one,
// and the cost of delivering host answers. The lookup goes to a local port that takes
// the connection and never answers, so it stays in flight for the whole run; nothing
// leaves the machine. "allocs/frame" counts heap allocations made during frames.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "bench/allocation_counter.h"
#include "game/game_registry.h"
#include "game/host/area_ad_mgr.h"
#include "game/host/game_name.h"
#include "platform/core/engine.h"
#include "platform/host/host.h"
#include "platform/net/net.h"

namespace {

using namespace duskfall;

class Spinner final : public Component {
public:
    void update() override {
        angle += static_cast<float>(time().deltaTime()) * 90.0f;
        transform().setLocalEulerAngles({0, angle, 0});
    }
    float angle = 0;
};

/// A port on 127.0.0.1 that takes connections into its backlog and never serves them.
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(addr.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

/// 1000 updating objects, the ad gate, and the network kept on this machine.
struct Scene {
    std::unique_ptr<Engine> engine;
    AreaAdMgr* gate = nullptr;

    explicit Scene(const std::string& lookupHost) {
        EngineOptions o;
        o.registry = gameRegistry();
        engine = std::make_unique<Engine>(std::move(o));
        NetSettings net;
        net.lookupHost = lookupHost;
        net.loopbackOnly = true;
        net.limits.connectSeconds = 3600;
        net.limits.totalSeconds = 3600;
        Net::install(*engine, net);
        for (int i = 0; i < 1000; ++i) engine->createObject("spinner")->addComponent<Spinner>();
        gate = &AreaAdMgr::Ins(*engine);
        engine->step();
    }
};

void measureFrames(benchmark::State& state, Engine& engine) {
    const long long before = bench::allocationCount();
    for (auto _ : state) engine.step();
    state.counters["allocs/frame"] = bench::perIteration(bench::allocationCount() - before, state);
}

void BM_FrameWithoutLookup(benchmark::State& state) {
    Scene scene("");
    for (int i = 0; i < 10; ++i) scene.engine->step();
    measureFrames(state, *scene.engine);
    state.counters["in flight"] = static_cast<double>(Net::of(*scene.engine).inFlight());
}
BENCHMARK(BM_FrameWithoutLookup)->Unit(benchmark::kMicrosecond);

void BM_FrameWithLookupInFlight(benchmark::State& state) {
    SilentPort port;
    Scene scene(port.host());
    scene.gate->RequestAdress();
    // Let the worker connect and send its greeting before measuring.
    for (int i = 0; i < 10; ++i) {
        scene.engine->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    measureFrames(state, *scene.engine);
    const bool waiting = scene.engine->isRoutineRunning(*scene.gate, "GetAddress");
    state.counters["in flight"] = static_cast<double>(Net::of(*scene.engine).inFlight());
    if (!waiting) state.SkipWithError("the lookup ended during the run");
}
BENCHMARK(BM_FrameWithLookupInFlight)->Unit(benchmark::kMicrosecond);

void BM_FrameDeliveringAHostAnswer(benchmark::State& state) {
    Scene scene("");
    GameObject* title = scene.engine->createObject("Title");
    title->addComponent<GameName>();
    Host& host = Host::of(*scene.engine);
    scene.engine->step();
    const long long before = bench::allocationCount();
    for (auto _ : state) {
        host.post({"Title", "setEmail", "僵尸猎人", {}});
        scene.engine->step();
    }
    state.counters["allocs/frame"] = bench::perIteration(bench::allocationCount() - before, state);
}
BENCHMARK(BM_FrameDeliveringAHostAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
