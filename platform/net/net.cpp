/*
 * Runs HTTPS GETs on one worker thread that drives a curl multi handle. get() fills a shared
 * State, queues it under a mutex and wakes the worker, which gives it an easy handle, moves it to
 * its active list and lets curl's callbacks collect the body. Each request leaves through end(),
 * which frees the handle, stores the reply and then raises `done`. That flag hands the reply to
 * the main thread, while `cancelled` travels the other way. The State is shared, so it outlives
 * whichever side lets go first.
 */
#include "platform/net/net.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "platform/core/engine.h"

namespace duskfall {

namespace {

constexpr char kLookupHostVariable[] = "DUSKFALL_LOOKUP_HOST";
constexpr char kLookupHostKey[] = "duskfall.lookupHost";
// How often the worker looks at cancelled requests while some are in flight.
constexpr int kPollMillis = 50;

// Called from the Worker constructor before its thread starts, so curl's global state is ready for
// that thread.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Never returns 0, because curl takes a zero timeout as its default or as no limit. For example
// 0.0004 s rounds to 0 and becomes 1 ms.
long millis(double seconds) { return std::max(1L, std::lround(seconds * 1000.0)); }

bool isLoopback(const sockaddr* a) {
    if (a->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(a);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (a->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a);
        const unsigned char* b = in6->sin6_addr.s6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && b[12] == 127;
    }
    return false;
}

std::string addressText(const sockaddr* a) {
    char buf[INET6_ADDRSTRLEN] = "?";
    if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, buf, sizeof buf);
    else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, buf, sizeof buf);
    return buf;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Requests

struct HttpRequest::State {
    // Set before the worker sees the request.
    std::string url;
    HttpLimits limits;
    std::string trustFile;
    bool loopbackOnly = false;

    std::atomic<bool> done{false};
    // Relaxed access is enough: the flag publishes no other data.
    std::atomic<bool> cancelled{false};
    HttpReply reply;  // written by the worker before `done`, read by the main thread after

    // The worker's own.
    CURL* easy = nullptr;
    std::string body;
    // Curl keeps a pointer to this buffer, so the State must live until its easy handle is cleaned
    // up.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    std::string refusedAddress;
};

// Only sets a flag and doesn't wait; the worker's own shared_ptr keeps the State alive until the
// request has ended.
HttpRequest::~HttpRequest() { cancel(); }
bool HttpRequest::done() const { return state_->done.load(std::memory_order_acquire); }
const HttpReply& HttpRequest::reply() const { return state_->reply; }
void HttpRequest::cancel() { state_->cancelled.store(true, std::memory_order_relaxed); }

RoutineWait HttpRequest::finished() const {
    // The state, not the handle: the routine may outlive a dropped handle.
    return waitUntil([s = state_] { return s->done.load(std::memory_order_acquire); });
}

namespace {

using State = HttpRequest::State;

// The reply must be complete before the release store. A reader that sees `done` through the
// acquire load then sees the whole reply as well.
void finish(State& s, HttpReply reply) {
    s.reply = std::move(reply);
    s.done.store(true, std::memory_order_release);
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& s = *static_cast<State*>(user);
    const std::size_t n = size * count;
    // Counts what really arrives, chunk by chunk. With a limit of 16384 and 16000 bytes held, a
    // chunk of 384 still fits and one of 385 fails.
    if (s.body.size() + n > s.limits.maxReplyBytes) {
        s.tooLarge = true;
        return 0;  // fails the transfer
    }
    s.body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes curl abort the transfer, which outcome() then reports as "cancelled".
    return static_cast<State*>(user)->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto& s = *static_cast<State*>(user);
    // Tests the resolved address, not the host name, so a name that resolves to another machine is
    // refused before a socket is opened.
    if (s.loopbackOnly && !isLoopback(&address->addr)) {
        s.refusedAddress = addressText(&address->addr);
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

CURL* makeEasy(State& s) {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect therefore comes back as the reply itself, for example with status 302.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.trustFile.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, s.trustFile.c_str());
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);  // that file alone
    }
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(s.limits.connectSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(s.limits.totalSeconds));
    // Lets curl give up early when the server announces a larger size; onBody enforces the same
    // limit on the bytes received.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.limits.maxReplyBytes));
    // Keeps curl from using signals for timeouts, which would be unsafe in a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "duskfall");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
    // Curl calls onProgress only when progress reporting is switched on.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &s);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &s);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.errorBuffer);
    if (s.loopbackOnly) curl_easy_setopt(e, CURLOPT_PROXY, "");  // no proxy: straight to this machine
    // collectDone() uses this pointer to get from a finished easy handle back to its State.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &s);
    return e;
}

HttpReply outcome(State& s, CURLcode code) {
    HttpReply r;
    r.body = std::move(s.body);
    curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code == CURLE_OK) {
        // Only 400 and above count as errors here, and the body is kept either way.
        if (r.status >= 400) r.error = "HTTP " + std::to_string(r.status);
        return r;
    }
    // The specific causes come first, because a cancel, a refused address or an oversized body
    // would otherwise show only curl's general text. The status can be nonzero even here, as when
    // a 200 reply grows too large.
    if (s.cancelled.load()) r.error = "cancelled";
    else if (!s.refusedAddress.empty())
        r.error = "refused to connect to " + s.refusedAddress + ": this run may reach only this machine";
    else if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        r.error = "the reply is larger than " + std::to_string(s.limits.maxReplyBytes) + " bytes";
    else if (s.errorBuffer[0]) r.error = s.errorBuffer;
    else r.error = curl_easy_strerror(code);
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------
// The worker: one thread and one curl multi handle for all of an engine's requests.

struct Net::Worker {
    // Used by the worker thread alone while it runs, except for curl_multi_wakeup, which other
    // threads may call.
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::shared_ptr<State>> incoming;  // guarded by mutex
    bool stopping = false;                         // guarded by mutex
    std::atomic<std::size_t> inFlight{0};
    std::vector<std::shared_ptr<State>> active;  // the worker's own

