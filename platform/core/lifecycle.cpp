// Activation, enabling and the start queue: when components get awake, onEnable,
// onDisable and start.

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/routine_scheduler.h"

namespace duskfall {

bool Engine::computeActiveInHierarchy(const GameObject& o) const {
    if (o.template_ || !o.activeSelf_) return false;
    if (o.parent_) return o.parent_->activeInHierarchy_;
    return o.scene_ && !o.scene_->loading;
}

void Engine::refreshActivity(GameObject& o) {
    const bool now = computeActiveInHierarchy(o);
    if (now != o.activeInHierarchy_) setHierarchyActive(o, now);
}

void Engine::setHierarchyActive(GameObject& o, bool active) {
    // The whole subtree takes its new state first, so that a hook of a parent already
    // sees its children as they now are (getComponentsInChildren, find); then the
    // hooks run, parents before children, in child order.
    std::vector<Ref<GameObject>> changed = std::move(changedScratch_);
    changed.clear();
    markHierarchyActive(o, active, changed);
    for (auto& ref : changed) {
        if (!ref) continue;
        GameObject& g = *ref;
        // Index loop: a callback may add components while we walk.
        for (std::size_t i = 0; i < g.components_.size(); ++i) {
            if (g.activeInHierarchy_ != active) break;  // a callback switched it back
            Component& c = *g.components_[i];
            if (active) activateComponent(c);
            else deactivateComponent(c);
        }
    }
    changed.clear();
    changedScratch_ = std::move(changed);
}

void Engine::markHierarchyActive(GameObject& o, bool active, std::vector<Ref<GameObject>>& changed) {
    o.activeInHierarchy_ = active;
    structureChanged();
    if (active)
        for (const auto& c : o.components_) enlist(*c);
    changed.emplace_back(&o);
    for (GameObject* child : o.children_)
        if (child && computeActiveInHierarchy(*child) != child->activeInHierarchy_)
            markHierarchyActive(*child, active, changed);
}

void Engine::activateComponent(Component& c) {
    if (c.released_) return;
    GameObject& o = *c.owner_;
    if (!c.awoken_) {
        c.awoken_ = true;
        callHook(c, "awake", [&] { c.awake(); });
    }
    if (c.enabled_ && !c.enableNotified_ && !c.destroying_ && o.activeInHierarchy_) {
        c.enableNotified_ = true;
        callHook(c, "onEnable", [&] { c.onEnable(); });
        queueStart(c);
    }
}

void Engine::deactivateComponent(Component& c) {
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        callHook(c, "onDisable", [&] { c.onDisable(); });
    }
    routines_->stopAll(c);
}

void Engine::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.emplace_back(&c);
}

void Engine::componentAdded(Component& c) {
    structureChanged();
    components_.push_back(&c);
    enlist(c);
    if (c.owner_->activeInHierarchy_) activateComponent(c);
}

void Engine::setComponentEnabled(Component& c, bool enabled) {
    c.enabled_ = enabled;
    if (enabled) enlist(c);
    if (!c.owner_->activeInHierarchy_) return;
    if (enabled) {
        activateComponent(c);
    } else if (c.enableNotified_) {
        // Disabling a component alone keeps its routines running; only deactivating
        // the object stops them.
        c.enableNotified_ = false;
        callHook(c, "onDisable", [&] { c.onDisable(); });
    }
}

void Engine::runPendingStarts() {
    // Components enabled by a start() get theirs in the same phase.
    while (!pendingStarts_.empty()) {
        startBatch_.swap(pendingStarts_);  // both keep their capacity
        for (auto& ref : startBatch_) {
            Component* c = ref.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again on the next onEnable
            c->started_ = true;
            callHook(*c, "start", [&] { c->start(); });
        }
        startBatch_.clear();
    }
}

void Engine::hookFailed(Component& c, const char* hook, const char* what) {
    log_.error(c.className() + "." + hook + " on '" + c.owner_->name() + "' failed: " + what);
}

void Engine::activeFlagChanged(GameObject& object) {
    if (activationObservers_.empty() || object.isTemplate()) return;
    const Scene* scene = object.scene();
    if (scene && scene->loading) return;
    // A copy: an observer may add observers or switch objects itself.
    const auto observers = activationObservers_;
    for (const auto& observe : observers) observe(object, object.activeSelf());
}

}  // namespace duskfall
