#pragma once
// Routines: C++20 coroutines that a component runs over several frames.
//
//   Routine Patrol() {
//       for (;;) {
//           walkTo(next());
//           co_await wait(2.0);      // scaled seconds: slows in bullet time, holds at scale 0
//           co_await nextFrame();
//           co_await RotateTowards(); // runs the sub-routine, resumes when it ends
//       }
//   }
//   startRoutine("Patrol", Patrol());
//
// Order and timing:
//  - the first step runs at once, inside `startRoutine`;
//  - a routine whose wait is over resumes in the routine phase of the frame (after
//    `update`), never in the frame it started waiting in;
//  - `wait(s)` is over once scaled time has advanced by `s` (so never while the time
//    scale is 0); `waitRealtime(s)` uses unscaled time; `nextFrame()` is over next frame;
//  - awaiting a `Routine` runs it at once as part of the same routine; stopping the
//    outer routine stops the inner one too;
//  - routines stop when their component's object is deactivated or destroyed, or on
//    `stopRoutine` / `stopAllRoutines`; an exception inside one is logged and ends it.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace duskfall {

struct RoutineTask;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        Handle parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    struct ChildAwaiter;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }
    ChildAwaiter operator co_await() &&;

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const { return !child.valid(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Condition };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;

    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

/// Waits `seconds` of scaled time.
inline RoutineWait wait(double seconds) { return {RoutineWait::Kind::ScaledSeconds, seconds, {}}; }
/// Waits `seconds` of unscaled (real) time.
inline RoutineWait waitRealtime(double seconds) { return {RoutineWait::Kind::RealSeconds, seconds, {}}; }
/// Waits until the next frame.
inline RoutineWait nextFrame() { return {RoutineWait::Kind::NextFrame, 0, {}}; }
/// Waits until `condition` holds, checked once a frame in the routine phase.
inline RoutineWait waitUntil(std::function<bool()> condition) {
    return {RoutineWait::Kind::Condition, 0, std::move(condition)};
}

/// Identifies one started routine; 0 means none.
using RoutineId = unsigned long long;

}  // namespace duskfall
