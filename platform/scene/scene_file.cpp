#include "platform/scene/scene_file.h"

#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/scene/content.h"

namespace duskfall {

Value readSceneDocument(const std::filesystem::path& file) {
    try {
        return parseJson(readTextFile(file));
    } catch (const JsonError& e) {
        throw ContentError(file.string(), "", std::string("not valid JSON: ") + e.what());
    }
}

namespace {

const std::string kObjectKeys[] = {"name",  "tag",   "layer",           "active",     "position", "rotation",
                                   "scale", "keepAcrossLoads", "components", "children"};

struct PendingComponent {
    Component* component;
    const Value* fields;
    GameObject* treeRoot;
    std::string path;  // JSON path of the component entry
};

class SceneBuilder final : public ReadContext {
public:
    SceneBuilder(Engine& engine, Scene& scene, std::string file) : engine_(engine), scene_(scene), file_(std::move(file)) {}

    void build(const Value& doc) {
        if (!doc.isObject()) fail("", "a scene file must be a JSON object");
        for (const auto& [key, v] : doc.members())
            if (key != "settings" && key != "templates" && key != "objects" && key != "name")
                fail(key, "unknown member \"" + key + "\"");
        if (const Value* settings = doc.find("settings")) {
            if (!settings->isObject()) fail("settings", "expected an object");
            scene_.settings = *settings;
        }
        buildList(doc, "templates", true);
        buildList(doc, "objects", false);
        // Fields are read once every object exists, so references may point forward.
        for (const PendingComponent& p : pending_) readFields(p);
    }
    std::vector<GameObject*> kept() const { return keep_; }

    GameObject* resolveObject(const Value& ref) override {
        if (ref.isNull()) return nullptr;
        if (ref.isString()) return resolvePath(ref.asString());
        if (ref.isObject()) {
            if (const Value* t = ref.find("template"); t && t->isString() && ref.size() == 1) {
                GameObject* found = findFrom(scene_.templates, t->asString());
                if (!found) throw FieldError("no template \"" + t->asString() + "\"");
                return found;
            }
        }
        throw FieldError(std::string("expected an object reference (a path string or {\"template\": name}), got ") +
                         ref.typeName());
    }

    const Asset* resolveAsset(const Value& ref, std::type_index type) override {
        if (ref.isNull()) return nullptr;
        if (!ref.isString()) throw FieldError(std::string("expected an asset name, got ") + ref.typeName());
        const Asset* a = engine_.assets().find(type, ref.asString());
        if (!a) throw FieldError("no asset named \"" + ref.asString() + "\" of the field's kind");
        return a;
    }

private:
    [[noreturn]] void fail(const std::string& path, const std::string& message) const {
        throw ContentError(file_, path, message);
    }

    void buildList(const Value& doc, const char* key, bool templates) {
        const Value* list = doc.find(key);
        if (!list) return;
        if (!list->isArray()) fail(key, "expected an array of objects");
        for (std::size_t i = 0; i < list->size(); ++i)
            buildObject(list->asArray()[i], std::string(key) + "[" + std::to_string(i) + "]", nullptr, templates, nullptr);
    }

    template <class F>
    auto field(const std::string& path, F&& read) {
        try {
            return read();
        } catch (const FieldError& e) {
            fail(path + e.path(), e.what());
        }
    }