    Worker() {
        initCurlOnce();
        multi = curl_multi_init();
        // Started last, in the constructor's body, since run() uses the multi handle and the other
        // members at once.
        thread = std::thread([this] { run(); });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Ends a poll that could otherwise hold up the join for as long as a second. The multi
        // handle is freed only after the join, as the thread uses it until then.
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void submit(std::shared_ptr<State> s) {
        // Counted before the worker can see the request, so end() can't subtract it first.
        inFlight.fetch_add(1);
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(s));
        }
        // A wakeup sent while the worker isn't polling makes its next poll return at once, so a
        // new request doesn't sit out the idle second.
        curl_multi_wakeup(multi);
    }

    void run() {
        for (;;) {
            if (!takeIncoming()) break;
            dropCancelled();
            int running = 0;
            curl_multi_perform(multi, &running);
            collectDone();
            // cancel() sends no wakeup, so the short timeout bounds how long a silent transfer
            // goes on after it.
            curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : kPollMillis, nullptr);
        }
        // Requests still open at shutdown must end too, so that `done` becomes true for routines
        // waiting on them.
        for (auto& s : active)
            end(*s, [] {
                HttpReply r;
                r.error = "cancelled";
                return r;
            }());
        active.clear();
    }

    // False once the module is stopping.
    bool takeIncoming() {
        std::vector<std::shared_ptr<State>> taken;
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                // These have no easy handle yet; run() ends them together with the active ones.
                for (auto& s : incoming) active.push_back(std::move(s));
                incoming.clear();
                return false;
            }
            // Swapping keeps the lock short: handles are set up after it is released, so submit()
            // doesn't wait for that.
            taken.swap(incoming);
        }
        for (auto& s : taken) {
            s->easy = makeEasy(*s);
            if (!s->easy || curl_multi_add_handle(multi, s->easy) != CURLM_OK) {
                HttpReply r;
                r.error = "the request could not be set up";
                // Never reached `active`, so it is ended here, which also frees an easy handle
                // that was made but not added.
                end(*s, std::move(r));
                continue;
            }
            active.push_back(std::move(s));
        }
        return true;
    }

    void dropCancelled() {
        std::erase_if(active, [&](const std::shared_ptr<State>& s) {
            if (!s->cancelled.load(std::memory_order_relaxed)) return false;
            HttpReply r;
            r.error = "cancelled";
            // The handle has to go before the shared_ptr is erased, because curl's callbacks hold
            // a raw pointer to the State.
            end(*s, std::move(r));
            return true;
        });
    }

    void collectDone() {
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            State* raw = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
            auto it = std::find_if(active.begin(), active.end(), [&](const auto& s) { return s.get() == raw; });
            if (it == active.end()) continue;
            // This copy keeps the State alive after the erase, when the list may have held its
            // last owner.
            std::shared_ptr<State> s = *it;
            active.erase(it);
            // outcome() runs before end() is entered. It needs the easy handle, and removing that
            // handle invalidates `m`.
            end(*s, outcome(*s, m->data.result));
        }
    }

    void end(State& s, HttpReply reply) {
        if (s.easy) {
            curl_multi_remove_handle(multi, s.easy);
            curl_easy_cleanup(s.easy);
            s.easy = nullptr;
        }
        finish(s, std::move(reply));
        // Subtracted last, so a count of zero means every submitted request already has its reply.
        inFlight.fetch_sub(1);
    }
};

