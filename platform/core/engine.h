#pragma once
// Engine: one running process of the game. It owns the objects, their scenes, time,
// randomness, the log, the preference store, the assets and the modules (physics,
// navigation). Nothing is global: two engines in one process never see each other,
// and what the game calls process-wide (statics, objects kept across scene loads,
// singletons) lives in the engine.
//
// A frame (`step`) runs these phases in order:
//   0. the modules' frameBegin (answers from outside: the host's messages)
//   1. apply a pending scene load
//   2. advance time (scaled by timeScale) and run the fixed steps due by the
//      accumulator: components' fixedUpdate, then the modules' fixedStep (physics and
//      trigger events)
//   3. pending `start`s
//   4. the modules' beforeUpdate (input), `update`, the modules' frameUpdate (navigation)
//   5. routines whose wait is over
//   6. `lateUpdate`
//   7. due invokes
//   8. deferred destroys (requests of this frame, and timed ones now due)
//   9. frame count + 1
// Objects made during a phase join from the next phase that reaches them; an object
// destroyed during a frame is still readable until phase 8 and takes no further
// update calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/engine_module.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/core/value.h"
#include "platform/prefs/prefs.h"

namespace duskfall {

class RoutineScheduler;
class SceneManager;

/// A loaded scene: its root objects in order, its templates, its settings.
struct Scene {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    std::vector<GameObject*> roots;
    std::vector<GameObject*> templates;
    /// The "settings" member of the scene file (navigation sizes and the like).
    Value settings;
    /// While true the scene's objects are being built: none is active yet.
    bool loading = false;
    bool kept = false;  ///< the scene of objects kept across loads
};

/// Screen size in pixels, as the window driver (or a test) sets it.
struct Screen {
    int width = 1920;
    int height = 1080;
};

struct EngineOptions {
    std::uint64_t seed = 1;
    /// The component classes scene files may name; default: none (objects built in
    /// code only). The platform's classes: platformRegistry() (platform_registry.h).
    std::shared_ptr<const ComponentRegistry> registry;
    /// The store backend; default: an empty memory store.
    std::shared_ptr<PreferenceStore> store;
    /// Default: the system clock.
    std::shared_ptr<Clock> clock;
    double fixedDeltaTime = 0.02;
    /// Real seconds one `step()` advances (the headless driver's frame).
    double frameDeltaTime = 1.0 / 60.0;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Services.
    Time& time() { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Prefs& prefs() { return prefs_; }
    Clock& clock() { return *clock_; }
    AssetLibrary& assets() { return assets_; }
    Screen& screen() { return screen_; }
    SceneManager& scenes() { return *sceneManager_; }
    const ComponentRegistry& registry() const { return *registry_; }

    // Objects.
    /// A new active root object in the active scene (or under `parent`).
    GameObject* createObject(std::string name = "GameObject", GameObject* parent = nullptr);
    /// Deep copy of an object or template with its described component fields;
    /// references inside the copied tree point at the copies. The copy's components
    /// wake up at once when it is active.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    /// Destroys at the end of this frame, or once `delay` scaled seconds have passed.
    void destroy(GameObject* object, double delay = 0);
    void destroy(Component* component, double delay = 0);
    /// Moves a root object into the scene that survives scene loads.
    void keepAcrossLoads(GameObject& object);

    /// First active object by name, or by path ("Canvas/Panel") when it contains '/'.
    GameObject* find(std::string_view nameOrPath) const;
    /// The same, inactive objects included (templates never).
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findFirst(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const;
    /// Visits every object of every loaded scene, depth first in scene order.
    void forEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive = true) const;
    /// The same walk, stopping at the first object for which `visit` returns true (returned).
    template <class F>
    GameObject* findObject(F&& visit, bool includeInactive) const;

    // Structure. The number moves whenever what the searches above see may have changed:
    // an object or component added or destroyed, an object switched on or off (in the
    // hierarchy), renamed, retagged, moved in the tree, a scene made, activated or
    // unloaded. A result found at one number is still the answer while it stays.
    std::uint64_t structureGeneration() const { return generation_; }
    void structureChanged() { ++generation_; }
    /// findAll<T>, kept until the structure changes: no walk while it stays. The list is
    /// the engine's; read it before anything that may change the structure.
    template <class T>
    const std::vector<T*>& cachedAll(bool includeInactive = false) const;
    /// findFirst<T>, kept the same way.
    template <class T>
    T* cachedFirst(bool includeInactive = false) const;
    /// find(nameOrPath), kept the same way.
    GameObject* cachedFind(std::string_view nameOrPath) const;
    /// The first T on that object, kept the same way.
    template <class T>
    T* cachedFindComponent(std::string_view nameOrPath) const;
    /// A number for a name searched every frame, one per call site (numbered once per
    /// process): the search kept under it is read without the table of names.
    static std::size_t newNameSlot();
    /// cachedFindComponent<T>(nameOrPath) kept under `slot`; a slot always names the
    /// same `nameOrPath`.
    template <class T>
    T* cachedFindComponent(std::size_t slot, std::string_view nameOrPath) const;

    /// Transforms written since the last `clearMovedTransforms` (each once, whatever
    /// was written: a write moves the whole subtree under it). The physics sync reads
    /// these instead of every collider.
    const std::vector<Transform*>& movedTransforms() const { return movedTransforms_; }
    /// Clears the moved flag of each listed transform and the list.
    void clearMovedTransforms();

    // Scenes (the scene manager builds on these).
    Scene* activeScene() const { return activeScene_; }
    Scene& keptScene() { return *keptScene_; }
    const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_; }
    /// A new empty scene in the loading state (objects made in it stay inactive).
    Scene& createScene(std::string name, int buildIndex = -1);
    /// Ends the loading state: the scene's active objects wake up, modules are told.
    void finishSceneLoad(Scene& scene);
    void setActiveScene(Scene& scene);
    /// Destroys every object of the scene now (onDisable, onDestroy) and drops it.
    void unloadScene(Scene& scene);
    /// Moves an object under another (or to the roots of its scene with nullptr).
    /// Refused (with a log line) when `newParent` is the object or one of its descendants.
    void reparent(GameObject& object, GameObject* newParent, bool worldPositionStays = true);
    /// A new object in a given scene or under a parent; templates when `asTemplate`.
    GameObject* createObjectIn(Scene& scene, std::string name, GameObject* parent, bool asTemplate = false);

