/*
 * Gives behaviours their shortcuts to the engine: nearly every method reaches it through the
 * owning game object and forwards the call with this component as the subject. Calls through
 * owner_ or class_ need those pointers set, since both start null and neither is checked here.
 * What little is decided locally concerns the enabled state and whether a name is registered as a
 * routine.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace duskfall {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::className() const { return class_->name(); }

void Component::setEnabled(bool enabled) {
    // Setting the state it already has stops here, so it cannot cause a second onEnable or
    // onDisable.
    if (enabled_ == enabled) return;
    engine().setComponentEnabled(*this, enabled);
}

// destroying_ is raised as soon as an undelayed destroy is requested, so this turns false while
// the component still exists and awaits the end of the frame.
bool Component::isActiveAndEnabled() const { return enabled_ && !destroying_ && owner_->activeInHierarchy(); }

Prefs& Component::prefs() const { return engine().prefs(); }
Time& Component::time() const { return engine().time(); }
Random& Component::random() const { return engine().random(); }
Log& Component::log() const { return engine().log(); }

GameObject* Component::find(std::string_view nameOrPath) const { return engine().find(nameOrPath); }

RoutineId Component::startRoutine(std::string name, Routine routine) {
    return engine().startRoutine(*this, std::move(name), std::move(routine));
}

RoutineId Component::startRoutine(std::string_view name) {
    const MethodInfo* m = class_->method(name);
    // A registered method that is not marked as a routine is refused just like an unknown name.
    if (!m || !m->routine) {
        log().error("no routine named " + std::string(name) + " on " + className());
        return 0;
    }
    std::string error;
    m->call(*this, {}, error);
    return 0;
}

void Component::stopRoutine(std::string_view name) { engine().stopRoutine(*this, name); }
void Component::stopRoutine(RoutineId id) { engine().stopRoutine(id); }
void Component::stopAllRoutines() { engine().stopAllRoutines(*this); }
bool Component::isRoutineRunning(std::string_view name) const { return engine().isRoutineRunning(*this, name); }

void Component::invoke(std::string method, double delay) { engine().invoke(*this, std::move(method), delay); }
void Component::invokeRepeating(std::string method, double delay, double rate) {
    // A rate above 0 repeats: delay 2 and rate 0.5 fall due 2, 2.5 and 3 scaled seconds from now.
    // A rate of 0 fires once.
    engine().invoke(*this, std::move(method), delay, rate);
}
void Component::cancelInvoke() { engine().cancelInvoke(*this); }
void Component::cancelInvoke(std::string_view method) { engine().cancelInvoke(*this, method); }
bool Component::isInvoking(std::string_view method) const { return engine().isInvoking(*this, method); }

void Component::sendMessage(std::string_view method, const MessageArg& arg) const { owner_->sendMessage(method, arg); }
void Component::sendMessageUpwards(std::string_view method, const MessageArg& arg) const {
    owner_->sendMessageUpwards(method, arg);
}
void Component::broadcastMessage(std::string_view method, const MessageArg& arg) const {
    owner_->broadcastMessage(method, arg);
}

GameObject* Component::instantiate(const GameObject& original) const { return engine().instantiate(original); }
// Without a delay the object is marked at once and removed in the frame's destroy phase. Null is
// ignored.
void Component::destroy(GameObject* object, double delay) const { engine().destroy(object, delay); }
void Component::destroy(Component* component, double delay) const { engine().destroy(component, delay); }

}  // namespace duskfall
