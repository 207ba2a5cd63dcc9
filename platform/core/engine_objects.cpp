// Scenes and objects: making scenes and objects, unloading scenes, parenting,
// keeping objects across loads, and copies made by `instantiate`.

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/engine.h"

namespace duskfall {

const ClassInfo& Engine::classInfoFor(std::type_index type) {
    if (const ClassInfo* info = registry_->find(type)) return *info;
    // Classes made in code only (tests, helpers) work without a table: no fields or
    // methods by name, and `instantiate` cannot copy them.
    auto& slot = fallbackClasses_[type];
    // Each fallback sits behind its own pointer, so a reference returned earlier stays valid when
    // the map grows and rehashes.
    if (!slot) slot = std::make_unique<ClassInfo>(type.name(), type, nullptr);
    return *slot;
}

// The new scene is listed but not made active; that takes a separate setActiveScene call. Handles
// count up from 1, and the returned reference outlives growth of scenes_ because the scene itself
// is on the heap.
Scene& Engine::createScene(std::string name, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->handle = ++lastSceneHandle_;
    scene->name = std::move(name);
    scene->buildIndex = buildIndex;
    scene->loading = true;
    Scene& ref = *scene;
    structureChanged();
    scenes_.push_back(std::move(scene));
    return ref;
}

void Engine::finishSceneLoad(Scene& scene) {
    for (auto& m : modules_) m->sceneBuilt(scene);
    scene.loading = false;
    // Waking objects runs component code that can add or destroy roots, so the walk uses a copy of
    // the list. A Ref tests false once its object is gone, and roots added meanwhile are not in
    // the copy.
    std::vector<Ref<GameObject>> roots(scene.roots.begin(), scene.roots.end());
    for (auto& r : roots)
        if (r) refreshActivity(*r);
    for (auto& m : modules_) m->sceneLoaded(scene);
}

void Engine::setActiveScene(Scene& scene) {
    structureChanged();
    activeScene_ = &scene;
    time_.sceneLoadTime_ = time_.time_;
}

void Engine::unloadScene(Scene& scene) {
    for (auto& m : modules_) m->sceneUnloading(scene);
    // Callbacks of dying objects may make new ones in this scene; go until none is left.
    for (int guard = 0; guard < 64 && (!scene.roots.empty() || !scene.templates.empty()); ++guard) {
        // A snapshot again, because destroying one object may take others in the list with it or
        // add new ones; the latter are picked up by the next pass. The limit of 64 passes keeps
        // callbacks that spawn an object on every destroy from hanging the unload.
        std::vector<Ref<GameObject>> all(scene.roots.begin(), scene.roots.end());
        all.insert(all.end(), scene.templates.begin(), scene.templates.end());
        for (auto& o : all)
            if (o) destroyNow(*o, RootRemoval::Swept);
        // Swept roots stay listed until this call, so it has to run before the loop condition
        // looks at the lists again.
        sweepDestroyedRoots();
    }
    // Both pointers are cleared before the scene is freed below. With no active scene,
    // createObject and instantiateCopy fall back to the kept scene.
    if (activeScene_ == &scene) activeScene_ = nullptr;
    if (keptScene_ == &scene) keptScene_ = nullptr;
    collectGarbage();
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    structureChanged();
}

// With a parent, both scene and asTemplate are ignored: the object joins the parent's children and
// takes over its template flag. A root gets its scene pointer from attachRoot.
GameObject* Engine::createObjectIn(Scene& scene, std::string name, GameObject* parent, bool asTemplate) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* o = owned.get();
    structureChanged();
    o->id_ = nextId();
    objects_[o->id_] = std::move(owned);
    if (parent) {
        o->parent_ = parent;
        o->template_ = parent->template_;
        parent->children_.push_back(o);
    } else {
        o->template_ = asTemplate;
        attachRoot(*o, scene);
    }
    // Computed last, since it depends on the parent or scene links set above. No component hook
    // runs here.
    o->activeInHierarchy_ = computeActiveInHierarchy(*o);
    return o;
}

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    Scene* scene = parent ? parent->scene() : activeScene_;
    if (!scene) scene = keptScene_;
    return createObjectIn(*scene, std::move(name), parent);
}

void Engine::attachRoot(GameObject& o, Scene& scene) {
    structureChanged();
    o.scene_ = &scene;
    (o.template_ ? scene.templates : scene.roots).push_back(&o);
}

// Leaves the object with neither parent nor scene, so callers must attach it again. A child must
// be present in its parent's list, as the erase relies on finding it; a root missing from its
// scene's list is tolerated.
void Engine::detach(GameObject& o) {
    structureChanged();
    if (o.parent_) {
        auto& siblings = o.parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &o));
        o.parent_ = nullptr;
    } else if (o.scene_) {
        auto& list = o.template_ ? o.scene_->templates : o.scene_->roots;
        if (auto it = std::find(list.begin(), list.end(), &o); it != list.end()) list.erase(it);
        o.scene_ = nullptr;
    }
}

