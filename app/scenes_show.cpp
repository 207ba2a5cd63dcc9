/*
 * Prints a scene or prefab by joining two views of it. The expansion knows what the files wrote
 * and where; the objects built from it in an engine know the values in effect, class defaults
 * included. showScene loads the content, expands and builds the named item, narrows it to one
 * subtree if a path is given, and passes the nodes to Printer, which writes text or a JSON value.
 * Printer pairs the views by the addresses of the expanded nodes, so the expansion and the engine
 * must outlive it.
 */
#include "app/scenes_show.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/scene/content.h"
#include "platform/scene/prefab_library.h"
#include "platform/scene/scene_expansion.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

namespace {

constexpr std::size_t kMarkColumn = 64;

// Terminal columns of UTF-8 text: CJK characters take two.
std::size_t columns(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        // Lead bytes 0xE3 to 0xED start the characters from U+3000 to U+DFFF, among them kana, the
        // common ideographs and Hangul syllables. An "A" followed by the bytes E4 B8 AD is 4 bytes
        // long and counts 1 + 2 = 3 columns.
        n += (c >= 0xE3 && c <= 0xED) ? 2 : 1;
    }
    return n;
}

// Climbs from the object to its root and puts each parent's name in front: "Lock" becomes
// "Door/Lock", then "House/Door/Lock". A null pointer gives an empty path.
std::string pathOf(const ExpandedObject* o) {
    std::string out;
    for (; o; o = o->parent) {
        if (out.empty()) out = o->name;
        else out.insert(0, o->name + "/");
    }
    return out;
}

// A value with its "./" paths written out from the root of the tree they belong to;
// `changed` tells whether there was any.
Value resolved(const Value& v, const std::string& root, bool& changed) {
    // The search with rfind at position 0 matches a leading "./" and nothing later in the text.
    // With the root "House/Door", "./Lock" becomes "House/Door/Lock" and "./" alone becomes
    // "House/Door".
    if (v.isString() && v.asString().rfind("./", 0) == 0) {
        changed = true;
        const std::string rest = v.asString().substr(2);
        return rest.empty() ? root : root + "/" + rest;
    }
    // Arrays and objects are copied item by item, since a path may sit at any depth. The flag is
    // shared by the whole recursion and is set but not cleared, so the caller has to start it at
    // false.
    if (v.isArray()) {
        Value::Array out;
        for (const Value& item : v.asArray()) out.push_back(resolved(item, root, changed));
        return Value(std::move(out));
    }
    if (v.isObject()) {
        Value::Members out;
        for (const auto& [key, item] : v.members()) out.emplace_back(key, resolved(item, root, changed));
        return Value(std::move(out));
    }
    return v;
}

const char* fromName(Origin::From from) {
    switch (from) {
        case Origin::From::Scene: return "scene";
        case Origin::From::Prefab: return "prefab";
        case Origin::From::Override: return "override";
    }
    return "?";
}

// Text for the right-hand column. A value without a scope, or one the scene wrote itself, gives an
// empty string, which valueLine takes as no mark; for an override the folders are cut off and the
// file name stays.
std::string mark(const Origin& o) {
    if (!o.scope) return {};
    switch (o.from) {
        case Origin::From::Scene: return {};
        case Origin::From::Prefab: return "prefab " + o.scope->name;
        case Origin::From::Override: return "override in " + std::filesystem::path(o.scope->file).filename().string();
    }
    return {};
}

class Printer {
public:
    // Indexes the built objects and components by the expanded node each came from. The lookups
    // use at(), so a node of another expansion would throw std::out_of_range.
    Printer(const BuiltScene& built, std::ostream& out) : out_(out) {
        for (const auto& o : built.objects) objects_[o.source] = o.object;
        for (const auto& c : built.components) components_[c.source] = c.component;
    }

    // ------------------------------------------------------------------------
    // Text

    void text(const ExpandedObject& o, int depth) {
        std::string head = indent(depth) + o.name;
        if (!o.prefab.empty()) head += "  (instance of " + o.prefab + ")";
        out_ << head << "\n";
        for (const auto& [key, s] : o.members) valueLine(depth + 1, key, s);
        for (const ExpandedComponent& c : o.components) {
            // The live component tells whether it is enabled and which class's fields to list; the
            // expanded one tells what the files wrote.
            const Component* built = components_.at(&c);
            out_ << indent(depth + 1) << c.type << (built->enabled() ? "" : " (disabled)") << "\n";
            // Present when a file wrote it. It is kept apart from the fields, so it needs a line
            // of its own.
            if (c.enabled) valueLine(depth + 2, "enabled", *c.enabled);
            for (const FieldInfo* f : described(built->classInfo())) {
                // A field that a file sets is shown as written, with its origin; for any other the
                // value is read from the live component.
                if (const Sourced* s = c.field(f->name)) valueLine(depth + 2, f->name, *s);
                else defaultLine(depth + 2, f->name, inspect(*f, *built));
            }
        }
        for (const auto& child : o.children) text(*child, depth + 1);
    }