    // Frames.
    void step();
    void step(double realDeltaSeconds);
    void runFrames(int frames);
    /// Steps frames of `frameDeltaTime` until `realSeconds` have passed.
    void runSeconds(double realSeconds);
    double frameDeltaTime() const { return frameDelta_; }
    void setFrameDeltaTime(double dt) {
        if (dt > 0) frameDelta_ = dt;
    }
    void setApplicationFocus(bool focused);
    bool applicationFocused() const { return focused_; }

    /// Told after `setActive` switched an object's own flag during play (not while its
    /// scene is being built, not for templates): the trace's activation events.
    using ActivationObserver = std::function<void(GameObject& object, bool active)>;
    void addActivationObserver(ActivationObserver observer) { activationObservers_.push_back(std::move(observer)); }

    // Routines, invokes and calls by name (the component helpers use these).
    RoutineId startRoutine(Component& owner, std::string name, Routine routine);
    void stopRoutine(Component& owner, std::string_view name);
    void stopRoutine(RoutineId id);
    void stopAllRoutines(Component& owner);
    bool isRoutineRunning(const Component& owner, std::string_view name) const;
    bool isRoutineRunning(RoutineId id) const;
    std::size_t routineCount() const;
    void invoke(Component& target, std::string method, double delay, double repeatRate = 0);
    void cancelInvoke(Component& target, std::optional<std::string_view> method = std::nullopt);
    bool isInvoking(const Component& target, std::string_view method) const;
    /// Calls a registered method by name; false when the class has none. A method
    /// whose argument does not fit logs an error and returns false.
    bool callMethod(Component& target, std::string_view method, const MessageArg& arg = {});

    // Modules and process-wide state.
    void addModule(std::unique_ptr<EngineModule> module);
    template <class M>
    M* findModule() const;
    template <class M>
    M& module() const;
    /// Per-engine state of a type, made on first use (what the game calls statics).
    template <class T>
    T& processState();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    struct CachedList {
        virtual ~CachedList() = default;
        std::uint64_t generation = ~std::uint64_t{0};
    };
    template <class T>
    struct CachedListOf final : CachedList {
        std::vector<T*> items;
    };
    struct CachedObject {
        std::uint64_t generation = ~std::uint64_t{0};
        GameObject* object = nullptr;
        const std::type_info* componentType = nullptr;  // of `component`, a pointer to one
        void* component = nullptr;
    };
    CachedObject& cachedEntry(std::string_view nameOrPath) const;
    CachedObject& cachedSlot(std::size_t slot, std::string_view nameOrPath) const;
    CachedObject& refreshed(CachedObject& cached, std::string_view nameOrPath) const;
    template <class T>
    static T* componentOf(CachedObject& cached);
    /// Appends every T of the objects findAll walks, in its order.
    template <class T>
    void collectAll(std::vector<T*>& out, bool includeInactive) const;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void transformMoved(Transform& t) { movedTransforms_.push_back(&t); }
    struct Invoke;
    struct TimedDestroy;

