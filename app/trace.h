#pragma once
// The run trace of `duskfall sim`: one event per line with the frame and simulated
// time it happened at. Written as text or JSON lines to stdout and, with --trace, as
// JSON lines to a file. The engine's scene loads, store writes, log lines (also
// those written while the game has switched its log off: "muted", after a
// "log-switch" event), objects switched on and off, UI text changes, button clicks,
// display settings (frame rate, vertical sync, screen sleep, quality level), the
// loadout a level starts with ("loadout": each carried weapon with its ammunition and
// damage), and the host's calls ("host-call") and answers ("host-answer": delivered
// or why dropped) are hooked in by `attach`.
//
// Events stream out as they happen: a trace keeps none of them in memory unless asked
// to (`keepEvents`, for tests that look through a run's events afterwards); an observer
// sees each one as it is written (a replay compares them with the recorded file).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace duskfall {

class Engine;
class Host;

class Trace {
public:
    struct Options {
        bool printText = true;    ///< human-readable lines on stdout
        bool printJson = false;   ///< JSON lines on stdout instead
        std::string file;         ///< JSON lines to this file when not empty
        bool keepEvents = false;  ///< every event kept in memory (events()); else none is
    };

    explicit Trace(Options options);
    ~Trace();

    /// Throws std::runtime_error when the trace file cannot be opened.
    void open();
    /// Subscribes to the engine's scene loads, store writes and log lines.
    void attach(Engine& engine);
    /// Records one event: `fields` is an object whose members follow frame, time, event.
    void event(const std::string& kind, Value fields = Value::object());
    /// The events so far when the trace keeps them (Options::keepEvents), else empty.
    const std::vector<Value>& events() const { return events_; }
    /// Events recorded so far, kept or not.
    std::uint64_t eventCount() const { return eventCount_; }
    /// Called with each event once it is written out.
    void setObserver(std::function<void(const Value&)> observer) { observer_ = std::move(observer); }

private:
    void attachHost(Host& host);
    /// A "loadout" event: the weapons the player carries, with their ammunition and
    /// damage, when a level scene has loaded.
    void loadout();
    /// Whether an event goes anywhere: printed, written, kept or observed.
    bool recording() const;
    /// Records an event whose fields `build()` makes, building them only when the event
    /// goes somewhere (a quiet run without a file counts its events and builds none).
    template <class Build>
    void record(const std::string& kind, Build&& build);
    std::string textLine(const Value& e) const;
    Options options_;
    Engine* engine_ = nullptr;
    std::FILE* file_ = nullptr;
    std::vector<Value> events_;
    std::uint64_t eventCount_ = 0;
    std::function<void(const Value&)> observer_;
};

}  // namespace duskfall