    // ------------------------------------------------------------------------
    // JSON

    Value json(const ExpandedObject& o) {
        // Active state, tag, layer and transform are read from the built object, so they appear
        // even if no file sets them. What the files wrote for the object goes under "members".
        const GameObject* built = objects_.at(&o);
        Value v = Value::object();
        v.set("name", o.name);
        v.set("path", pathOf(&o));
        if (!o.prefab.empty()) v.set("prefab", o.prefab);
        v.set("active", built->activeSelf());
        v.set("tag", built->tag());
        v.set("layer", built->layer());
        const Transform& t = built->transform();
        v.set("position", vector(t.localPosition()));
        v.set("rotation", vector(t.localEulerAngles()));
        v.set("scale", vector(t.localScale()));
        Value members = Value::object();
        for (const auto& [key, s] : o.members) members.set(key, sourced(s));
        v.set("members", std::move(members));
        Value::Array comps;
        for (const ExpandedComponent& c : o.components) {
            Value comp = Value::object();
            comp.set("type", c.type);
            comp.set("enabled", components_.at(&c)->enabled());
            comp.set("from", fromName(c.origin.from));
            comp.set("file", c.origin.file());
            comp.set("at", c.origin.path);
            Value fields = Value::object();
            // "enabled" above is the state in effect and is there for every component; this entry
            // is added when a file wrote the setting.
            if (c.enabled) comp.set("enabledFrom", sourced(*c.enabled));
            const Component& component = *components_.at(&c);
            for (const FieldInfo* f : described(component.classInfo())) {
                const Sourced* s = c.field(f->name);
                // Written or not, a field gets its "value" from the live component. One that no
                // file sets has just that and "from": "default".
                Value entry = s ? sourced(*s) : Value::object({{"from", "default"}});
                entry.set("value", inspect(*f, component));
                fields.set(f->name, std::move(entry));
            }
            comp.set("fields", std::move(fields));
            comps.push_back(std::move(comp));
        }
        v.set("components", Value(std::move(comps)));
        Value::Array children;
        for (const auto& child : o.children) children.push_back(json(*child));
        v.set("children", Value(std::move(children)));
        return v;
    }

private:
    static std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }
    static Value vector(const Vec3& v) { return Value(Value::Array{Value(v.x), Value(v.y), Value(v.z)}); }

    void valueLine(int depth, const std::string& name, const Sourced& s) {
        std::string line = indent(depth) + name + " = " + toJson(s.value);
        bool changed = false;
        const Value r = resolved(s.value, pathOf(s.root), changed);
        // A resolved string is printed bare after the arrow, without JSON quotes; a resolved array
        // or object stays JSON.
        if (changed) line += " -> " + (r.isString() ? r.asString() : toJson(r));
        const std::string where = mark(s.origin);
        const std::size_t width = columns(line);
        // The padding is worked out from display columns, not bytes, so marks stay aligned after
        // wide characters.
        if (!where.empty()) line += std::string(width < kMarkColumn ? kMarkColumn - width : 2, ' ') + where;
        out_ << line << "\n";
    }

    void defaultLine(int depth, const std::string& name, const Value& value) {
        std::string line = indent(depth) + name + " = " + toJson(value);
        const std::size_t width = columns(line);
        out_ << line << std::string(width < kMarkColumn ? kMarkColumn - width : 2, ' ') << "default\n";
    }

    // The fields of a class once each, where first declared, as the last declaration
    // (a class may redeclare a base's field).
    static std::vector<const FieldInfo*> described(const ClassInfo& info) {
        std::vector<const FieldInfo*> out;
        for (const FieldInfo& f : info.fields()) {
            // The lookup by name returns the same FieldInfo for every declaration of that name. If
            // a base and its derived class both declare "speed", the second pass finds the pointer
            // already in the list and adds nothing.
            const FieldInfo* last = info.field(f.name);
            if (std::find(out.begin(), out.end(), last) == out.end()) out.push_back(last);
        }
        return out;
    }

    // A field without an inspect function shows "?", since calling an empty one is not possible.
    static Value inspect(const FieldInfo& f, const Component& c) { return f.inspect ? f.inspect(c) : Value("?"); }

    static Value sourced(const Sourced& s) {
        Value v = Value::object();
        v.set("written", s.value);
        bool changed = false;
        Value r = resolved(s.value, pathOf(s.root), changed);
        // Left out when the value holds no "./" path, so a reader of the JSON must not expect the
        // key.
        if (changed) v.set("resolved", std::move(r));
        v.set("from", fromName(s.origin.from));
        v.set("file", s.origin.file());
        v.set("at", s.origin.path);
        return v;
    }

    // The maps hold plain pointers and own nothing. Their keys are node addresses, so the expanded
    // nodes must not be moved or freed while the printer is in use.
    std::ostream& out_;
    std::map<const ExpandedObject*, const GameObject*> objects_;
    std::map<const ExpandedComponent*, const Component*> components_;
};

