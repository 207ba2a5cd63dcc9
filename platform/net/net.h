#pragma once
// Net: asynchronous HTTPS GET requests for the game (the ad gate's public-IP lookup).
//
// A request runs on the module's own worker thread and never makes a frame wait: the
// caller gets a handle at once and a routine waits for it on the main thread,
//
//   auto request = Net::of(engine()).get(url);
//   co_await request->finished();        // resumes in the routine phase of a frame
//   if (request->reply().ok()) parse(request->reply().body);
//
// so the completion resumes the routine on the main thread. Every request checks the
// server's certificate and host name (against the system's trust store, or only the
// `trustFile` of the settings), speaks HTTPS only, follows no redirect, and is bounded
// by a connect time, a total time and a reply size (`HttpLimits`); any of these
// failing is the reply's error, never an exception. Dropping the handle, or the
// engine, cancels the request.
//
// Headless runs and tests set `loopbackOnly`: the request may then connect only to an
// address of this machine (127.0.0.0/8, ::1), through no proxy, so they never reach
// outside it.
//
// Settings that name servers have no built-in value: the lookup host comes from the
// command line (`settings().lookupHost`), else $DUSKFALL_LOOKUP_HOST, else the store's
// string "duskfall.lookupHost".

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine_module.h"
#include "platform/core/routine.h"

namespace duskfall {

class Engine;

struct HttpLimits {
    double connectSeconds = 5;              ///< to open the connection [Limit: > 0]
    double totalSeconds = 10;               ///< for the whole request [Limit: > 0]
    std::size_t maxReplyBytes = 16 * 1024;  ///< a longer body fails the request [Limit: > 0]
};

struct NetSettings {
    /// host[:port] of the public-IP lookup service; empty: see lookupHost().
    std::string lookupHost;
    /// Read $DUSKFALL_LOOKUP_HOST when lookupHost is empty.
    bool useEnvironment = true;
    /// A PEM file of the only certificates trusted; empty: the system's trust store.
    std::string trustFile;
    /// Connect only to this machine's addresses.
    bool loopbackOnly = false;
    HttpLimits limits;
};

struct HttpReply {
    long status = 0;  ///< HTTP status; 0 when no reply came
    std::string body;
    std::string error;  ///< why the request failed; empty when it succeeded
    bool ok() const { return error.empty(); }
};

/// One GET in flight or done. Read it on the main thread.
class HttpRequest {
public:
    struct State;
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool done() const;
    /// The outcome; only meaningful once done().
    const HttpReply& reply() const;
    /// Awaitable in a routine: over once the request is done.
    RoutineWait finished() const;
    /// Stops the request; it ends with the error "cancelled".
    void cancel();

private:
    std::shared_ptr<State> state_;
};

class Net final : public EngineModule {
public:
    explicit Net(Engine& engine, NetSettings settings = {});
    ~Net() override;

    /// The engine's module, installed with default settings on first use.
    static Net& of(Engine& engine);
    /// The engine's module, now with `settings`.
    static Net& install(Engine& engine, NetSettings settings);

    NetSettings& settings() { return settings_; }
    const NetSettings& settings() const { return settings_; }

    /// The lookup host setting (see above), and where it came from in `source`
    /// ("command line", "environment", "store"); empty when none is set.
    std::string lookupHost(std::string* source = nullptr) const;

    /// Starts a GET of an https:// URL with the settings' limits. Returns at once.
    std::shared_ptr<HttpRequest> get(std::string url);
    std::shared_ptr<HttpRequest> get(std::string url, const HttpLimits& limits);
    /// Requests started and not yet done.
    std::size_t inFlight() const;

private:
    struct Worker;
    Engine& engine_;
    NetSettings settings_;
    std::unique_ptr<Worker> worker_;  // started by the first request
};

/// "https://" + host + path, when `host` is a plain host name, IPv4 address or
/// [IPv6] address with an optional port, and `path` starts with '/'; else nullopt
/// and why in `error`. A setting can thus never change the path or the scheme.
std::optional<std::string> httpsUrl(std::string_view host, std::string_view path, std::string* error = nullptr);

}  // namespace duskfall
