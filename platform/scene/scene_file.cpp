/*
 * Reads a scene document from disk and turns an expanded scene into live objects. Building takes
 * two passes: the first makes the objects with their members and components and notes which
 * components have fields, the second reads those fields. While a field is read it can call back
 * into the builder to resolve references, which depend on the root and file scope set just before
 * that read. Faults in a value surface as ContentError carrying the origin kept by the expansion.
 */
#include "platform/scene/scene_file.h"

#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_expansion.h"

namespace duskfall {

// Only JsonError is translated, with an empty JSON path because an unparsed document has no place
// to point at. Other exceptions pass through unchanged.
Value readSceneDocument(const std::filesystem::path& file) {
    try {
        return parseJson(readTextFile(file));
    } catch (const JsonError& e) {
        throw ContentError(file.string(), "", std::string("not valid JSON: ") + e.what());
    }
}

namespace {

// Joins a component made in the first pass to the entry its fields are read from in the second.
// Both are plain pointers, so the expanded scene must outlive the build.
struct PendingFields {
    Component* component;
    const ExpandedComponent* source;
};

// Good for one build, since build() moves the result out. It serves as its own ReadContext, so the
// resolve methods see the state readFields has set.
class SceneBuilder final : public ReadContext {
public:
    SceneBuilder(Engine& engine, Scene& scene, const ExpandedScene& expanded, const SceneBuildOptions& options)
        : engine_(engine), scene_(scene), expanded_(expanded), options_(options) {}

    BuiltScene build() {
        scene_.settings = expanded_.settings;
        for (const auto& t : expanded_.templates) buildObject(*t, nullptr, true);
        for (const auto& o : expanded_.objects) buildObject(*o, nullptr, false);
        // Fields are read once every object exists, so references may point forward.
        for (const PendingFields& p : pending_) readFields(p);
        return std::move(out_);
    }

    GameObject* resolveObject(const Value& ref) override {
        if (ref.isNull()) return nullptr;
        if (ref.isString()) return resolvePath(ref.asString());
        if (ref.isObject()) {
            // The size check makes a reference with further keys beside "template" an error
            // instead of ignoring them.
            if (const Value* t = ref.find("template"); t && t->isString() && ref.size() == 1)
                return findTemplate(t->asString());
        }
        throw FieldError(std::string("expected an object reference (a path string or {\"template\": name}), got ") +
                         ref.typeName());
    }

    // Null is a valid empty reference. The errors thrown here carry no file or origin; readFields
    // catches them and adds both.
    const Asset* resolveAsset(const Value& ref, std::type_index type) override {
        if (ref.isNull()) return nullptr;
        if (!ref.isString()) throw FieldError(std::string("expected an asset name, got ") + ref.typeName());
        const Asset* a = engine_.assets().find(type, ref.asString());
        if (!a) throw FieldError("no asset named \"" + ref.asString() + "\" of the field's kind");
        return a;
    }

private:
    // The text in below is appended to the origin's path as it is, so it must bring its own
    // separator, as ".type" does.
    [[noreturn]] static void fail(const Origin& at, const std::string& below, const std::string& message) {
        throw ContentError(at.file(), at.path + below, message, at.chainNames());
    }

    void buildObject(const ExpandedObject& e, GameObject* parent, bool asTemplate) {
        GameObject* o = engine_.createObjectIn(scene_, e.name, parent, asTemplate);
        // Keyed by the address of the expanded node, which is how a value's root and a scope's
        // templates are later mapped to live objects.
        built_[&e] = o;
        out_.objects.push_back({&e, o});
        for (const auto& [key, value] : e.members) applyMember(*o, key, value, parent != nullptr || asTemplate);
        for (const ExpandedComponent& c : e.components) addComponent(*o, c);
        for (const auto& child : e.children) buildObject(*child, o, asTemplate);
    }

    Vec3 vector(const Sourced& s) {
        try {
            return detail::readVector<3>(s.value);
        } catch (const FieldError& e) {
            fail(s.origin, e.path(), e.what());
        }
    }

    void applyMember(GameObject& o, const std::string& key, const Sourced& s, bool notASceneRoot) {
        const Value& v = s.value;
        if (key == "tag") {
            if (!v.isString()) fail(s.origin, "", "expected a string");
            o.setTag(v.asString());
        } else if (key == "layer") {
            // Both ends are allowed: 0 and 31 pass, -1 and 32 fail. Checking before the cast also
            // keeps a large number from being cut down into the range.
            if (!v.isInt() || v.asInt() < 0 || v.asInt() > 31) fail(s.origin, "", "expected an integer 0 to 31");
            o.setLayer(static_cast<int>(v.asInt()));
        } else if (key == "active") {
            if (!v.isBool()) fail(s.origin, "", "expected true or false");
            o.setActive(v.asBool());  // no callbacks: the scene is still loading
        } else if (key == "position") {
            o.transform().setLocalPosition(vector(s));
        } else if (key == "rotation") {
            o.transform().setLocalRotation(eulerRotation(vector(s)));
        } else if (key == "scale") {
            o.transform().setLocalScale(vector(s));
        } else if (key == "keepAcrossLoads") {
            if (!v.isBool()) fail(s.origin, "", "expected true or false");
            if (v.asBool()) {
                // Only true is refused on children and templates; an explicit false is accepted
                // anywhere.
                if (notASceneRoot) fail(s.origin, "", "only root objects of the scene can be kept");
                out_.kept.push_back(&o);
            }
        }
    }

