/*
 * Turns a scene or prefab document into a tree of plain objects in which prefab instances are
 * replaced by the prefab's contents with the instance's overrides applied. A recursive reader
 * walks the JSON, and on meeting an instance it reads the prefab's document the same way, then
 * changes the resulting tree. Values carry their origin: the file, the JSON path, the chain of
 * instances and the root of the tree they were written in. The first fault ends the expansion with
 * a ContentError.
 */
#include "platform/scene/scene_expansion.h"

#include <algorithm>
#include <map>

#include "platform/scene/content.h"
#include "platform/scene/prefab_library.h"

namespace duskfall {

const std::string& Origin::file() const {
    // The caller gets a reference, so an origin without a scope needs an empty string that
    // outlives the call.
    static const std::string none;
    return scope ? scope->file : none;
}

const Sourced* ExpandedComponent::field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return &value;
    return nullptr;
}

const Sourced* ExpandedObject::member(std::string_view key) const {
    for (const auto& [k, value] : members)
        if (k == key) return &value;
    return nullptr;
}

// Replaces a member in place or appends it, so a key added here has one entry and the last value
// set wins.
void ExpandedObject::setMember(const std::string& key, Sourced value) {
    for (auto& [k, old] : members)
        if (k == key) {
            old = std::move(value);
            return;
        }
    members.emplace_back(key, std::move(value));
}

