#pragma once
// Component: the base of every behaviour attached to a game object.
//
// Hooks, all optional, called by the engine (see engine.h for the frame order):
//   awake        once, when the object is first active in the hierarchy
//   onEnable     each time the component becomes enabled on an active object
//   start        once, before the component's first update
//   update / lateUpdate / fixedUpdate   each frame / each fixed step, while enabled
//   onDisable    when it stops being enabled and active (its routines stop with the object)
//   onTriggerEnter  when a collider enters a trigger on this object (or this object's
//                collider enters one), once per entry
//   onApplicationFocus  when the app gains or loses focus
//   onDestroy    when the component or its object is destroyed (end of frame)
//
// The helpers reach the engine that owns the object: store, time, randomness, log,
// finding objects, routines, invokes and messages by name, copies and destruction.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/message.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace duskfall {

class ClassInfo;
class Collider;
class Engine;
class GameObject;
class Log;
class Prefs;
class Random;
class Time;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const ClassInfo& classInfo() const { return *class_; }
    /// The registered class name ("AudioSource", "FPSPlayer").
    const std::string& className() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }

    // Hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // A class without its own update, lateUpdate or fixedUpdate reaches these, which
    // tell the engine to leave it out of that walk from then on (so an override never
    // calls them).
    virtual void update() { missingHooks_ |= kNoUpdate; }
    virtual void lateUpdate() { missingHooks_ |= kNoLateUpdate; }
    virtual void fixedUpdate() { missingHooks_ |= kNoFixedUpdate; }
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onApplicationFocus(bool focused) { (void)focused; }
    virtual void onDestroy() {}

protected:
    // Engine services.
    Prefs& prefs() const;
    Time& time() const;
    Random& random() const;
    Log& log() const;

    /// An active object by name, or by path when the name contains '/'.
    GameObject* find(std::string_view nameOrPath) const;

    // Routines (see routine.h). Starting on an inactive object logs a warning and
    // returns 0, as nothing would ever resume it.
    RoutineId startRoutine(std::string name, Routine routine);
    /// Starts the routine method registered under `name` in this class's table.
    RoutineId startRoutine(std::string_view name);
    void stopRoutine(std::string_view name);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(std::string_view name) const;

    // Invokes: call a registered method by name after `delay` scaled seconds, once or
    // every `rate` seconds. They fire whether or not the component is enabled.
    void invoke(std::string method, double delay);
    void invokeRepeating(std::string method, double delay, double rate);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;

    void sendMessage(std::string_view method, const MessageArg& arg = {}) const;
    void sendMessageUpwards(std::string_view method, const MessageArg& arg = {}) const;
    void broadcastMessage(std::string_view method, const MessageArg& arg = {}) const;

    /// Deep copy of `original` (see Engine::instantiate).
    GameObject* instantiate(const GameObject& original) const;
    void destroy(GameObject* object, double delay = 0) const;
    void destroy(Component* component, double delay = 0) const;

public:
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    GameObject* owner_ = nullptr;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableNotified_ = false;  // onEnable called and onDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool released_ = false;  // destroyed; memory kept until the end of the destroy phase
    static constexpr unsigned char kNoUpdate = 1, kNoLateUpdate = 2, kNoFixedUpdate = 4;
    unsigned char missingHooks_ = 0;  // the per-frame hooks this component turned out not to have
    unsigned char hookLists_ = 0;     // the engine's hook lists it is on (the same bits)
    // Routines of this component neither finished nor stopped (kept by the scheduler):
    // stopping all of a component's routines, done several times as it is disabled and
    // destroyed, reads the scheduler only while there are some.
    std::uint32_t liveRoutines_ = 0;
};

}  // namespace duskfall

#include "platform/core/game_object.h"