    void buildObject(const Value& v, const std::string& path, GameObject* parent, bool asTemplate, GameObject* root) {
        if (!v.isObject()) fail(path, "expected an object");
        for (const auto& [key, item] : v.members()) {
            bool known = false;
            for (const auto& k : kObjectKeys) known = known || k == key;
            if (!known) fail(path + "." + key, "unknown member \"" + key + "\"");
        }
        const Value* name = v.find("name");
        if (!name || !name->isString() || name->asString().empty()) fail(path + ".name", "every object needs a name");
        if (name->asString().find('/') != std::string::npos) fail(path + ".name", "an object name cannot contain '/'");
        GameObject* o = engine_.createObjectIn(scene_, name->asString(), parent, asTemplate);
        if (!root) root = o;
        if (const Value* tag = v.find("tag")) {
            if (!tag->isString()) fail(path + ".tag", "expected a string");
            o->setTag(tag->asString());
        }
        if (const Value* layer = v.find("layer")) {
            if (!layer->isInt() || layer->asInt() < 0 || layer->asInt() > 31) fail(path + ".layer", "expected an integer 0 to 31");
            o->setLayer(static_cast<int>(layer->asInt()));
        }
        if (const Value* active = v.find("active")) {
            if (!active->isBool()) fail(path + ".active", "expected true or false");
            o->setActive(active->asBool());  // no callbacks: the scene is still loading
        }
        Transform& t = o->transform();
        if (const Value* p = v.find("position")) t.setLocalPosition(field(path + ".position", [&] { return detail::readVector<3>(*p); }));
        if (const Value* r = v.find("rotation"))
            t.setLocalRotation(eulerRotation(field(path + ".rotation", [&] { return detail::readVector<3>(*r); })));
        if (const Value* s = v.find("scale")) t.setLocalScale(field(path + ".scale", [&] { return detail::readVector<3>(*s); }));
        if (const Value* keep = v.find("keepAcrossLoads")) {
            if (!keep->isBool()) fail(path + ".keepAcrossLoads", "expected true or false");
            if (keep->asBool()) {
                if (parent || asTemplate) fail(path + ".keepAcrossLoads", "only root objects of the scene can be kept");
                keep_.push_back(o);
            }
        }
        if (const Value* comps = v.find("components")) {
            if (!comps->isArray()) fail(path + ".components", "expected an array");
            for (std::size_t i = 0; i < comps->size(); ++i)
                addComponent(*o, comps->asArray()[i], path + ".components[" + std::to_string(i) + "]", root);
        }
        if (const Value* children = v.find("children")) {
            if (!children->isArray()) fail(path + ".children", "expected an array");
            for (std::size_t i = 0; i < children->size(); ++i)
                buildObject(children->asArray()[i], path + ".children[" + std::to_string(i) + "]", o, asTemplate, root);
        }
    }

    void addComponent(GameObject& o, const Value& v, const std::string& path, GameObject* root) {
        if (!v.isObject()) fail(path, "expected an object");
        for (const auto& [key, item] : v.members())
            if (key != "type" && key != "enabled" && key != "fields") fail(path + "." + key, "unknown member \"" + key + "\"");
        const Value* type = v.find("type");
        if (!type || !type->isString()) fail(path + ".type", "every component needs a type");
        const ClassInfo* info = engine_.registry().find(type->asString());
        if (!info) fail(path + ".type", "unknown component \"" + type->asString() + "\"");
        if (!info->creatable()) fail(path + ".type", "component \"" + type->asString() + "\" cannot be made from a scene");
        Component* c = o.addComponent(type->asString());
        if (const Value* enabled = v.find("enabled")) {
            if (!enabled->isBool()) fail(path + ".enabled", "expected true or false");
            c->setEnabled(enabled->asBool());
        }
        const Value* fields = v.find("fields");
        if (fields && !fields->isObject()) fail(path + ".fields", "expected an object of field values");
        if (fields) pending_.push_back({c, fields, root, path + ".fields"});
    }

    void readFields(const PendingComponent& p) {
        currentRoot_ = p.treeRoot;
        for (const auto& [name, value] : p.fields->members()) {
            const FieldInfo* f = p.component->classInfo().field(name);
            const std::string path = p.path + "." + name;
            if (!f) fail(path, "unknown field \"" + name + "\" of " + p.component->className());
            field(path, [&] { f->read(*p.component, value, *this); });
        }
    }

    GameObject* resolvePath(const std::string& path) {
        if (path.rfind("./", 0) == 0) {
            if (!currentRoot_) throw FieldError("relative path outside an object tree");
            if (path.size() == 2) return currentRoot_;
            Transform* t = currentRoot_->transform().find(path.substr(2));
            if (!t) throw FieldError("no object \"" + path + "\" below \"" + currentRoot_->name() + "\"");
            return &t->gameObject();
        }
        GameObject* found = findFrom(scene_.roots, path);
        if (!found) throw FieldError("no object \"" + path + "\" in the scene");
        return found;
    }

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
    std::string file_;
    std::vector<PendingComponent> pending_;
    std::vector<GameObject*> keep_;
    GameObject* currentRoot_ = nullptr;
};

}  // namespace

std::vector<GameObject*> buildScene(Engine& engine, Scene& scene, const Value& document, const std::string& file) {
    SceneBuilder builder(engine, scene, file);
    builder.build(document);
    return builder.kept();
}

}  // namespace duskfall
