#pragma once
// The engine's routine scheduler (internal to the engine; components use the helpers
// on Component). Routines resume in the order they were started.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"

namespace duskfall {

class Component;
class Log;
class Time;
class RoutineScheduler;

struct RoutineTask {
    RoutineId id = 0;
    Component* owner = nullptr;
    std::string name;
    RoutineScheduler* scheduler = nullptr;
    Routine root;
    Routine::Handle leaf;  // the innermost running coroutine
    RoutineWait wait;
    std::size_t slot = 0;  // index of the task (and of its wake-up entry) in the scheduler
    bool finished = false;
    bool cancelled = false;
    bool running = false;
    std::exception_ptr error;
};

class RoutineScheduler {
public:
    RoutineScheduler(Time& time, Log& log) : time_(time), log_(log) {}
    ~RoutineScheduler();

    RoutineId start(Component& owner, std::string name, Routine routine);
    void stop(const Component& owner, std::string_view name);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    bool isRunning(const Component& owner, std::string_view name) const;
    bool isRunning(RoutineId id) const;
    std::size_t count() const;

    /// Resumes every routine whose wait is over (the routine phase of a frame).
    void resumeDue();

    // Called from the awaitables.
    void beginWait(RoutineTask& task, RoutineWait wait);

private:
    /// What the routine phase reads of each task to find the due ones, kept apart from
    /// the tasks in one array (same order): with thousands of routines, most of them
    /// waiting, the phase and the searches by owner read this and not every task.
    struct Wake {
        double untilTime = 0;
        std::uint64_t firstDueFrame = 0;  // the first frame after the one the wait began in
        const Component* owner = nullptr;
        RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
        bool live = true;  // neither finished nor cancelled
    };

    bool waitOver(const Wake& w) const;
    RoutineTask* findTask(RoutineId id) const;
    void resume(RoutineTask& t);
    void cancel(RoutineTask& t);
    void sweep();

    Time& time_;
    Log& log_;
    RoutineId lastId_ = 0;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<Wake> wakes_;  // one per task, same index
    std::size_t ended_ = 0;    // tasks ended since the last sweep
};

}  // namespace duskfall