void Engine::reparent(GameObject& o, GameObject* newParent, bool worldPositionStays) {
    if (newParent == o.parent_) return;
    if (newParent && newParent->transform().isChildOf(o.transform())) {
        log_.error("cannot parent '" + o.name() + "' under its own descendant '" + newParent->name() + "'");
        return;
    }
    // Pose and scene are read while the old links still exist; detach cuts them.
    const Vec3 position = o.transform_.position();
    const Quat rotation = o.transform_.rotation();
    Scene* scene = o.scene();
    detach(o);
    if (newParent) {
        o.parent_ = newParent;
        newParent->children_.push_back(&o);
    } else if (scene) {
        attachRoot(o, *scene);
    }
    // The world pose moves with the new parent unless it stays.
    o.transform_.touch();
    // Writing the world pose back recomputes the local one: under an unrotated, unscaled parent at
    // x = 10, an object at world x = 3 ends with local x = -7. Local scale is left alone, so the
    // world size can change under a scaled parent.
    if (worldPositionStays) {
        o.transform_.setPosition(position);
        o.transform_.setRotation(rotation);
    }
    // The new ancestors may be active or inactive, unlike the old ones, so activity is worked out
    // again after the move.
    refreshActivity(o);
}

void Engine::keepAcrossLoads(GameObject& o) {
    if (o.parent_) {
        log_.warning("keepAcrossLoads only works for root objects: '" + o.name() + "'");
        return;
    }
    if (o.scene_ == keptScene_ || o.template_) return;
    detach(o);
    attachRoot(o, *keptScene_);
    refreshActivity(o);
}

namespace {
// Translates references through the original-to-copy map. A pointer not in the map, null or to
// something outside the copied tree, comes back unchanged.
class MapCopyContext final : public CopyContext {
public:
    explicit MapCopyContext(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
    GameObject* remap(GameObject* o) const override {
        auto it = map_.find(o);
        return it == map_.end() ? o : static_cast<GameObject*>(it->second);
    }
    Component* remap(Component* c) const override {
        auto it = map_.find(c);
        return it == map_.end() ? c : static_cast<Component*>(it->second);
    }

private:
    const std::unordered_map<const Object*, Object*>& map_;
};
}  // namespace

GameObject* Engine::copyTree(const GameObject& original, GameObject* parent, Scene& scene,
                             std::unordered_map<const Object*, Object*>& map) {
    GameObject* copy = createObjectIn(scene, original.name_, parent);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    // Children keep their own flag, but an inactive root holds the whole tree asleep until
    // instantiateCopy switches it on.
    copy->activeSelf_ = parent ? original.activeSelf_ : false;  // the root wakes up last
    copy->activeInHierarchy_ = false;
    copy->transform_.setLocalPosition(original.transform_.localPosition());
    copy->transform_.setLocalRotation(original.transform_.localRotation());
    copy->transform_.setLocalScale(original.transform_.localScale());
    map[&original] = copy;
    for (const auto& c : original.components_) {
        if (c->isDestroying()) continue;
        std::unique_ptr<Component> made = c->class_->create();
        // No copy means no map entry, so fields that referred to this component go on pointing at
        // the original.
        if (!made) {
            log_.warning("instantiate: component " + c->className() + " on '" + original.name_ +
                         "' is not registered and was not copied");
            continue;
        }
        made->enabled_ = c->enabled_;
        Component* raw = copy->attach(std::move(made), c->class_->type());
        map[c.get()] = raw;
    }
    for (const GameObject* child : original.children_)
        if (!child->isDestroying()) copyTree(*child, copy, scene, map);
    return copy;
}

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
    // A copy made as a root keeps the original's world pose; under a parent, its local one.
    if (parent) return instantiateCopy(original, parent, nullptr, nullptr);
    const Vec3 position = original.transform_.position();
    const Quat rotation = original.transform_.rotation();
    return instantiateCopy(original, nullptr, &position, &rotation);
}

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    return instantiateCopy(original, parent, &position, &rotation);
}

// Works in strict order: build the sleeping tree, place it, copy the fields, then wake it. A copy
// made without a parent is an ordinary object even when the original is a template.
GameObject* Engine::instantiateCopy(const GameObject& original, GameObject* parent, const Vec3* position,
                                    const Quat* rotation) {
    Scene* scene = parent ? parent->scene() : activeScene_;
    if (!scene) scene = keptScene_;
    std::unordered_map<const Object*, Object*> map;
    GameObject* copy = copyTree(original, parent, *scene, map);
    // Placed before it wakes up, so awake and onEnable see the final pose.
    if (position) copy->transform_.setPosition(*position);
    if (rotation) copy->transform_.setRotation(*rotation);
    // Fields are copied once every copy exists, so references into the tree can be
    // pointed at the copies.
    MapCopyContext ctx(map);
    // The map's order is unspecified, which does no harm here because every copy already exists
    // and none has woken. Entries for game objects are skipped, as copyTree has already filled
    // those in.
    for (const auto& [from, to] : map) {
        auto* src = dynamic_cast<const Component*>(from);
        if (!src) continue;
        for (const FieldInfo& f : src->class_->fields()) f.copy(*src, *static_cast<Component*>(to), ctx);
    }
    // The first point where the copy's components can wake, with pose and fields complete. If the
    // original's own flag is off, the copy stays asleep.
    copy->setActive(original.activeSelf_);
    return copy;
}

}  // namespace duskfall