    void addComponent(GameObject& o, const ExpandedComponent& c) {
        const ClassInfo* info = engine_.registry().find(c.type);
        if (!info) fail(c.origin, ".type", "unknown component \"" + c.type + "\"");
        if (!info->creatable()) fail(c.origin, ".type", "component \"" + c.type + "\" cannot be made from a scene");
        Component* component = o.addComponent(c.type);
        if (c.enabled) {
            if (!c.enabled->value.isBool()) fail(c.enabled->origin, "", "expected true or false");
            component->setEnabled(c.enabled->value.asBool());
        }
        // The entry points into the expanded scene, so it is usable only as long as that scene
        // lives.
        out_.components.push_back({&c, component, &o});
        if (!c.fields.empty()) pending_.push_back({component, &c});
    }

    void readFields(const PendingFields& p) {
        for (const auto& [name, s] : p.source->fields) {
            const FieldInfo* f = p.component->classInfo().field(name);
            if (!f) fail(s.origin, "", "unknown field \"" + name + "\" of " + p.component->className());
            // Set for each field, not once per component, because an override may come from
            // another file than the prefab value beside it, with another meaning for "./" and for
            // template names.
            currentRoot_ = s.root ? built_.at(s.root) : nullptr;
            currentScope_ = s.origin.scope;
            try {
                f->read(*p.component, s.value, *this);
            } catch (const FieldError& e) {
                fail(s.origin, e.path(), e.what());
            }
        }
    }

    // With "./Door/Handle", "Door/Handle" is looked up below the current root; "./" alone is that
    // root itself. Other paths start at the scene's roots. Lenient mode turns only a missing scene
    // path into null; a missing relative path still throws.
    GameObject* resolvePath(const std::string& path) {
        if (path.rfind("./", 0) == 0) {
            if (!currentRoot_) throw FieldError("relative path outside an object tree");
            if (path.size() == 2) return currentRoot_;
            Transform* t = currentRoot_->transform().find(path.substr(2));
            if (!t) throw FieldError("no object \"" + path + "\" below \"" + currentRoot_->name() + "\"");
            return &t->gameObject();
        }
        GameObject* found = findFrom(scene_.roots, path);
        if (!found && !options_.lenientSceneReferences) throw FieldError("no object \"" + path + "\" in the scene");
        return found;
    }

    // Searches just the templates of the file the value was written in, so the same name in
    // another prefab is not found. The path may also lead below a template.
    GameObject* findTemplate(const std::string& path) const {
        std::vector<GameObject*> roots;
        if (currentScope_)
            for (const ExpandedObject* t : currentScope_->templates) roots.push_back(built_.at(t));
        if (GameObject* found = findFrom(roots, path)) return found;
        const bool prefab = currentScope_ && currentScope_->prefab;
        throw FieldError("no template \"" + path + "\"" + (prefab ? " in prefab \"" + currentScope_->name + "\"" : ""));
    }

    // For "/House/Door" the leading slash is dropped, "House" picks the root and "Door" is looked
    // up below it. Roots may share a name: a bare name gives the first, while a longer path moves
    // on to the next root if the rest is not found.
    static GameObject* findFrom(const std::vector<GameObject*>& roots, const std::string& pathIn) {
        std::string_view path = pathIn;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        const std::size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() != rootName) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }

    Engine& engine_;
    Scene& scene_;
    const ExpandedScene& expanded_;
    SceneBuildOptions options_;
    BuiltScene out_;
    std::vector<PendingFields> pending_;
    std::unordered_map<const ExpandedObject*, GameObject*> built_;
    GameObject* currentRoot_ = nullptr;
    const FileScope* currentScope_ = nullptr;
};

}  // namespace

// Unlike expandScene, this can throw when some objects have already been made in the scene.
BuiltScene buildExpandedScene(Engine& engine, Scene& scene, const ExpandedScene& expanded,
                              const SceneBuildOptions& options) {
    return SceneBuilder(engine, scene, expanded, options).build();
}

// Expansion finishes before building starts, so a fault in it leaves no objects behind. Only the
// kept objects are returned, as the other results point into the local expansion, which ends here.
std::vector<GameObject*> buildScene(Engine& engine, Scene& scene, const Value& document, const std::string& file,
                                    PrefabLibrary* prefabs) {
    const ExpandedScene expanded = expandScene(document, file, scene.name, prefabs);
    return buildExpandedScene(engine, scene, expanded).kept;
}

}  // namespace duskfall
