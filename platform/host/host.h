#pragma once
// Host: the bridge to the host activity the game runs inside on a phone (the
// publisher's app shell, which shows ads and compliance screens).
//
// Calls go out by method name with string arguments and never fail for the caller:
//
//   Host::of(engine()).call("ShowAD_JL");
//   Host::of(engine()).call("SetEmail", {gameObject().name(), "setEmail", TestValue});
//
// Answers come back as (object name, method name, one string). Whoever produces them
// (a backend, from any thread) posts them; the engine delivers them on the main
// thread between frames (the first phase of the next frame): the first active object
// of that name in any loaded scene gets the method called, with the string as its one
// argument, on every component whose class describes such a method (a method without
// arguments is called without it). So a receiver is a described method:
//
//   c.method("setEmail", &Panel::setEmail);   // void setEmail(std::string value)
//
// An answer is dropped, and observers are told why, when no active object has that
// name (it was destroyed, deactivated or never existed), when none of its components
// has the method, or when the message is garbled (an empty name, or text that is not
// UTF-8: the host's strings are always well-formed, so such bytes mean damage).
// Dropping never disturbs the frame.
//
// Backends: none (the default: nothing answers, as off the phone), `ScriptedHost`
// (headless runs and tests, scripted_host.h), `DesktopHost` (the window build,
// desktop_host.h). Observers (the run trace) see every call and every answer.
//
// Cost: a frame with no answer pending takes one atomic load here.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/object.h"

namespace duskfall {

class Component;
class Engine;

/// A call into the host activity.
struct HostCall {
    std::string method;
    std::vector<std::string> args;
    /// The engine's unscaled time of the call, seconds (set by the host).
    double at = 0;
};

/// A message from the host to a named object.
struct HostAnswer {
    std::string object;
    std::string method;
    std::string value;
    /// What the backend says of it ("late by 30 s", "copy 2 of 2"); empty for a plain one.
    std::string note;
};

/// What became of an answer.
enum class AnswerFate {
    Delivered,   ///< at least one component took it
    NoObject,    ///< no active object of that name: dropped
    NoReceiver,  ///< the object has no component with the method: dropped
    Garbled,     ///< damaged message: dropped
};
const char* answerFateName(AnswerFate fate);

/// Where backends put answers. Thread-safe.
class HostAnswers {
public:
    virtual ~HostAnswers() = default;
    virtual void post(HostAnswer answer) = 0;
};

/// One implementation of the host activity.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    /// A call from the game, on the main thread. Must not block; answers are posted
    /// (now or later, from any thread). Exceptions are swallowed by the host.
    virtual void call(const HostCall& call, HostAnswers& answers) = 0;
    /// Between frames, before answers are delivered: `now` is the engine's unscaled
    /// time in seconds. Backends that answer on a timetable post here.
    virtual void poll(double now, HostAnswers& answers) { (void)now, (void)answers; }
};

class Host final : public EngineModule, public HostAnswers {
public:
    explicit Host(Engine& engine);
    ~Host() override;

    /// The engine's host; a host without a backend (nothing answers) is installed on
    /// first use.
    static Host& of(Engine& engine);
    /// The engine's host, now answering through `backend`.
    static Host& install(Engine& engine, std::unique_ptr<HostBackend> backend);

    void setBackend(std::unique_ptr<HostBackend> backend) { backend_ = std::move(backend); }
    HostBackend* backend() const { return backend_.get(); }

    /// Calls `method` of the host activity with string arguments. Failures of every
    /// kind are swallowed: the caller never learns whether anybody listened.
    void call(std::string method, std::vector<std::string> args = {});
    /// Queues an answer for delivery between frames. Any thread.
    void post(HostAnswer answer) override;

    using CallObserver = std::function<void(const HostCall&)>;
    using AnswerObserver = std::function<void(const HostAnswer&, AnswerFate, const std::string& why)>;
    /// Told of every call, before the backend gets it.
    void addCallObserver(CallObserver observer) { callObservers_.push_back(std::move(observer)); }
    /// Told of every answer as it is delivered or dropped (after the receivers ran).
    void addAnswerObserver(AnswerObserver observer) { answerObservers_.push_back(std::move(observer)); }

    /// Delivers what is due now (frame phase 0).
    void frameBegin() override;

private:
    void deliver(const HostAnswer& answer);
    void tell(const HostAnswer& answer, AnswerFate fate, const std::string& why);

    Engine& engine_;
    std::unique_ptr<HostBackend> backend_;
    std::mutex mutex_;
    std::vector<HostAnswer> queue_;  // guarded by mutex_
    std::vector<HostAnswer> delivering_;
    std::vector<Ref<Component>> receivers_;  // of the answer being delivered
    std::atomic<bool> pending_{false};
    std::vector<CallObserver> callObservers_;
    std::vector<AnswerObserver> answerObservers_;
};

/// True when `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);
/// `text` with bytes that are not well-formed UTF-8, and control characters other
/// than line breaks and tabs, written as \xNN: safe to print or put in JSON.
std::string printableText(std::string_view text);

}  // namespace duskfall
