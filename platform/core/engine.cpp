/*
 * Runs the game frame by frame and takes its objects apart when they are destroyed. A step applies
 * pending scene changes, advances time, then runs fixed steps, starts, updates, routines, late
 * updates, invokes and destroys, in that order. The per-frame hooks walk lists of raw component
 * pointers sorted by id, so destruction goes in stages: destroy marks and queues, runDestroys
 * calls the last hooks and empties the references, and collectGarbage frees the memory once the
 * lists have dropped the pointers. Delayed destroys and invokes are timed in scaled seconds, so
 * both stand still while the time scale is 0.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "platform/core/routine_scheduler.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

namespace {
// More fixed steps than this in one frame are dropped, so a long frame cannot start
// a spiral of ever longer frames.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

// One pending call by name. An empty target means the entry is cancelled, spent or its component
// is gone; such entries stay in the list until a sweep erases them.
struct Engine::Invoke {
    Ref<Component> target;
    std::string method;
    double due = 0;
    double rate = 0;  // > 0: repeating
};

struct Engine::TimedDestroy {
    Ref<Object> target;
    double due = 0;
};

Engine::Engine(EngineOptions options)
    : registry_(options.registry ? std::move(options.registry) : std::make_shared<const ComponentRegistry>()),
      random_(options.seed),
      prefs_(std::move(options.store)),
      clock_(options.clock ? std::move(options.clock) : std::make_shared<SystemClock>()),
      frameDelta_(options.frameDeltaTime > 0 ? options.frameDeltaTime : 1.0 / 60.0),
      routines_(std::make_unique<RoutineScheduler>(time_, log_)) {
    time_.setFixedDeltaTime(options.fixedDeltaTime);
    Scene& kept = createScene("DontDestroyOnLoad");
    kept.kept = true;
    kept.loading = false;
    keptScene_ = &kept;
    Scene& first = createScene("Untitled");
    first.loading = false;
    activeScene_ = &first;
    sceneManager_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Objects go first, while the modules they talk to in onDisable/onDestroy still exist.
    while (!scenes_.empty()) unloadScene(*scenes_.back());
    // Tearing down an object stops its routines through the scheduler, so the scheduler must
    // outlive the scenes.
    routines_.reset();
    sceneManager_.reset();
    modules_.clear();
}

// ---------------------------------------------------------------------------------
// Frame

void Engine::step() { step(frameDelta_); }

void Engine::step(double realDelta) {
    // Work requested between frames (a load, a routine's wait) counts the next frame
    // as this one, so the flag must be right even if a phase throws.
    struct FrameScope {
        Time& time;
        explicit FrameScope(Time& t) : time(t) { time.inFrame_ = true; }
        ~FrameScope() { time.inFrame_ = false; }
    } scope(time_);
    for (auto& m : modules_) m->frameBegin();
    // Scene changes land before time advances, so the objects they bring in take part in this
    // whole frame.
    sceneManager_->applyPending();
    advanceTime(realDelta);
    runFixedSteps();
    runPendingStarts();
    for (auto& m : modules_) m->beforeUpdate();
    runUpdates();
    for (auto& m : modules_) m->frameUpdate(time_.deltaTime_);
    routines_->resumeDue();
    runLateUpdates();
    runDueInvokes();
    // Destruction comes after the frame's hooks and invokes, so an object destroyed during the
    // frame keeps its memory until here.
    runDestroys();
    // Counted last: while the phases run, the count is still the number of frames finished before
    // this one.
    ++time_.frameCount_;
}

void Engine::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void Engine::runSeconds(double realSeconds) {
    // Measured in unscaled time, so the run ends even at time scale 0. The epsilon absorbs
    // rounding: sixty frames of 1/60 s may add up to just under 1 s, which would otherwise cost a
    // 61st frame.
    const double end = time_.unscaledTime_ + realSeconds - kTimeEpsilon;
    while (time_.unscaledTime_ < end) step();
}

// A negative delta counts as 0, so time never runs backwards. With a real delta of 0.02 and a time
// scale of 0.5, unscaled time gains 0.02 and scaled time 0.01.
void Engine::advanceTime(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    time_.unscaledDeltaTime_ = realDelta;
    time_.unscaledTime_ += realDelta;
    time_.deltaTime_ = realDelta * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
}

template <class F>
void Engine::callEachLive(const std::vector<Component*>& list, const char* hook, HookReach reach, F&& call) {
    // The size is read once, so a component appended by a hook is not called in this walk;
    // indexing instead of iterators keeps the loop valid if the list reallocates.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (reach == HookReach::Started && !c->started_) continue;
        if (c->isActiveAndEnabled()) callHook(*c, hook, [&] { call(*c); });
    }
}

template <class F>
void Engine::walkHookList(HookList& hooks, const char* hook, F&& call) {
    // As callEachLive over every component: a component switched on during the walk
    // joins the list in its place (enlist moves `index` and `end` to match), so it is
    // reached when its turn comes, as it would be in the full list.
    hooks.walking = true;
    hooks.end = hooks.list.size();
    // Ids above this belong to components created during the walk; enlist uses it to tell them
    // from older ones that were merely switched on.
    hooks.lastIdBefore = lastId_;
    bool leaving = false;
    for (hooks.index = 0; hooks.index < hooks.end; ++hooks.index) {
        Component* c = hooks.list[hooks.index];
        if (!c->isActiveAndEnabled()) {
            // Only noted here: erasing now would shift the entries under the walk.
            leaving = true;
            continue;
        }
        // A component that has not started keeps its place in the list and gets its first call in
        // a later walk.
        if (!c->started_) continue;
        callHook(*c, hook, [&] { call(*c); });
        // The base class's empty hook sets this bit when called, so a class without the hook costs
        // one call and then leaves the list.
        leaving = leaving || (c->missingHooks_ & hooks.bit);
    }
    hooks.walking = false;
    if (!leaving) return;
    std::erase_if(hooks.list, [&](Component* c) {
        // Tested afresh, not remembered from the walk: a component switched off and on again
        // meanwhile stays.
        if (c->isActiveAndEnabled() && !(c->missingHooks_ & hooks.bit)) return false;
        // Clearing the bit lets enlist add the component again when it is next enabled; one that
        // lacks the hook is kept out by missingHooks_ instead.
        c->hookLists_ &= static_cast<unsigned char>(~hooks.bit);
        return true;
    });
}

// Puts a component on each hook list it is not yet on and not known to lack the hook for. Lists
// stay sorted by id, so the call order does not depend on when components were enabled.
void Engine::enlist(Component& c) {
    for (HookList* hooks : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) {
        if ((c.hookLists_ | c.missingHooks_) & hooks->bit) continue;
        auto& list = hooks->list;
        const auto at = std::lower_bound(list.begin(), list.end(), &c,
                                         [](const Component* a, const Component* b) { return a->id_ < b->id_; });
        const auto pos = static_cast<std::size_t>(at - list.begin());
        list.insert(at, &c);
        c.hookLists_ |= hooks->bit;
        // A new component has a higher id than those present when the walk began, so it sorts
        // behind `end` and is not reached.
        if (!hooks->walking || c.id_ > hooks->lastIdBefore) continue;  // new: waits for the next walk
        // With the walk at index 2 of 5, an insertion at 1 pushes the current component to 3, so
        // index becomes 3 and end 6; without this the current component would be called twice. An
        // insertion at 4 leaves index alone and is reached in turn.
        if (pos <= hooks->index) ++hooks->index;  // its turn is over: the walk stays on its component
        ++hooks->end;                             // it was there when the walk began
    }
}

void Engine::runFixedSteps() {
    const double fixed = time_.fixedDeltaTime_;
    time_.fixedAccumulator_ += time_.deltaTime_;
    const double frameDelta = time_.deltaTime_;
    int steps = 0;
    // The epsilon lets a step run when rounding leaves the accumulator a hair short of it. That
    // can take the accumulator slightly below 0, hence the clamp after the loop.
    while (time_.fixedAccumulator_ + kTimeEpsilon >= fixed) {
        time_.fixedAccumulator_ -= fixed;
        // Steps past the limit are still subtracted, so no backlog reaches the next frame: 0.5 s
        // at a fixed step of 0.02 makes 25 steps, of which 8 run and 17 are dropped.
        if (++steps > kMaxFixedStepsPerFrame) continue;
        time_.inFixedStep_ = true;
        // Hooks that read the delta time in a fixed step see the step's length; the frame's own
        // delta is put back after the loop.
        time_.deltaTime_ = fixed;
        walkHookList(fixedUpdaters_, "fixedUpdate", [](Component& c) { c.fixedUpdate(); });
        for (auto& m : modules_) m->fixedStep(fixed);
        time_.inFixedStep_ = false;
    }
    if (time_.fixedAccumulator_ < 0) time_.fixedAccumulator_ = 0;
    time_.deltaTime_ = frameDelta;
}

void Engine::runUpdates() {
    walkHookList(updaters_, "update", [](Component& c) { c.update(); });
}

void Engine::runLateUpdates() {
    walkHookList(lateUpdaters_, "lateUpdate", [](Component& c) { c.lateUpdate(); });
}

void Engine::setApplicationFocus(bool focused) {
    focused_ = focused;
    // Reaches enabled components that have not started yet, unlike the update walks.
    callEachLive(components_, "onApplicationFocus", HookReach::Enabled,
                 [&](Component& c) { c.onApplicationFocus(focused); });
}

// ---------------------------------------------------------------------------------
// Destruction

void Engine::destroy(GameObject* o, double delay) {
    if (!o || o->destroying_) return;
    if (delay > 0) {
        // The object is not marked yet: it lives on normally until the scaled time is reached, and
        // an immediate destroy in between still works.
        timedDestroys_.push_back({Ref<Object>(o), time_.time_ + delay});
        return;
    }
    // The whole subtree is marked at once, so its components stop counting as active for the rest
    // of the frame, though their last hooks run in runDestroys.
    markDestroying(*o);
    destroyQueue_.emplace_back(o);
}

void Engine::destroy(Component* c, double delay) {
    if (!c || c->destroying_) return;
    if (delay > 0) {
        timedDestroys_.push_back({Ref<Object>(c), time_.time_ + delay});
        return;
    }
    c->destroying_ = true;
    structureChanged();
    destroyQueue_.emplace_back(c);
}

void Engine::markDestroying(GameObject& o) {
    structureChanged();
    o.destroying_ = true;
    for (auto& c : o.components_) c->destroying_ = true;
    for (GameObject* child : o.children_) markDestroying(*child);
}

void Engine::runDestroys() {
    for (auto& t : timedDestroys_) {
        // An empty target means the object went earlier by another path, so the entry is simply
        // dropped below.
        if (!t.target || time_.time_ + kTimeEpsilon < t.due) continue;
        Object* target = t.target.get();
        if (auto* go = dynamic_cast<GameObject*>(target)) destroy(go);
        else if (auto* c = dynamic_cast<Component*>(target)) destroy(c);
        t.target.reset();
    }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.target; });
    // The batch and the queue trade places, so both keep their capacity.
    while (!destroyQueue_.empty()) {
        // The hooks called below may destroy more objects. Those go to the queue, not to the batch
        // being walked, and the outer loop repeats until none are left.
        destroyBatch_.swap(destroyQueue_);
        for (auto& ref : destroyBatch_) {
            Object* target = ref.get();
            if (!target) continue;  // went with an ancestor already
            if (auto* go = dynamic_cast<GameObject*>(target)) destroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(target)) destroyComponentNow(*c);
        }
        destroyBatch_.clear();
    }
    collectGarbage();
}

void Engine::destroyNow(GameObject& o, RootRemoval removal) {
    markDestroying(o);
    if (o.activeInHierarchy_) setHierarchyActive(o, false);  // onDisable, routines stop
    // onDestroy for every component that woke up, parents before children.
    std::vector<GameObject*> tree = std::move(treeScratch_);
    // The list grows while it is walked by index, which puts the tree in breadth-first order. The
    // scratch vector is moved out first, so a nested destroyNow from a hook cannot overwrite it.
    tree.assign(1, &o);
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (GameObject* child : tree[i]->children_) tree.push_back(child);
    for (GameObject* node : tree)
        for (std::size_t i = 0; i < node->components_.size(); ++i) {
            Component& c = *node->components_[i];
            routines_->stopAll(c);
            if (c.awoken_) callHook(c, "onDestroy", [&] { c.onDestroy(); });
        }
    tree.clear();
    treeScratch_ = std::move(tree);
    // Only a root can wait for the sweep; a child must leave its parent's list now, as the parent
    // may live on.
    if (removal == RootRemoval::Swept && !o.parent_ && o.scene_) {
        // Left in the list, marked by the missing scene, until the sweep; the object
        // itself lives on among the dead until then, so walks of the list stay safe
        // (they skip objects being destroyed).
        o.scene_ = nullptr;
        ++unsweptRoots_;
    } else {
        detach(o);
    }
    releaseObject(o);
}

void Engine::sweepDestroyedRoots() {
    if (unsweptRoots_ == 0) return;
    // One pass over the lists removes all the marked roots, however many were destroyed, instead
    // of one search per root.
    const auto swept = [](GameObject* g) { return g->scene_ == nullptr; };
    for (auto& s : scenes_) {
        std::erase_if(s->roots, swept);
        std::erase_if(s->templates, swept);
    }
    unsweptRoots_ = 0;
}

// Empties the references to the object, its transform, components and descendants, and moves each
// object from objects_ to the dead list, where its memory stays valid until collectGarbage.
void Engine::releaseObject(GameObject& o) {
    for (GameObject* child : o.children_) {
        child->parent_ = nullptr;  // already detached as a whole tree
        releaseObject(*child);
    }
    o.children_.clear();
    for (auto& c : o.components_) {
        c->released_ = true;
        c->life_.reset();
        routines_->stopAll(*c);
    }
    o.life_.reset();
    o.transform_.life_.reset();
    if (o.transform_.moved_) movedReleased_ = true;
    structureChanged();
    auto it = objects_.find(o.id_);
    if (it != objects_.end()) {
        deadObjects_.push_back(std::move(it->second));
        objects_.erase(it);
    }
}

void Engine::destroyComponentNow(Component& c) {
    if (c.released_) return;
    GameObject& o = *c.owner_;
    if (c.enableNotified_) {
        // Cleared before the call, so a nested teardown from inside onDisable cannot send it
        // twice.
        c.enableNotified_ = false;
        callHook(c, "onDisable", [&] { c.onDisable(); });
    }
    routines_->stopAll(c);
    if (c.awoken_) callHook(c, "onDestroy", [&] { c.onDestroy(); });
    // Looked up only after the hooks, which may have changed the object's component list.
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it == o.components_.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    o.components_.erase(it);
    releaseComponent(std::move(owned));
}

void Engine::releaseComponent(std::unique_ptr<Component> c) {
    structureChanged();
    c->released_ = true;
    c->life_.reset();
    deadComponents_.push_back(std::move(c));
}

void Engine::collectGarbage() {
    sweepDestroyedRoots();  // before the objects the lists still name are freed
    if (movedReleased_) {
        std::erase_if(movedTransforms_, [](const Transform* t) { return !t->life_; });
        movedReleased_ = false;
    }
    if (deadObjects_.empty() && deadComponents_.empty()) return;
    const auto released = [](const Component* c) { return c->released_; };
    // The lists must drop their pointers before the dead are freed below, since the test reads the
    // component itself.
    std::erase_if(components_, released);
    for (HookList* hooks : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) std::erase_if(hooks->list, released);
    std::erase_if(invokes_, [](const Invoke& i) { return !i.target; });
    deadComponents_.clear();
    deadObjects_.clear();
}

// ---------------------------------------------------------------------------------
// Finding

void Engine::forEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const {
    // The visitor answers false for each object, so the search finds no match and goes through
    // them all.
    findObject(
        [&](GameObject& o) {
            visit(o);
            return false;
        },
        includeInactive);
}

GameObject* Engine::findIn(std::string_view nameOrPath, bool includeInactive) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        const std::size_t slash = path.find('/');
        // For "/Room/Door/Handle" the root name is "Room" and the rest "Door/Handle".
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        GameObject* found = nullptr;
        auto tryScene = [&](const Scene& s) {
            for (GameObject* r : s.roots) {
                // A root of the right name that lacks the rest of the path does not end the
                // search: the next root of that name is tried.
                if (found || r->destroying_ || r->name() != rootName) continue;
                Transform* t = r->transform().find(rest);
                if (t && (includeInactive || t->gameObject().activeInHierarchy())) found = &t->gameObject();
            }
        };
        // The active scene wins when several scenes hold the same path.
        if (activeScene_) tryScene(*activeScene_);
        for (const auto& s : scenes_)
            if (!found && s.get() != activeScene_) tryScene(*s);
        return found;
    }
    return findObject([&](const GameObject& o) { return o.name() == nameOrPath; }, includeInactive);
}

GameObject* Engine::find(std::string_view nameOrPath) const { return findIn(nameOrPath, false); }
GameObject* Engine::findIncludingInactive(std::string_view nameOrPath) const { return findIn(nameOrPath, true); }

GameObject* Engine::findWithTag(std::string_view tag) const {
    return findObject([&](const GameObject& o) { return o.tag() == tag; }, false);
}

Engine::CachedObject& Engine::cachedEntry(std::string_view nameOrPath) const {
    auto it = cachedNames_.find(nameOrPath);
    if (it == cachedNames_.end()) it = cachedNames_.emplace(std::string(nameOrPath), CachedObject{}).first;
    return refreshed(it->second, nameOrPath);
}

Engine::CachedObject& Engine::refreshed(CachedObject& cached, std::string_view nameOrPath) const {
    // Searched again once the structure changed since it was found.
    if (cached.generation != generation_) cached = CachedObject{generation_, find(nameOrPath), nullptr, nullptr};
    return cached;
}

GameObject* Engine::cachedFind(std::string_view nameOrPath) const { return cachedEntry(nameOrPath).object; }

std::size_t Engine::newNameSlot() {
    // The counter is shared by all engines in the process, so a slot number means the same name in
    // each, and each engine grows its own table when a slot is first used.
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine::CachedObject& Engine::cachedSlot(std::size_t slot, std::string_view nameOrPath) const {
    if (slot >= nameSlots_.size()) nameSlots_.resize(slot + 1);
    return refreshed(nameSlots_[slot], nameOrPath);
}

std::size_t Engine::nextCachedType() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Engine::clearMovedTransforms() {
    for (Transform* t : movedTransforms_) t->moved_ = false;
    movedTransforms_.clear();
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject(
        [&](GameObject& o) {
            if (o.tag() == tag) out.push_back(&o);
        },
        false);
    return out;
}

// ---------------------------------------------------------------------------------
// Routines, invokes, calls by name

RoutineId Engine::startRoutine(Component& owner, std::string name, Routine routine) {
    // The component's own enabled flag is not checked, so a disabled component on an active object
    // can start routines.
    if (!owner.owner_->activeInHierarchy() || owner.destroying_) {
        log_.warning("routine " + name + " not started: '" + owner.owner_->name() + "' is inactive");
        return 0;
    }
    return routines_->start(owner, std::move(name), std::move(routine));
}

void Engine::stopRoutine(Component& owner, std::string_view name) { routines_->stop(owner, name); }
void Engine::stopRoutine(RoutineId id) { routines_->stop(id); }
void Engine::stopAllRoutines(Component& owner) { routines_->stopAll(owner); }
bool Engine::isRoutineRunning(const Component& owner, std::string_view name) const {
    return routines_->isRunning(owner, name);
}
bool Engine::isRoutineRunning(RoutineId id) const { return routines_->isRunning(id); }
std::size_t Engine::routineCount() const { return routines_->count(); }

void Engine::invoke(Component& target, std::string method, double delay, double repeatRate) {
    // A negative delay counts as 0.
    invokes_.push_back({Ref<Component>(&target), std::move(method), time_.time_ + std::max(0.0, delay), repeatRate});
}

void Engine::cancelInvoke(Component& target, std::optional<std::string_view> method) {
    for (auto& i : invokes_)
        if (i.target == &target && (!method || i.method == *method)) i.target.reset();
}

bool Engine::isInvoking(const Component& target, std::string_view method) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invoke& i) { return i.target.get() == &target && i.method == method; });
}

void Engine::runDueInvokes() {
    // Invokes added by the called methods wait for the next frame, even with a delay of 0.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!invokes_[i].target || time_.time_ + kTimeEpsilon < invokes_[i].due) continue;
        Component* target = invokes_[i].target.get();
        // Copied, as the call may add invokes and move the entries in memory.
        const std::string method = invokes_[i].method;
        // Settled before the call, so the method can cancel its own repetition. The next time
        // counts from the due time, not from now: due at 1.0 with rate 0.1 and run at 1.04, it is
        // next due at 1.1. It fires at most once a frame, so after a long frame it catches up over
        // the following ones.
        if (invokes_[i].rate > 0) invokes_[i].due += invokes_[i].rate;
        else invokes_[i].target.reset();
        if (!target->destroying_) callMethod(*target, method);
    }
    std::erase_if(invokes_, [](const Invoke& i) { return !i.target; });
}

// Returns false without logging when the class has no such method; a call that fails with an error
// text is logged.
bool Engine::callMethod(Component& target, std::string_view name, const MessageArg& arg) {
    const MethodInfo* m = target.classInfo().method(name);
    if (!m) return false;
    std::string error;
    bool ok = false;
    callHook(target, m->name.c_str(), [&] { ok = m->call(target, arg, error); });
    if (!ok && !error.empty()) log_.error("cannot call " + target.className() + "." + m->name + ": " + error);
    return ok;
}

// The engine owns the module. Modules are called in the order they were added, in each phase of
// the frame.
void Engine::addModule(std::unique_ptr<EngineModule> module) { modules_.push_back(std::move(module)); }

}  // namespace duskfall
