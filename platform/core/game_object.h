#pragma once
// A game object: name, tag, layer, active flag, a transform, ordered children and
// components. Objects are created and destroyed through the `Engine`, which owns them.
//
// Activity: `activeSelf` is the object's own flag; `activeInHierarchy` is true when it
// and every ancestor are active (and it is not a template). Components of an object
// get `awake` when it first becomes active in the hierarchy, `onEnable`/`onDisable`
// when that changes; deactivation also stops their routines.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <typeindex>

#include "platform/core/component.h"
#include "platform/core/message.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace duskfall {

class Component;
class ClassInfo;
class Engine;
struct Scene;

class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer 0..31.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    /// True for a scene file's templates and everything under them: never active, never found.
    bool isTemplate() const { return template_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    Scene* scene() const;

    // Components.
    template <class T>
    T* addComponent();
    /// Adds a component by registered class name; nullptr when the name is unknown.
    Component* addComponent(std::string_view className);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    /// First T on this object or a descendant (depth first); inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    /// First T on this object or an ancestor.
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Messages: call the named method on every component that has one; no receiver
    // needed. Inactive objects receive nothing.
    void sendMessage(std::string_view method, const MessageArg& arg = {});
    /// This object, then each parent up to the root.
    void sendMessageUpwards(std::string_view method, const MessageArg& arg = {});
    /// This object and every active descendant.
    void broadcastMessage(std::string_view method, const MessageArg& arg = {});

private:
    friend class Engine;
    friend class Transform;
    Component* attach(std::unique_ptr<Component> c, std::type_index type);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const;
    template <class T>
    T* firstInChildren(bool includeInactive) const;

    // The last few answers of getComponent<T>, for code that asks for the same
    // component every frame (a dynamic_cast per component otherwise). An answer holds
    // while the engine's structure generation is the one it was found in: adding a
    // component or marking one destroyed changes the generation.
    struct FoundComponent {
        std::uint64_t generation = ~std::uint64_t{0};
        const void* type = nullptr;  // the key of T
        void* found = nullptr;       // the T*, or null for none
    };
    template <class T>
    static constexpr char componentTypeKey = 0;
    std::uint64_t structureGeneration() const;
    FoundComponent* foundComponent(const void* type) const;
    void keepFoundComponent(const void* type, void* found) const;
    mutable std::array<FoundComponent, 4> foundComponents_{};
    mutable unsigned char nextFound_ = 0;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children read their root's
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

// Template helpers of GameObject and Component.

template <class T>
T* GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(), typeid(T)));
}

template <class T>
T* GameObject::getComponent() const {
    const void* type = &componentTypeKey<T>;
    if (const FoundComponent* kept = foundComponent(type)) return static_cast<T*>(kept->found);
    T* found = nullptr;
    for (const auto& c : components_)
        if (!c->isDestroying())
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                break;
            }
    keepFoundComponent(type, found);
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->isDestroying())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (!c->isDestroying())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const GameObject* child : children_) child->collectInChildren(out, includeInactive);
}

template <class T>
T* GameObject::firstInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    for (const auto& c : components_)
        if (!c->isDestroying())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    for (const GameObject* child : children_)
        if (T* t = child->firstInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    // The object itself counts even when inactive only if asked, as engines do.
    return firstInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace duskfall

namespace duskfall {

template <class T>
T* Component::getComponent() const {
    return gameObject().getComponent<T>();
}

template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject().getComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::getComponentInParent() const {
    return gameObject().getComponentInParent<T>();
}

/// Switches `object` on or off when the reference is set and the object alive; scene
/// fields left empty are skipped.
inline void setActiveIfSet(const Ref<GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace duskfall