// ---------------------------------------------------------------------------------
// Module

Net::Net(Engine& engine, NetSettings settings) : engine_(engine), settings_(std::move(settings)) {}
// Defined here, where Worker is a complete type; destroying it stops and joins the thread.
Net::~Net() = default;

Net& Net::of(Engine& engine) {
    if (Net* n = engine.findModule<Net>()) return *n;
    auto made = std::make_unique<Net>(engine);
    Net& ref = *made;
    engine.addModule(std::move(made));
    return ref;
}

Net& Net::install(Engine& engine, NetSettings settings) {
    Net& n = of(engine);
    // Requests already started keep the settings they copied in get().
    n.settings_ = std::move(settings);
    return n;
}

std::string Net::lookupHost(std::string* source) const {
    auto from = [&](const char* where, std::string host) {
        if (source) *source = host.empty() ? "" : where;
        return host;
    };
    if (!settings_.lookupHost.empty()) return from("command line", settings_.lookupHost);
    // A variable that is set but empty counts as unset, and the store is asked next.
    if (settings_.useEnvironment)
        if (const char* env = std::getenv(kLookupHostVariable); env && *env) return from("environment", env);
    return from("store", engine_.prefs().getString(kLookupHostKey));
}

std::shared_ptr<HttpRequest> Net::get(std::string url) { return get(std::move(url), settings_.limits); }

std::shared_ptr<HttpRequest> Net::get(std::string url, const HttpLimits& limits) {
    auto s = std::make_shared<State>();
    s->url = std::move(url);
    s->limits = limits;
    s->trustFile = settings_.trustFile;
    s->loopbackOnly = settings_.loopbackOnly;
    if (!worker_) worker_ = std::make_unique<Worker>();
    // Every field above must be set by now, since the worker may read the State as soon as it is
    // queued.
    worker_->submit(s);
    return std::make_shared<HttpRequest>(std::move(s));
}

std::size_t Net::inFlight() const { return worker_ ? worker_->inFlight.load() : 0; }

std::optional<std::string> httpsUrl(std::string_view host, std::string_view path, std::string* error) {
    // Each name label has 1 to 63 characters (1 + 61 + 1) and no hyphen at either end. Characters
    // such as '/', '@', '?' and '#' don't match, so the host can't spill into other parts of the
    // URL.
    static const std::regex form(
        R"((\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*)(?::(\d{1,5}))?)");
    auto failed = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Comes before the regex to bound the work of matching.
    if (host.size() > 260) return failed("the host name is too long");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(host.begin(), host.end(), m, form))
        return failed("\"" + std::string(host) + "\" is not a host name or address with an optional port");
    if (m[2].matched) {
        // At most five digits matched, so stoi can't overflow; 0 and 65536 to 99999 are left for
        // the range check.
        const int port = std::stoi(m[2].str());
        if (port < 1 || port > 65535) return failed("port " + m[2].str() + " is out of range");
    }
    if (path.empty() || path.front() != '/') return failed("the path must start with '/'");
    return "https://" + std::string(host) + std::string(path);
}

}  // namespace duskfall