    // Lifecycle (lifecycle.cpp).
    void refreshActivity(GameObject& object);
    void activeFlagChanged(GameObject& object);
    void setHierarchyActive(GameObject& object, bool active);
    void markHierarchyActive(GameObject& object, bool active, std::vector<Ref<GameObject>>& changed);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void componentAdded(Component& c);
    void setComponentEnabled(Component& c, bool enabled);
    bool computeActiveInHierarchy(const GameObject& object) const;
    template <class F>
    void callHook(Component& c, const char* hook, F&& call) {
        // A failing component is logged and the frame goes on, as engines do.
        try {
            call();
        } catch (const std::exception& e) {
            hookFailed(c, hook, e.what());
        } catch (...) {
            hookFailed(c, hook, "unknown exception");
        }
    }
    void hookFailed(Component& c, const char* hook, const char* what);
    /// Which components a per-frame hook reaches.
    enum class HookReach { Started, Enabled };
    /// Calls `call` as `hook` on each component of `list` that is active and enabled
    /// (and, for HookReach::Started, has had its start) when its turn comes, in
    /// creation order; components created meanwhile wait for the next walk.
    template <class F>
    void callEachLive(const std::vector<Component*>& list, const char* hook, HookReach reach, F&& call);
    /// The components a per-frame hook may reach, in creation order: those that may be
    /// active and enabled and are not known to lack the hook. One walks the list;
    /// components leave it after a walk that found them switched off (or lacking the
    /// hook) and join again, in their place, as they are switched on.
    struct HookList {
        std::vector<Component*> list;
        unsigned char bit = 0;  // the component's bit for this hook (Component::kNo...)
        bool walking = false;
        std::size_t index = 0, end = 0;  // the walk: where it is, where it stops
        std::uint64_t lastIdBefore = 0;  // components made after the walk began wait for the next
    };
    template <class F>
    void walkHookList(HookList& hooks, const char* hook, F&& call);
    /// Puts a component that may have just become active and enabled on the hook lists.
    void enlist(Component& c);
    void queueStart(Component& c);
    void releaseComponent(std::unique_ptr<Component> c);
    void collectGarbage();

    // Frame phases (engine.cpp).
    void advanceTime(double realDelta);
    void runFixedSteps();
    void runPendingStarts();
    void runUpdates();
    void runLateUpdates();
    void runDueInvokes();
    void runDestroys();
    /// How a destroyed root leaves its scene's list: at once, or (unloading a whole
    /// scene) in one sweep afterwards, which keeps the unload linear in its objects.
    enum class RootRemoval { Now, Swept };
    void destroyNow(GameObject& object, RootRemoval removal = RootRemoval::Now);
    void sweepDestroyedRoots();
    void destroyComponentNow(Component& c);
    void releaseObject(GameObject& object);
    void markDestroying(GameObject& object);
    void detach(GameObject& object);
    void attachRoot(GameObject& object, Scene& scene);
    std::uint64_t nextId() { return ++lastId_; }
    GameObject* findIn(std::string_view nameOrPath, bool includeInactive) const;
    GameObject* instantiateCopy(const GameObject& original, GameObject* parent, const Vec3* position,
                                const Quat* rotation);
    GameObject* copyTree(const GameObject& original, GameObject* parent, Scene& scene,
                         std::unordered_map<const Object*, Object*>& map);
    const ClassInfo& classInfoFor(std::type_index type);

    std::shared_ptr<const ComponentRegistry> registry_;
    Time time_;
    Random random_;
    Log log_;
    Prefs prefs_;
    std::shared_ptr<Clock> clock_;
    AssetLibrary assets_;
    Screen screen_;
    double frameDelta_;
    bool focused_ = true;
    std::vector<ActivationObserver> activationObservers_;
    std::uint64_t lastId_ = 0;
    int lastSceneHandle_ = 0;
    /// Destroyed roots still listed in their scene until sweepDestroyedRoots.
    std::size_t unsweptRoots_ = 0;

