#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/time.h"

namespace duskfall {

// Runs when a coroutine body has ended. A child passes control straight to its parent, but after
// an exception the parent is not resumed: the whole task ends, so an outer routine cannot catch
// what an inner one threw.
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
    // Nothing is left to run, so control returns to resume, which then frees the frames.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    if (task) task->error = std::current_exception();
}

// The child shares the parent's task, so a wait inside it suspends the whole chain and the next
// resume enters the child directly.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) {
    promise_type& cp = child.handle().promise();
    cp.parent = parent;
    cp.task = parent.promise().task;
    if (cp.task) cp.task->leaf = child.handle();
    return child.handle();
}

void RoutineWait::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    // The wait is moved into the task because the condition must be at hand there for resumeDue to
    // ask each frame.
    if (task && task->scheduler) task->scheduler->beginWait(*task, std::move(*this));
}

RoutineScheduler::~RoutineScheduler() {
    // Destroying a frame runs the destructors of the routine's locals, so this happens while the
    // task and wake arrays still exist.
    for (auto& t : tasks_) t->root = Routine();
}

void RoutineScheduler::beginWait(RoutineTask& task, RoutineWait w) {
    Wake& wake = wakes_[task.slot];
    // Never in the frame the wait began in; begun between frames, the next frame is
    // already a later one.
    wake.firstDueFrame = time_.nextFrameNumber();
    switch (w.kind) {
        // A wait of 2 seconds begun at time 5 is due at 7.
        case RoutineWait::Kind::ScaledSeconds: wake.untilTime = time_.time() + w.seconds; break;
        case RoutineWait::Kind::RealSeconds: wake.untilTime = time_.unscaledTime() + w.seconds; break;
        default: break;
    }
    wake.kind = w.kind;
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
    task->slot = tasks_.size();
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    Wake& wake = wakes_.emplace_back();
    wake.owner = &owner;
    wake.firstDueFrame = 0;
    ++owner.liveRoutines_;
    resume(t);  // the first step runs inside the call
    return t.id;
}

bool RoutineScheduler::waitOver(const Wake& w) const {
    if (time_.frameCount() < w.firstDueFrame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::ScaledSeconds: return time_.time() + kTimeEpsilon >= w.untilTime;
        case RoutineWait::Kind::RealSeconds: return time_.unscaledTime() + kTimeEpsilon >= w.untilTime;
        case RoutineWait::Kind::Condition: return true;  // the condition itself is asked by the caller
    }
    return true;
}

// Runs one step. The running flag makes a cancel from inside the step wait, as destroying a frame
// that is still executing is undefined behaviour.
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
    Wake& wake = wakes_[t.slot];
    if (wake.live) {
        wake.live = false;
        ++ended_;
        --t.owner->liveRoutines_;
    }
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
        // Entries are indexed afresh at each use because a resumed routine may start others and
        // reallocate the arrays. One stopped earlier in this pass is skipped here.
        if (!wakes_[i].live || !waitOver(wakes_[i])) continue;
        RoutineTask& t = *tasks_[i];
        if (!t.leaf) continue;
        if (wakes_[i].kind == RoutineWait::Kind::Condition && t.wait.condition && !t.wait.condition()) continue;
        resume(t);
    }
    sweep();
}

void RoutineScheduler::sweep() {
    if (ended_ == 0) return;
    // Ended tasks go; the others keep their order (resumption order is start order).
    std::size_t kept = 0;
    std::size_t stillRunning = 0;  // ended while their step runs: they go next time
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        const bool ended = !wakes_[i].live;
        if (ended && !tasks_[i]->running) continue;
        if (ended) ++stillRunning;
        if (kept != i) {
            tasks_[kept] = std::move(tasks_[i]);
            wakes_[kept] = wakes_[i];
        }
        // With four tasks and the second ended, those at 2 and 3 move to 1 and 2. Their slots must
        // follow, or beginWait and cancel would touch another task's entry.
        tasks_[kept]->slot = kept;
        ++kept;
    }
    tasks_.resize(kept);
    wakes_.resize(kept);
    ended_ = stillRunning;
}

RoutineTask* RoutineScheduler::findTask(RoutineId id) const {
    // Ids grow with every start and sweeping keeps the order: a binary search.
    auto it = std::lower_bound(tasks_.begin(), tasks_.end(), id,
                               [](const std::unique_ptr<RoutineTask>& t, RoutineId v) { return t->id < v; });
    return it != tasks_.end() && (*it)->id == id ? it->get() : nullptr;
}

void RoutineScheduler::stop(const Component& owner, std::string_view name) {
    if (owner.liveRoutines_ == 0) return;
    for (std::size_t i = 0; i < wakes_.size(); ++i)
        if (wakes_[i].live && wakes_[i].owner == &owner && tasks_[i]->name == name) cancel(*tasks_[i]);
}

void RoutineScheduler::stop(RoutineId id) {
    if (RoutineTask* t = findTask(id); t && wakes_[t->slot].live) cancel(*t);
}

void RoutineScheduler::stopAll(const Component& owner) {
    // Destroying a scene of a thousand NPCs stops each component's routines: the search
    // ends with the owner's last live routine, and an owner with none reads nothing.
    for (std::size_t i = 0; i < wakes_.size() && owner.liveRoutines_ > 0; ++i)
        if (wakes_[i].live && wakes_[i].owner == &owner) cancel(*tasks_[i]);
}

bool RoutineScheduler::isRunning(const Component& owner, std::string_view name) const {
    if (owner.liveRoutines_ == 0) return false;
    for (std::size_t i = 0; i < wakes_.size(); ++i)
        if (wakes_[i].live && wakes_[i].owner == &owner && tasks_[i]->name == name) return true;
    return false;
}

// False as soon as a routine is stopped, even while its current step is still executing, and false
// for ids already swept.
bool RoutineScheduler::isRunning(RoutineId id) const {
    const RoutineTask* t = findTask(id);
    return t && wakes_[t->slot].live;
}

std::size_t RoutineScheduler::count() const {
    // Counts live entries because ended tasks stay in the array until the next sweep.
    return static_cast<std::size_t>(std::count_if(wakes_.begin(), wakes_.end(), [](const Wake& w) { return w.live; }));
}

}  // namespace duskfall
