/*
 * Passes calls from the game to a backend and brings answers back to named objects. A call runs
 * straight through on the caller's stack: observers first, then the backend. Answers go through a
 * queue, since another thread may post them: post appends under the mutex, and frameBegin swaps
 * the queue out and delivers with the lock released, so a receiver can post again without
 * deadlock. Delivery checks the text, then the object, then its receivers, and reports the outcome
 * to the observers.
 */
#include "platform/host/host.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace duskfall {

const char* answerFateName(AnswerFate fate) {
    switch (fate) {
        case AnswerFate::Delivered: return "delivered";
        case AnswerFate::NoObject: return "no-object";
        case AnswerFate::NoReceiver: return "no-receiver";
        case AnswerFate::Garbled: return "garbled";
    }
    return "?";
}

Host::Host(Engine& engine) : engine_(engine) {}
Host::~Host() = default;

Host& Host::of(Engine& engine) {
    if (Host* h = engine.findModule<Host>()) return *h;
    auto made = std::make_unique<Host>(engine);
    // Taken before the move, which leaves made null; the object itself keeps its address.
    Host& ref = *made;
    engine.addModule(std::move(made));
    return ref;
}

Host& Host::install(Engine& engine, std::unique_ptr<HostBackend> backend) {
    Host& h = of(engine);
    // Only the backend is replaced: observers and answers already queued stay.
    h.setBackend(std::move(backend));
    return h;
}

void Host::call(std::string method, std::vector<std::string> args) {
    // The stamp comes from the same clock that poll is given, so a backend can add a delay to it
    // and compare the two directly.
    const HostCall c{std::move(method), std::move(args), engine_.time().unscaledTime()};
    for (const auto& o : callObservers_) o(c);
    if (!backend_) return;  // off the phone nobody listens
    try {
        backend_->call(c, *this);
    } catch (...) {
        // The bridge swallows every failure of the host side.
    }
}

void Host::post(HostAnswer answer) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(answer));
    // Set under the lock, so the reset in frameBegin cannot wipe it out: a post lands before the
    // swap and is delivered, or after it and leaves the flag true.
    pending_.store(true, std::memory_order_release);
}

void Host::frameBegin() {
    // Polling comes before the pending check, so what the backend posts here is delivered in this
    // same frame.
    if (backend_) {
        try {
            backend_->poll(engine_.time().unscaledTime(), *this);
        } catch (...) {}
    }
    if (!pending_.load(std::memory_order_acquire)) return;
    {
        std::lock_guard lock(mutex_);
        delivering_.swap(queue_);
        pending_.store(false, std::memory_order_relaxed);
    }
    // Answers posted by receivers below wait for the next frame.
    for (const HostAnswer& a : delivering_) deliver(a);
    delivering_.clear();
}

void Host::deliver(const HostAnswer& a) {
    if (a.object.empty() || a.method.empty()) return tell(a, AnswerFate::Garbled, "the object or method name is empty");
    if (!isUtf8(a.object) || !isUtf8(a.method) || !isUtf8(a.value))
        return tell(a, AnswerFate::Garbled, "the message is not UTF-8 text");
    GameObject* target = engine_.find(a.object);
    if (!target) return tell(a, AnswerFate::NoObject, "no active object is named " + a.object);
    // Receivers may add or destroy components: call through handles taken first.
    receivers_.clear();
    for (const auto& c : target->components())
        if (!c->isDestroying() && c->classInfo().method(a.method)) receivers_.emplace_back(c.get());
    if (receivers_.empty())
        return tell(a, AnswerFate::NoReceiver, "no component of " + a.object + " has a method " + a.method);
    // Tested again because an earlier receiver may have destroyed a later one. The first handle is
    // still good, as nothing ran since it was collected, so at least one call is made.
    for (auto& r : receivers_)
        if (r && !r->isDestroying()) engine_.callMethod(*r, a.method, a.value);
    receivers_.clear();
    tell(a, AnswerFate::Delivered, {});
}

void Host::tell(const HostAnswer& a, AnswerFate fate, const std::string& why) {
    for (const auto& o : answerObservers_) o(a, fate, why);
}

// ---------------------------------------------------------------------------------
// Text checks

namespace {
// Length of the well-formed UTF-8 sequence at `i`, or 0 (RFC 3629: no overlongs, no
// surrogates, nothing above U+10FFFF).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    // Bounds of the second byte, narrowed for four lead bytes: E0 80 80 would be an overlong
    // U+0000, ED A0 80 the surrogate U+D800, and F4 90 80 80 would be U+110000.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Also keeps the reads below inside the text.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}
}  // namespace

bool isUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string printableText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Length(s, i);
        const auto c = static_cast<unsigned char>(s[i]);
        const bool control = n == 1 && (c < 0x20 || c == 0x7F) && c != '\n' && c != '\t';
        if (n == 0 || control) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            // Steps over one byte only, so the next is judged afresh: C3 28 comes out as \xC3
            // followed by a plain parenthesis.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace duskfall