    std::unordered_map<std::uint64_t, std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keptScene_ = nullptr;
    std::vector<Component*> components_;  // every live component, in creation order
    HookList fixedUpdaters_{{}, Component::kNoFixedUpdate}, updaters_{{}, Component::kNoUpdate},
        lateUpdaters_{{}, Component::kNoLateUpdate};
    std::vector<Ref<Component>> pendingStarts_, startBatch_;
    std::vector<Ref<Object>> destroyQueue_, destroyBatch_;
    std::vector<std::unique_ptr<GameObject>> deadObjects_;  // freed after components_ is compacted
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<Invoke> invokes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<SceneManager> sceneManager_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> processState_;
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> fallbackClasses_;
    std::uint64_t generation_ = 0;
    // The kept search results: the lists by a number each searched type gets once per
    // process (an index is cheaper than hashing the type's name on every call) and
    // includeInactive; the objects by name, or by a slot number for names searched
    // every frame.
    mutable std::vector<std::unique_ptr<CachedList>> cachedLists_;
    static std::size_t nextCachedType();
    template <class T>
    static std::size_t cachedTypeIndex() {
        static const std::size_t index = nextCachedType();
        return index;
    }
    mutable std::unordered_map<std::string, CachedObject, NameHash, std::equal_to<>> cachedNames_;
    mutable std::vector<CachedObject> nameSlots_;
    std::vector<Transform*> movedTransforms_;
    bool movedReleased_ = false;  // a released transform may still be listed
    // Lists lent to the calls that fill one each time (activation, destruction), so
    // that those of a steady frame allocate nothing: a call takes the list and gives it
    // back when done; one nested inside it finds none and makes its own.
    std::vector<Ref<GameObject>> changedScratch_;
    std::vector<GameObject*> treeScratch_;
};

template <class F>
GameObject* Engine::findObject(F&& visit, bool includeInactive) const {
    auto walk = [&](auto& self, GameObject& o) -> GameObject* {
        if (o.destroying_) return nullptr;
        if (!includeInactive && !o.activeInHierarchy_) return nullptr;
        if (visit(o)) return &o;
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            if (GameObject* found = self(self, *o.children_[i])) return found;
        return nullptr;
    };
    auto inScene = [&](const Scene& s) -> GameObject* {
        for (std::size_t i = 0; i < s.roots.size(); ++i)
            if (GameObject* found = walk(walk, *s.roots[i])) return found;
        return nullptr;
    };
    // The active scene first, then the others (objects kept across loads last).
    if (activeScene_)
        if (GameObject* found = inScene(*activeScene_)) return found;
    for (const auto& s : scenes_)
        if (s.get() != activeScene_ && !s->kept)
            if (GameObject* found = inScene(*s)) return found;
    if (keptScene_ && keptScene_ != activeScene_) return inScene(*keptScene_);
    return nullptr;
}

template <class T>
T* Engine::findFirst(bool includeInactive) const {
    T* found = nullptr;
    findObject([&](GameObject& o) { return (found = o.getComponent<T>()) != nullptr; }, includeInactive);
    return found;
}

template <class T>
void Engine::collectAll(std::vector<T*>& out, bool includeInactive) const {
    findObject(
        [&](GameObject& o) {
            for (const auto& c : o.components_)
                if (!c->isDestroying())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return false;
        },
        includeInactive);
}

template <class T>
std::vector<T*> Engine::findAll(bool includeInactive) const {
    std::vector<T*> out;
    collectAll(out, includeInactive);
    return out;
}

template <class T>
const std::vector<T*>& Engine::cachedAll(bool includeInactive) const {
    const std::size_t at = cachedTypeIndex<T>() * 2 + (includeInactive ? 1 : 0);
    if (at >= cachedLists_.size()) cachedLists_.resize(at + 1);
    auto& slot = cachedLists_[at];
    if (!slot) slot = std::make_unique<CachedListOf<T>>();
    auto& cache = static_cast<CachedListOf<T>&>(*slot);
    if (cache.generation != generation_) {
        cache.items.clear();
        collectAll(cache.items, includeInactive);
        cache.generation = generation_;
    }
    return cache.items;
}

template <class T>
T* Engine::componentOf(CachedObject& cached) {
    if (cached.componentType != &typeid(T)) {
        cached.component = cached.object ? cached.object->getComponent<T>() : nullptr;
        cached.componentType = &typeid(T);
    }
    return static_cast<T*>(cached.component);
}

template <class T>
T* Engine::cachedFindComponent(std::string_view nameOrPath) const {
    return componentOf<T>(cachedEntry(nameOrPath));
}

template <class T>
T* Engine::cachedFindComponent(std::size_t slot, std::string_view nameOrPath) const {
    return componentOf<T>(cachedSlot(slot, nameOrPath));
}

template <class T>
T* Engine::cachedFirst(bool includeInactive) const {
    const std::vector<T*>& all = cachedAll<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class M>
M* Engine::findModule() const {
    for (const auto& m : modules_)
        if (auto* found = dynamic_cast<M*>(m.get())) return found;
    return nullptr;
}

template <class M>
M& Engine::module() const {
    M* m = findModule<M>();
    if (!m) throw std::logic_error(std::string("engine module not installed: ") + typeid(M).name());
    return *m;
}

template <class T>
T& Engine::processState() {
    auto& slot = processState_[typeid(T)];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

}  // namespace duskfall