namespace {

using Chain = std::shared_ptr<const std::vector<std::string>>;

// Instances nested in instances multiply: a few files can stand for more objects than
// memory holds. Far above any level (House expands to a few hundred).
constexpr std::size_t kMaxObjects = 50000;
// Deeper trees than any scene needs; keeps every walk of a tree by recursion (this
// expansion, the builder, teardown) far from the stack's end.
constexpr int kMaxObjectDepth = 100;

// Object members other than name, components and children, in the order they apply.
constexpr const char* kMemberKeys[] = {"tag", "layer", "active", "position", "rotation", "scale", "keepAcrossLoads"};

// Both readers and overrides use this list, so a key added to it is accepted in objects, instances
// and overrides alike.
bool isMemberKey(std::string_view key) {
    return std::any_of(std::begin(kMemberKeys), std::end(kMemberKeys), [&](const char* k) { return key == k; });
}

// Paths grow from these helpers: join(item("objects", 2), "tag") gives "objects[2].tag", and an
// empty path adds no leading dot.
std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string item(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
// For keys that may hold slashes or dots themselves: overrides["Arm/Hand"].
std::string keyed(const std::string& path, const std::string& key) { return path + "[\"" + key + "\"]"; }

// Walks up from the object and puts names in front: "Sofa", then "West/Sofa". It needs the parents
// to have their final names already.
std::string scenePath(const ExpandedObject* o) {
    std::string out;
    for (; o; o = o->parent) {
        if (out.empty()) out = o->name;
        else out.insert(0, o->name + "/");
    }
    return out;
}

// One file's tree being read: where its values come from and what "./" means in it.
struct Tree {
    // fail() reads the file name from here, so it must be set before anything can be reported.
    FileScope* scope = nullptr;
    Origin::From from = Origin::From::Scene;
    Chain chain;
    // Set by the first object read with this Tree and copied into values by sourced(). Functions
    // that may set it take the Tree by reference; separate trees get their own copy.
    const ExpandedObject* root = nullptr;
    bool templates = false;  // a template tree (for the instance chain's wording)
};

class Expander {
public:
    Expander(ExpandedScene& out, PrefabLibrary* prefabs) : out_(out), prefabs_(prefabs) {}

    void scene(const Value& doc) {
        // Origins and trees keep pointers to scopes while nested prefabs append more, so the
        // container must not move its elements as it grows.
        FileScope& scope = out_.scopes.emplace_back(FileScope{out_.name, out_.file, false, {}});
        // The chain begins as a list of one entry, the scene's name; instances add theirs behind
        // it.
        Tree base{&scope, Origin::From::Scene, std::make_shared<const std::vector<std::string>>(1, out_.name)};
        if (!doc.isObject()) fail(base, "", "a scene file must be a JSON object");
        for (const auto& [key, v] : doc.members())
            if (key != "settings" && key != "templates" && key != "objects" && key != "name")
                fail(base, key, "unknown member \"" + key + "\"");
        if (const Value* settings = doc.find("settings")) {
            if (!settings->isObject()) fail(base, "settings", "expected an object");
            out_.settings = *settings;
        }
        if (const Value* list = arrayOf(doc, "templates", base))
            for (std::size_t i = 0; i < list->size(); ++i) {
                // A copy for each top object, so that each becomes the root of its own values
                // instead of sharing the first one's.
                Tree t = base;
                t.templates = true;
                auto o = object(list->asArray()[i], item("templates", i), t, nullptr, false);
                // The scope keeps a plain pointer for finding the templates of this file;
                // out_.templates owns the object.
                scope.templates.push_back(o.get());
                out_.templates.push_back(std::move(o));
            }
        if (const Value* list = arrayOf(doc, "objects", base))
            for (std::size_t i = 0; i < list->size(); ++i) {
                Tree t = base;
                out_.objects.push_back(object(list->asArray()[i], item("objects", i), t, nullptr, false));
            }
    }

    void prefabAlone(const std::string& name) {
        auto chain = std::make_shared<const std::vector<std::string>>(1, name);
        // A missing prefab has no file to blame yet, so this scope carries the prefab's name until
        // the entry is found.
        FileScope& holder = out_.scopes.emplace_back(FileScope{name, name, false, {}});
        Tree outer{&holder, Origin::From::Scene, chain};
        const PrefabLibrary::Entry* entry = findPrefab(name, outer, "");
        if (!entry) fail(outer, "", "no prefab \"" + name + "\"");
        out_.file = entry->file;
        holder.file = entry->file;
        // Pushed before the templates are expanded by prefabScope, so that a template placing this
        // same prefab is caught as a cycle.
        stack_.push_back(name);
        FileScope& scope = prefabScope(name, *entry, chain);
        Tree inner{&scope, Origin::From::Prefab, chain};
        if (!entry->document.isObject())
            fail(inner, "", "a prefab file must be a JSON object: one object and its templates");
        auto root = object(entry->document, "", inner, nullptr, true);
        root->prefab = name;
        out_.objects.push_back(std::move(root));
    }

private:
    [[noreturn]] void fail(const Tree& t, const std::string& path, const std::string& message) const {
        throw ContentError(t.scope->file, path, message, t.chain ? *t.chain : std::vector<std::string>{});
    }

    Sourced sourced(const Tree& t, const Value& v, const std::string& path, Origin::From from) const {
        return Sourced{v, Origin{from, t.scope, path, t.chain}, t.root};
    }

    const Value* arrayOf(const Value& doc, const char* key, const Tree& t) const {
        const Value* list = doc.find(key);
        if (list && !list->isArray()) fail(t, key, "expected an array of objects");
        return list;
    }

    // Slashes are refused because paths use them as separators: an object named "A/B" could not be
    // told from B below A.
    std::string objectName(const Value& v, const std::string& path, const Tree& t) const {
        const Value* name = v.find("name");
        if (!name || !name->isString() || name->asString().empty())
            fail(t, join(path, "name"), "every object needs a name");
        if (name->asString().find('/') != std::string::npos)
            fail(t, join(path, "name"), "an object name cannot contain '/'");
        return name->asString();
    }

    // `rename`: the name an instance gives the root of its prefab, set before the
    // children are read so that the instance chains below it name it right.
    std::unique_ptr<ExpandedObject> object(const Value& v, const std::string& path, Tree& tree, ExpandedObject* parent,
                                           bool prefabTop, const std::string& rename = {}) {
        if (!v.isObject()) fail(tree, path, "expected an object");
        // Instances leave before the counting below. The root of the prefab's document comes back
        // through this function and is counted then, so an instance is not counted twice.
        if (v.find("prefab")) return instance(v, path, tree, parent, prefabTop, rename);
        for (const auto& [key, x] : v.members()) {
            // "templates" is accepted at the top of a prefab file but not read here: prefabScope
            // has already expanded them.
            const bool known = key == "name" || key == "components" || key == "children" || isMemberKey(key) ||
                               (prefabTop && key == "templates");
            if (!known) fail(tree, join(path, key), "unknown member \"" + key + "\"");
        }
        // The 50000th object passes and the next one fails. Objects that an override removes later
        // still count, since they were built.
        if (++objects_ > kMaxObjects)
            fail(tree, path, "the scene expands to more than " + std::to_string(kMaxObjects) + " objects");
        int depth = 1;
        // Counts from 1 for the object itself: 99 ancestors make depth 100, which passes, and 100
        // ancestors fail. Parents reach across instance borders, so nesting through prefabs counts
        // as well.
        for (const ExpandedObject* p = parent; p; p = p->parent)
            if (++depth > kMaxObjectDepth)
                fail(tree, path, "objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        auto o = std::make_unique<ExpandedObject>();
        // The object's own name is checked even when `rename` replaces it, so a prefab's root
        // needs a valid name of its own.
        o->name = objectName(v, path, tree);
        if (!rename.empty()) o->name = rename;
        o->origin = Origin{tree.from, tree.scope, path, tree.chain};
        o->parent = parent;
        // Comes before the members and children are read, because their values take the root from
        // the tree.
        if (!tree.root) tree.root = o.get();
        // Goes by the key list, not by the order in the document, so members are stored in the
        // list's order.
        for (const char* key : kMemberKeys)
            if (const Value* m = v.find(key))
                o->members.emplace_back(key, sourced(tree, *m, join(path, key), tree.from));
        if (const Value* comps = v.find("components")) {
            if (!comps->isArray()) fail(tree, join(path, "components"), "expected an array");
            for (std::size_t i = 0; i < comps->size(); ++i)
                component(*o, comps->asArray()[i], item(join(path, "components"), i), tree, tree.from);
        }
        if (const Value* children = v.find("children")) {
            if (!children->isArray()) fail(tree, join(path, "children"), "expected an array");
            for (std::size_t i = 0; i < children->size(); ++i)
                o->children.push_back(
                    object(children->asArray()[i], item(join(path, "children"), i), tree, o.get(), false));
        }
        return o;
    }

    void component(ExpandedObject& o, const Value& v, const std::string& path, const Tree& tree, Origin::From from) {
        if (!v.isObject()) fail(tree, path, "expected an object");
        // Unknown members are refused, so a misspelt "feilds" is a fault rather than a component
        // that quietly keeps its defaults.
        for (const auto& [key, x] : v.members())
            if (key != "type" && key != "enabled" && key != "fields")
                fail(tree, join(path, key), "unknown member \"" + key + "\"");
        const Value* type = v.find("type");
        if (!type || !type->isString() || type->asString().empty())
            fail(tree, join(path, "type"), "every component needs a type");
        ExpandedComponent c;
        c.type = type->asString();
        c.origin = Origin{from, tree.scope, path, tree.chain};
        if (const Value* enabled = v.find("enabled")) c.enabled = sourced(tree, *enabled, join(path, "enabled"), from);
        if (const Value* fields = v.find("fields")) {
            if (!fields->isObject()) fail(tree, join(path, "fields"), "expected an object of field values");
            for (const auto& [name, value] : fields->members())
                c.fields.emplace_back(name, sourced(tree, value, join(join(path, "fields"), name), from));
        }
        o.components.push_back(std::move(c));
    }

    // --------------------------------------------------------------------------
    // Instances

    const PrefabLibrary::Entry* findPrefab(const std::string& name, const Tree& user, const std::string& path) {
        if (!prefabs_) fail(user, path, "prefab \"" + name + "\": no prefabs are available here");
        if (!PrefabLibrary::validName(name))
            fail(user, path, "\"" + name + "\" is not a prefab name (letters, digits, '_', '-', '.' and spaces)");
        // The library knows the damaged file but not who asked for it, so the error is thrown
        // again with the user's chain.
        try {
            return prefabs_->find(name);
        } catch (const ContentError& e) {
            // A damaged prefab file: named as it is, reached through the user's chain.
            throw ContentError(e.file(), e.jsonPath(), e.message(),
                               user.chain ? *user.chain : std::vector<std::string>{});
        }
    }

    // Starts at the first use of the name, leaving out prefabs that merely lead to the loop: with
    // House, A, B on the stack and A named again the text is "A -> B -> A".
    std::string cycle(const std::string& name) const {
        std::string out;
        for (auto it = std::find(stack_.begin(), stack_.end(), name); it != stack_.end(); ++it) out += *it + " -> ";
        return out + name;
    }

    std::unique_ptr<ExpandedObject> instance(const Value& v, const std::string& path, Tree& outer,
                                             ExpandedObject* parent, bool prefabTop, const std::string& rename) {
        // The instance's own members are checked before the prefab is looked up, so faults in the
        // placing file are reported first.
        for (const auto& [key, x] : v.members()) {
            if (key == "components" || key == "children")
                fail(outer, join(path, key),
                     "an instance takes more " + key + " through its overrides (" +
                         (key == "components" ? "addComponents" : "addChildren") + ")");
            const bool known = key == "prefab" || key == "name" || key == "overrides" || isMemberKey(key) ||
                               (prefabTop && key == "templates");
            if (!known) fail(outer, join(path, key), "unknown member \"" + key + "\" of an instance");
        }
        const Value& p = *v.find("prefab");
        const std::string prefabPath = join(path, "prefab");
        if (!p.isString() || p.asString().empty()) fail(outer, prefabPath, "expected a prefab name");
        const std::string name = p.asString();
        // The stack holds the prefabs being expanded right now, not those already done, so placing
        // one prefab many times side by side is fine.
        if (std::find(stack_.begin(), stack_.end(), name) != stack_.end())
            fail(outer, prefabPath, "prefab \"" + name + "\" contains itself: " + cycle(name));
        const PrefabLibrary::Entry* entry = findPrefab(name, outer, prefabPath);
        if (!entry) fail(outer, prefabPath, "no prefab \"" + name + "\" (content/prefabs/" + name + ".json)");
        const Value& doc = entry->document;

        // The name comes from the outer instance if it gave one, else from this instance, else
        // from the prefab's document. A prefab whose document is itself an instance passes through
        // here twice, which is how the outermost name wins.
        std::string instanceName = rename;
        if (instanceName.empty() && v.find("name")) instanceName = objectName(v, path, outer);
        else if (const Value* n = doc.find("name"); instanceName.empty() && n && n->isString())
            instanceName = n->asString();
        const std::string at =
            (outer.templates ? "template " : "") + (parent ? scenePath(parent) + "/" + instanceName : instanceName);
        // The outer chain is copied, not extended, because sibling instances and the outer tree's
        // values share it.
        auto chain =
            std::make_shared<std::vector<std::string>>(outer.chain ? *outer.chain : std::vector<std::string>{});
        chain->push_back(name + " at " + at);

        stack_.push_back(name);
        // Expands the prefab's templates on the first use within this expansion; later instances
        // get the same scope.
        FileScope& scope = prefabScope(name, *entry, chain);
        Tree inner{&scope, Origin::From::Prefab, chain, nullptr, outer.templates};
        if (!doc.isObject()) fail(inner, "", "a prefab file must be a JSON object: one object and its templates");
        // Reads the prefab as if the file were new for this instance, so instances share no
        // objects and overrides on one do not reach another.
        auto root = object(doc, "", inner, parent, true, instanceName);
        stack_.pop_back();

        root->parent = parent;
        root->prefab = name;
        // Where the instance itself was written, in the placing file; root->origin still points
        // into the prefab file.
        root->instance = Origin{Origin::From::Override, outer.scope, path, outer.chain};
        // When the instance is the top object of its own file, it is that file's root. This has to
        // come before the members and overrides below, since sourced() copies the root into their
        // values.
        if (!outer.root) outer.root = root.get();
        // The name is empty when neither this instance nor the prefab's document gives one, as for
        // a document that is just another instance; the root then keeps the name found further in.
        if (!instanceName.empty()) root->name = instanceName;
        for (const char* key : kMemberKeys)
            if (const Value* m = v.find(key))
                root->setMember(key, sourced(outer, *m, join(path, key), Origin::From::Override));
        // Applied last, so an override of the instance itself ("" or ".") wins over the same
        // member written beside it.
        if (const Value* overrides = v.find("overrides"))
            applyOverrides(*root, *overrides, join(path, "overrides"), outer);
        return root;
    }

    // Templates belong to the file, not to an instance: ten instances of one prefab share one set.
    // A fault in a template therefore shows the chain of the first instance that used the prefab.
    FileScope& prefabScope(const std::string& name, const PrefabLibrary::Entry& entry, const Chain& chain) {
        if (auto it = prefabScopes_.find(name); it != prefabScopes_.end()) return *it->second;
        FileScope& scope = out_.scopes.emplace_back(FileScope{name, entry.file, true, {}});
        prefabScopes_[name] = &scope;
        Tree t{&scope, Origin::From::Prefab, chain, nullptr, true};
        if (const Value* list = arrayOf(entry.document, "templates", t))
            for (std::size_t i = 0; i < list->size(); ++i) {
                // The copy still has no root, so each template becomes the root for its own
                // values.
                Tree own = t;
                auto o = object(list->asArray()[i], item("templates", i), own, nullptr, false);
                scope.templates.push_back(o.get());
                out_.templates.push_back(std::move(o));
            }
        return scope;
    }

    // --------------------------------------------------------------------------
    // Overrides

    static ExpandedObject* below(ExpandedObject& root, std::string_view path) {
        // Both "" and "." mean the instance itself.
        if (path.empty() || path == ".") return &root;
        ExpandedObject* at = &root;
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            ExpandedObject* next = nullptr;
            // Looks at direct children and takes the first of a given name, so a later sibling
            // with the same name cannot be reached. "Arm/Hand" finds Arm first, then Hand among
            // Arm's children.
            for (const auto& c : at->children)
                if (c->name == name) {
                    next = c.get();
                    break;
                }
            if (!next) return nullptr;
            at = next;
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return at;
    }

    void applyOverrides(ExpandedObject& root, const Value& overrides, const std::string& path, Tree& outer) {
        if (!overrides.isObject()) fail(outer, path, "expected an object of overrides by path below the instance");
        // Each target is looked up in the tree as the earlier overrides left it: an object added
        // by one can be a target of the next, and a path into a removed object fails.
        for (const auto& [target, spec] : overrides.members()) {
            const std::string at = keyed(path, target);
            ExpandedObject* o = below(root, target);
            if (!o) fail(outer, at, "no object \"" + target + "\" below the instance of \"" + root.prefab + "\"");
            applyOverride(*o, o == &root, spec, at, outer);
        }
    }

    void applyOverride(ExpandedObject& o, bool isRoot, const Value& spec, const std::string& at, Tree& outer) {
        if (!spec.isObject())
            fail(outer, at,
                 "expected an object: members to set, components by type, addChildren, addComponents or remove");
        if (const Value* remove = spec.find("remove")) {
            // Nothing may stand beside "remove", since it would be applied to an object that no
            // longer exists.
            if (!remove->isBool() || !remove->asBool() || spec.size() != 1)
                fail(outer, join(at, "remove"), "expected \"remove\": true, alone");
            if (isRoot)
                fail(outer, join(at, "remove"), "the instance itself cannot be removed: leave the instance out");
            // The parent is present because the instance's own root was refused above.
            auto& siblings = o.parent->children;
            // Destroys `o` with everything below it, so the function has to return without
            // touching it again.
            std::erase_if(siblings, [&](const std::unique_ptr<ExpandedObject>& c) { return c.get() == &o; });
            return;
        }
        for (const auto& [key, v] : spec.members()) {
            const std::string kp = join(at, key);
            if (isMemberKey(key)) {
                // Refused for the root as well: the member goes on the instance, beside "prefab".
                if (key == "keepAcrossLoads") fail(outer, kp, "only the instance itself can be kept across loads");
                o.setMember(key, sourced(outer, v, kp, Origin::From::Override));
            } else if (key == "addChildren") {
                if (!v.isArray()) fail(outer, kp, "expected an array of objects");
                // The copy keeps the placing file's root, so references in the added objects are
                // read as that file's; only the origin kind changes.
                Tree added = outer;
                added.from = Origin::From::Override;
                for (std::size_t i = 0; i < v.size(); ++i)
                    o.children.push_back(object(v.asArray()[i], item(kp, i), added, &o, false));
            } else if (key == "addComponents") {
                if (!v.isArray()) fail(outer, kp, "expected an array of components");
                for (std::size_t i = 0; i < v.size(); ++i)
                    component(o, v.asArray()[i], item(kp, i), outer, Origin::From::Override);
            } else if (key == "name" || key == "children" || key == "components" || key == "prefab") {
                fail(outer, kp,
                     "\"" + key +
                         "\" cannot be overridden (objects keep their names and paths; use addChildren, "
                         "addComponents or remove)");
            } else {
                // Any other key is taken as a component type, so a misspelt "postion" is reported
                // as a missing component of that name.
                overrideComponent(o, key, v, kp, outer);
            }
        }
    }

    // Replaces the prefab's value for the field, or adds the field when the prefab left it out.
    static void setField(ExpandedComponent& c, const std::string& name, Sourced value) {
        for (auto& [key, old] : c.fields)
            if (key == name) {
                old = std::move(value);
                return;
            }
        c.fields.emplace_back(name, std::move(value));
    }

    void overrideComponent(ExpandedObject& o, const std::string& selector, const Value& v, const std::string& kp,
                           const Tree& outer) {
        // "Type" (the only one of its type) or "Type[i]" (the i-th of that type).
        std::string type = selector;
        std::optional<std::size_t> index;
        // For "Light[1]" the bracket is at 5 and the size is 8, so one digit is taken and the type
        // is "Light". "Light[]" fails the test open + 2 < size and stays a type name as written.
        if (const auto open = selector.rfind('[');
            open != std::string::npos && selector.back() == ']' && open + 2 < selector.size()) {
            const std::string digits = selector.substr(open + 1, selector.size() - open - 2);
            if (std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }) &&
                digits.size() < 6) {
                type = selector.substr(0, open);
                index = std::stoul(digits);
            }
        }
        // Pointers into o.components, valid because nothing is added to it before they are used.
        // Components that an earlier addComponents put there are counted too.
        std::vector<ExpandedComponent*> same;
        for (auto& c : o.components)
            if (c.type == type) same.push_back(&c);
        const std::string count = std::to_string(same.size());
        if (same.empty()) fail(outer, kp, "\"" + o.name + "\" has no " + type + " component");
        if (index && *index >= same.size())
            fail(outer, kp,
                 "\"" + o.name + "\" has " + count + " " + type + " component" + (same.size() == 1 ? "" : "s") + ": " +
                     selector + " is not one of them");
        // Without an index the choice must be clear, so two or more of the type are a fault rather
        // than a silent pick of the first.
        if (!index && same.size() > 1)
            fail(outer, kp,
                 "\"" + o.name + "\" has " + count + " " + type + " components: say which, " + type + "[0] to " + type +
                     "[" + std::to_string(same.size() - 1) + "]");
        ExpandedComponent& c = *same[index.value_or(0)];
        if (!v.isObject()) fail(outer, kp, "expected an object of field values");
        for (const auto& [name, value] : v.members()) {
            Sourced s = sourced(outer, value, join(kp, name), Origin::From::Override);
            // "enabled" sits beside the fields here, unlike in a component, where they have an
            // object of their own; it sets the component's switch, not a field.
            if (name == "enabled") {
                c.enabled = std::move(s);
                continue;
            }
            setField(c, name, std::move(s));
        }
    }

    ExpandedScene& out_;
    PrefabLibrary* prefabs_;
    // An exception leaves names on it, which does no harm because the expander is not used again.
    std::vector<std::string> stack_;  // prefabs being expanded, outermost first
    // Points into out_.scopes; one entry for each prefab met in this expansion.
    std::map<std::string, FileScope*> prefabScopes_;
    std::size_t objects_ = 0;
};

}  // namespace

// `prefabs` may be null for a scene without instances; the first instance then fails.
ExpandedScene expandScene(const Value& document, const std::string& file, const std::string& sceneName,
                          PrefabLibrary* prefabs) {
    ExpandedScene out;
    out.name = sceneName;
    out.file = file;
    Expander(out, prefabs).scene(document);
    return out;
}

// The file name is filled in once the prefab is found.
ExpandedScene expandPrefab(const std::string& name, PrefabLibrary& prefabs) {
    ExpandedScene out;
    out.name = name;
    Expander(out, &prefabs).prefabAlone(name);
    return out;
}

}  // namespace duskfall
