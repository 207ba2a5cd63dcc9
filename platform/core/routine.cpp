#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/time.h"

namespace duskfall {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineTask* task = p.task;
    if (p.parent && task && !task->error) {
        task->leaf = p.parent;
        return p.parent;  // the awaiting routine goes on at once
    }
    if (task) {
        task->finished = true;
        task->leaf = {};
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    if (task) task->error = std::current_exception();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) {
    promise_type& cp = child.handle().promise();
    cp.parent = parent;
    cp.task = parent.promise().task;
    if (cp.task) cp.task->leaf = child.handle();
    return child.handle();
}

void RoutineWait::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (task && task->scheduler) task->scheduler->beginWait(*task, std::move(*this));
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks_) t->root = Routine();
}

void RoutineScheduler::beginWait(RoutineTask& task, RoutineWait w) {
    // Never in the frame the wait began in; begun between frames, the next frame is
    // already a later one.
    task.firstDueFrame = time_.nextFrameNumber();
    switch (w.kind) {
        case RoutineWait::Kind::ScaledSeconds: task.waitUntilTime = time_.time() + w.seconds; break;
        case RoutineWait::Kind::RealSeconds: task.waitUntilTime = time_.unscaledTime() + w.seconds; break;
        default: break;
    }
    task.wait = std::move(w);
}

RoutineId RoutineScheduler::start(Component& owner, std::string name, Routine routine) {
    if (!routine.valid()) return 0;
    auto task = std::make_unique<RoutineTask>();
    task->id = ++lastId_;
    task->owner = &owner;
    task->name = std::move(name);
    task->scheduler = this;
    task->root = std::move(routine);
    task->root.handle().promise().task = task.get();
    task->leaf = task->root.handle();
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    resume(t);  // the first step runs inside the call
    return t.id;
}

bool RoutineScheduler::due(const RoutineTask& t) const {
    if (time_.frameCount() < t.firstDueFrame) return false;
    switch (t.wait.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::ScaledSeconds: return time_.time() + kTimeEpsilon >= t.waitUntilTime;
        case RoutineWait::Kind::RealSeconds: return time_.unscaledTime() + kTimeEpsilon >= t.waitUntilTime;
        case RoutineWait::Kind::Condition: return !t.wait.condition || t.wait.condition();
    }
    return true;
}

void RoutineScheduler::resume(RoutineTask& t) {
    t.running = true;
    t.leaf.resume();
    t.running = false;
    if (t.error) {
        try {
            std::rethrow_exception(t.error);
        } catch (const std::exception& e) {
            log_.error("routine " + t.name + " stopped by an exception: " + e.what());
        } catch (...) {
            log_.error("routine " + t.name + " stopped by an exception");
        }
        t.error = nullptr;
        t.finished = true;
    }
    // A routine that stopped itself (or its object) while running is torn down now
    // that its frame is no longer executing.
    if (t.finished || t.cancelled) cancel(t);
}

void RoutineScheduler::cancel(RoutineTask& t) {
    if (t.running) {
        t.cancelled = true;  // destroyed when the running step returns
        return;
    }
    t.cancelled = true;
    t.leaf = {};
    t.root = Routine();
}

void RoutineScheduler::resumeDue() {
    const std::size_t n = tasks_.size();  // routines started now first resume next frame
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.cancelled || !t.leaf) continue;
        if (due(t)) resume(t);
    }
    sweep();
}

void RoutineScheduler::sweep() {
    std::erase_if(tasks_,
                  [](const std::unique_ptr<RoutineTask>& t) { return (t->finished || t->cancelled) && !t->running; });
}

void RoutineScheduler::stop(const Component& owner, std::string_view name) {
    for (auto& t : tasks_)
        if (t->owner == &owner && t->name == name && !t->cancelled) cancel(*t);
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& t : tasks_)
        if (t->id == id && !t->cancelled) cancel(*t);
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (auto& t : tasks_)
        if (t->owner == &owner && !t->cancelled) cancel(*t);
}

bool RoutineScheduler::isRunning(const Component& owner, std::string_view name) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return t->owner == &owner && t->name == name && !t->finished && !t->cancelled;
    });
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [&](const auto& t) { return t->id == id && !t->finished && !t->cancelled; });
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished && !t->cancelled; }));
}

}  // namespace duskfall
