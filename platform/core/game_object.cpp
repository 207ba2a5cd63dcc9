/*
 * Applies changes to a game object and passes their effects on to the engine, which runs the
 * component hooks and keeps the structure generation. Components added by type or by class name
 * both go through attach. Upward and broadcast messages first collect their objects as Refs, then
 * call sendMessage on each, so one destroyed by an earlier receiver is skipped.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace duskfall {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    engine_->structureChanged();
}

void GameObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    engine_->structureChanged();
}

void GameObject::setLayer(int layer) {
    // Out of range layers move to the nearest end: 40 becomes 31, -3 becomes 0.
    const int clamped = std::clamp(layer, 0, 31);
    if (clamped == layer_) return;
    layer_ = clamped;
    transform_.touch();  // the physics sync reads the layer with the pose
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Hooks run here, before the observers below. Under an inactive parent no hook runs, yet the
    // flag change is still passed on.
    engine_->refreshActivity(*this);
    engine_->activeFlagChanged(*this);
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

Component* GameObject::attach(std::unique_ptr<Component> c, std::type_index type) {
    // Owner, class and id must be set before componentAdded, which on an active object runs awake
    // and onEnable at once.
    c->owner_ = this;
    c->class_ = &engine_->classInfoFor(type);
    c->id_ = engine_->nextId();
    Component* raw = c.get();
    components_.push_back(std::move(c));
    engine_->componentAdded(*raw);
    return raw;
}

std::uint64_t GameObject::structureGeneration() const { return engine_->structureGeneration(); }

// Null means no current answer is kept; a kept answer that T is absent is an entry whose found is
// null.
GameObject::FoundComponent* GameObject::foundComponent(const void* type) const {
    const std::uint64_t now = structureGeneration();
    for (FoundComponent& f : foundComponents_)
        if (f.type == type && f.generation == now) return &f;
    return nullptr;
}

void GameObject::keepFoundComponent(const void* type, void* found) const {
    FoundComponent& f = foundComponents_[nextFound_];
    // Slots are reused in turn, 0, 1, 2, 3, then 0 again, so a fifth answer replaces the oldest.
    nextFound_ = static_cast<unsigned char>((nextFound_ + 1) % foundComponents_.size());
    f = {structureGeneration(), type, found};
}

Component* GameObject::addComponent(std::string_view className) {
    const ClassInfo* info = engine_->registry().find(className);
    if (!info || !info->creatable()) return nullptr;
    return attach(info->create(), info->type());
}

Component* GameObject::getComponent(std::string_view className) const {
    for (const auto& c : components_)
        if (!c->isDestroying() && c->className() == className) return c.get();
    return nullptr;
}

void GameObject::sendMessage(std::string_view method, const MessageArg& arg) {
    if (!activeInHierarchy_) return;
    // Receivers are taken before the first call: a receiver that adds or removes
    // components does not change who gets this message.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : components_)
        if (!c->isDestroying() && c->classInfo().method(method)) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (r) engine_->callMethod(*r, method, arg);
}

void GameObject::sendMessageUpwards(std::string_view method, const MessageArg& arg) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = this; o; o = o->parent_) chain.emplace_back(o);
    // An inactive object ignores the message, but the ones above it still get their turn.
    for (auto& o : chain)
        if (o) o->sendMessage(method, arg);
}

void GameObject::broadcastMessage(std::string_view method, const MessageArg& arg) {
    if (!activeInHierarchy_) return;
    std::vector<Ref<GameObject>> all;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        all.emplace_back(o);
        // Pushed in reverse so that the stack yields child order: for children A and B, A and its
        // whole subtree come before B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (auto& o : all)
        if (o) o->sendMessage(method, arg);
}

}  // namespace duskfall