// Follows the path one name at a time. Siblings may share a name, so a match whose subtree lacks
// the rest does not end the search: with two roots "A" of which the second has a child "B", "A/B"
// finds the second. When a single name is left, the first match is returned; no match gives null.
const ExpandedObject* findBelow(const std::vector<std::unique_ptr<ExpandedObject>>& roots, const std::string& path) {
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (const auto& r : roots) {
        if (r->name != first) continue;
        if (slash == std::string::npos) return r.get();
        if (const ExpandedObject* found = findBelow(r->children, path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace

int showScene(const std::string& dir, const std::string& name, const std::string& path, bool json, std::ostream& out,
              std::ostream& errors) {
    EngineOptions options;
    options.registry = gameRegistry();
    Engine engine(std::move(options));
    engine.log().setEnabled(false);
    try {
        auto content = std::make_shared<const Content>(Content::load(dir));
        // Has to come before the prefab lookup and the expansion below, which go through the same
        // scene manager.
        engine.scenes().setContent(content);
        const auto sceneFile = content->sceneFile(name);
        // A name counts as a scene if its scene file exists, so a scene hides a prefab of the same
        // name. The prefab library is asked when there is no such file.
        const bool isScene = std::filesystem::is_regular_file(sceneFile);
        PrefabLibrary& prefabs = engine.scenes().prefabs();
        if (!isScene && !prefabs.find(name)) {
            errors << "no scene or prefab named \"" << name << "\" in " << dir << "\n";
            return 1;
        }
        const ExpandedScene expanded =
            isScene ? expandScene(readSceneDocument(sceneFile), sceneFile.string(), name, &prefabs)
                    : expandPrefab(name, prefabs);
        // Nothing is run; the objects are built so that defaults and loaded values can be read
        // from them.
        Scene& scene = engine.createScene(name);
        SceneBuildOptions build;
        // A prefab shown on its own has no scene around it, so references to scene objects cannot
        // be held to the usual rule.
        build.lenientSceneReferences = !isScene;
        const BuiltScene built = buildExpandedScene(engine, scene, expanded, build);
        Printer printer(built, out);

        const ExpandedObject* only = nullptr;
        if (!path.empty()) {
            // Objects are searched before templates, so an object hides a template with the same
            // path.
            only = findBelow(expanded.objects, path);
            if (!only) only = findBelow(expanded.templates, path);
            if (!only) {
                errors << "no object \"" << path << "\" in " << name << "\n";
                return 1;
            }
        }
        if (json) {
            Value doc = Value::object();
            doc.set(isScene ? "scene" : "prefab", name);
            doc.set("file", expanded.file);
            // The shape of the document depends on the path: one subtree goes under "object", a
            // whole scene or prefab under "templates" and "objects".
            if (only) {
                doc.set("object", printer.json(*only));
            } else {
                Value::Array templates, objects;
                for (const auto& t : expanded.templates) templates.push_back(printer.json(*t));
                for (const auto& o : expanded.objects) objects.push_back(printer.json(*o));
                doc.set("templates", Value(std::move(templates)));
                doc.set("objects", Value(std::move(objects)));
            }
            out << toJson(doc, true) << "\n";
            return 0;
        }
        out << name << "  (" << expanded.file << ")\n";
        if (only) {
            printer.text(*only, 0);
            return 0;
        }
        for (const auto& o : expanded.objects) printer.text(*o, 0);
        // The heading is printed when there are templates; they start one level in, to stand below
        // it.
        if (!expanded.templates.empty()) {
            out << "templates:\n";
            for (const auto& t : expanded.templates) printer.text(*t, 1);
        }
        return 0;
    } catch (const ContentError& e) {
        errors << e.what() << "\n";
        return 1;
    }
}

}  // namespace duskfall
