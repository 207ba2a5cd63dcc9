/*
 * Builds the listed scenes and the prefabs of a content folder without running them, and collects
 * what is wrong as findings instead of stopping at the first fault. The built scenes are kept
 * until the end, because a name looked up in one scene may belong to an object that another scene
 * makes. Two name sets are filled while building and read afterwards by the lookup checks, so the
 * building phase has to be complete first. Findings go through one function that drops repeats.
 */
#include "platform/scene/content_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/engine.h"
#include "platform/scene/content.h"
#include "platform/scene/prefab_library.h"
#include "platform/scene/scene_expansion.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

int CheckReport::faults() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const CheckFinding& f) {
        return f.severity == CheckFinding::Severity::Fault;
    }));
}

// There are two severities, so whatever is not a fault is a warning.
int CheckReport::warnings() const { return static_cast<int>(findings.size()) - faults(); }

namespace {

// A scene of the build list, built and kept until every scene is, so that lookups can
// be matched against all of them.
struct BuiltEntry {
    std::string name;
    // Held by pointer so that the expansion stays at one address when the entry is moved into
    // built_; the lookup checks read origins and fields of the expansion through part.source.
    std::unique_ptr<ExpandedScene> expanded;
    BuiltScene built;
    // Set once the build has succeeded. The engine owns the scene, and run() unloads it.
    Scene* scene = nullptr;
};

enum class Presence { Found, OnlyInactive, Missing };

// An object counts as active when neither it nor an ancestor is switched off: an active Lamp below
// an inactive Room is inactive.
bool activeAsBuilt(const GameObject& o) {
    for (const GameObject* at = &o; at; at = at->parent())
        if (!at->activeSelf()) return false;
    return true;
}

// Where Engine::find would look in a loaded scene: a path from the roots, or the first
// object of that name depth first.
std::pair<Presence, GameObject*> findInScene(const Scene& scene, std::string_view nameOrPath, bool includeInactive) {
    GameObject* inactive = nullptr;
    // Returns true to accept the object. A rejected one is remembered, the first in search order,
    // so that the caller can tell "there but inactive" from "missing".
    auto consider = [&](GameObject* o) -> bool {
        if (includeInactive || activeAsBuilt(*o)) return true;
        if (!inactive) inactive = o;
        return false;
    };
    if (nameOrPath.find('/') != std::string_view::npos) {
        // "Room/Lamp" splits into root name "Room" and rest "Lamp"; a leading slash changes
        // nothing. Several roots may share a name, so the search goes on after a root that has no
        // such child or an inactive one.
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        const std::size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* r : scene.roots)
            if (r->name() == rootName)
                if (Transform* t = r->transform().find(rest))
                    if (consider(&t->gameObject())) return {Presence::Found, &t->gameObject()};
    } else {
        GameObject* found = nullptr;
        // Roots and children are pushed in reverse, so the first of them is popped first. This
        // gives depth-first order, parents before children, without recursion.
        std::vector<GameObject*> todo(scene.roots.rbegin(), scene.roots.rend());
        while (!todo.empty() && !found) {
            GameObject* o = todo.back();
            todo.pop_back();
            // An inactive match does not end the search: a later active object of the same name
            // still wins.
            if (o->name() == nameOrPath && consider(o)) found = o;
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) todo.push_back(*it);
        }
        if (found) return {Presence::Found, found};
    }
    return {inactive ? Presence::OnlyInactive : Presence::Missing, inactive};
}

void collectNames(const GameObject& o, std::set<std::string>& out) {
    out.insert(o.name());
    for (const GameObject* c : o.children()) collectNames(*c, out);
}

std::string objectLabel(const GameObject& o) { return (o.isTemplate() ? "template " : "") + o.transform().path(); }

class Checker {
public:
    Checker(Engine& engine, std::shared_ptr<const Content> content, CheckReport& report)
        : engine_(engine), content_(std::move(content)), report_(report) {}

    // The order matters. The content is set before the prefab library is asked for, the name sets
    // are complete before lookups() reads them, missingScenes() reports what lookups() gathered,
    // and the scenes are unloaded last because built_ points at their objects.
    void run() {
        try {
            engine_.scenes().setContent(content_);
        } catch (const ContentError& e) {
            // Reported like any other fault; the scenes and prefabs are still checked.
            fault(e);
        }
        buildScenes();
        strayFiles();
        prefabsAlone();
        for (const BuiltEntry& s : built_) lookups(s);
        missingScenes();
        for (BuiltEntry& s : built_) engine_.unloadScene(*s.scene);
    }

private:
    void fault(const std::string& text) { add(CheckFinding::Severity::Fault, text, text); }
    void fault(const ContentError& e) { add(CheckFinding::Severity::Fault, e); }
    void warning(const std::string& text) { add(CheckFinding::Severity::Warning, text, text); }
    void add(CheckFinding::Severity severity, const ContentError& e) {
        // One place to fix is one finding, however many instances lead to it.
        add(severity, e.what(), e.file() + ": " + e.jsonPath() + ": " + e.message());
    }
    void add(CheckFinding::Severity severity, std::string text, const std::string& place) {
        if (!seen_.insert(place).second) return;
        report_.findings.push_back({severity, std::move(text)});
    }

    void buildScenes() {
        for (const std::string& name : content_->buildList()) {
            const std::string file = content_->sceneFile(name).string();
            BuiltEntry entry;
            entry.name = name;
            // Built into a scene that never finishes loading: nothing wakes up or runs.
            Scene& scene = engine_.createScene(name, content_->buildIndex(name));
            try {
                entry.expanded = std::make_unique<ExpandedScene>(
                    expandScene(readSceneDocument(content_->sceneFile(name)), file, name, &engine_.scenes().prefabs()));
                entry.built = buildExpandedScene(engine_, scene, *entry.expanded);
            } catch (const ContentError& e) {
                fault(e);
                // The scene may be half built. It is unloaded here because it does not enter
                // built_, so the unloading at the end of run() would miss it; its lookups are not
                // checked either.
                engine_.unloadScene(scene);
                continue;
            } catch (const std::exception& e) {
                // Whatever else goes wrong with one file, the others are still checked.
                fault(file + ": " + e.what());
                engine_.unloadScene(scene);
                continue;
            }
            entry.scene = &scene;
            report_.passed.push_back(file);
            // Inactive objects are collected too: these sets say that a name exists somewhere, not
            // that it can be found at a given moment.
            for (const GameObject* r : scene.roots) collectNames(*r, anyScene_);
            for (const GameObject* k : entry.built.kept) collectNames(*k, kept_);
            built_.push_back(std::move(entry));
        }
    }

    void strayFiles() {
        // With an error code, a folder that cannot be opened gives an empty walk instead of an
        // exception.
        std::error_code ec;
        for (const auto& item : std::filesystem::directory_iterator(content_->dir() / "scenes", ec)) {
            if (item.path().extension() != ".json") continue;
            const std::string name = item.path().stem().string();
            if (content_->buildIndex(name) < 0)
                fault(item.path().string() + ": scene \"" + name + "\" is not in build.json");
        }
        // PrefabLibrary::names() leaves such files out, so prefabsAlone() would pass over them
        // without a word.
        for (const auto& item : std::filesystem::directory_iterator(content_->prefabsDir(), ec))
            if (item.path().extension() == ".json" && !PrefabLibrary::validName(item.path().stem().string()))
                fault(item.path().string() + ": not a prefab name (letters, digits, '_', '-', '.' and spaces)");
    }

    void prefabsAlone() {
        PrefabLibrary& prefabs = engine_.scenes().prefabs();
        for (const std::string& name : prefabs.names()) {
            Scene& scene = engine_.createScene("prefab " + name);
            try {
                const ExpandedScene expanded = expandPrefab(name, prefabs);
                SceneBuildOptions options;
                // A prefab on its own has no scene around it, so its references out to one cannot
                // be resolved here.
                options.lenientSceneReferences = true;
                buildExpandedScene(engine_, scene, expanded, options);
                report_.passed.push_back(expanded.file);
            } catch (const ContentError& e) {
                fault(e);
            } catch (const std::exception& e) {
                fault("prefab " + name + ": " + e.what());
            }
            // Reached after success and after both kinds of failure, so one prefab's objects are
            // gone before the next is built.
            engine_.unloadScene(scene);
        }
    }

    // ------------------------------------------------------------------------
    // Lookups

    void lookups(const BuiltEntry& s) {
        // A lookup is declared once per class but checked for each component, because the answer
        // depends on where the component's object stands.
        for (const BuiltScene::Part& part : s.built.components)
            for (const Lookup& lookup : part.component->classInfo().lookups()) check(s, part, lookup);
    }

    std::string at(const BuiltScene::Part& part, const std::string& message) const {
        const Origin& o = part.source->origin;
        return ContentError(o.file(), o.path, message, o.chainNames()).what();
    }

    static std::string who(const BuiltScene::Part& part) {
        return part.component->className() + " on \"" + objectLabel(*part.object) + "\"";
    }

    void check(const BuiltEntry& s, const BuiltScene::Part& part, const Lookup& lookup) {
        switch (lookup.kind) {
            case Lookup::Kind::Scene:
                // Collected by scene name rather than reported at once, so that a missing scene
                // gives one warning listing its loaders. The find below keeps two equal components
                // in one scene from being listed twice.
                if (content_->buildIndex(lookup.name) < 0) {
                    std::string loader = part.component->className() + " in " + s.name;
                    if (!lookup.condition.empty()) loader += " (when " + lookup.condition + ")";
                    auto& loaders = missingScenes_[lookup.name];
                    if (std::find(loaders.begin(), loaders.end(), loader) == loaders.end()) loaders.push_back(loader);
                }
                return;
            case Lookup::Kind::Child:
            case Lookup::Kind::Descendant: below(part, lookup); return;
            case Lookup::Kind::Object:
                // A field that holds a value replaces the lookup by name. An absent or null field
                // leaves the lookup to be made, so it is checked.
                if (!lookup.field.empty())
                    if (const Sourced* given = part.source->field(lookup.field); given && !given->value.isNull())
                        return;
                object(s, part, lookup, lookup.name, who(part) + " looks up \"" + lookup.name + "\"");
                return;
            case Lookup::Kind::ObjectsNamedBy: {
                const Sourced* given = part.source->field(lookup.field);
                if (!given) return;
                std::vector<std::string> names;
                // The field may hold one name or an array of names; array elements that are not
                // strings are skipped.
                if (given->value.isString()) names.push_back(given->value.asString());
                if (given->value.isArray())
                    for (const Value& v : given->value.asArray())
                        if (v.isString()) names.push_back(v.asString());
                for (const std::string& name : names) {
                    const std::string message = who(part) + " field \"" + lookup.field + "\" names \"" + name + "\"";
                    // The fault belongs where the field was written. When a scene overrides the
                    // field of a prefab's component, that is the override in the scene, not the
                    // component in the prefab.
                    const Origin& o = given->origin;
                    object(s, part, lookup, name, message, &o);
                }
                return;
            }
        }
    }

    void object(const BuiltEntry& s, const BuiltScene::Part& part, const Lookup& lookup, const std::string& name,
                const std::string& message, const Origin* written = nullptr) {
        auto report = [&](CheckFinding::Severity severity, const std::string& what) {
            const Origin& o = written ? *written : part.source->origin;
            add(severity, ContentError(o.file(), o.path, message + what, o.chainNames()));
        };
        // Searches the component's own scene first; other scenes matter only when this fails.
        const auto [presence, found] = findInScene(*s.scene, name, lookup.includeInactive);
        if (presence == Presence::Found) {
            // Finding the object is not enough when the lookup goes on to take a component from
            // it.
            if (!lookup.component.empty() && !found->getComponent(lookup.component))
                report(CheckFinding::Severity::Fault,
                       " to take its " + lookup.component + ", but \"" + objectLabel(*found) + "\" has none");
            return;
        }
        // The name sets hold plain names, so a path is cut to its last part: "Audio/Music" becomes
        // "Music". Without a slash rfind gives npos, and npos + 1 is 0, which keeps the whole
        // name.
        const std::string leaf = name.substr(name.rfind('/') + 1);
        // A name below a kept root satisfies the lookup from whichever scene it comes. Names from
        // other objects of other scenes count only when the lookup says it expects one.
        if (kept_.count(leaf) || (lookup.fromAnotherScene && anyScene_.count(leaf))) return;
        if (presence == Presence::OnlyInactive) {
            report(CheckFinding::Severity::Fault, ", but \"" + objectLabel(*found) + "\" is inactive in " + s.name +
                                                      " and only active objects are found");
        } else if (lookup.fromAnotherScene) {
            report(CheckFinding::Severity::Warning,
                   ", an object kept across loads, but no scene of the build list makes one");
        } else {
            report(CheckFinding::Severity::Fault, ", which " + s.name + " does not have");
        }
    }

    /// A name the component finds below its own object, whatever the scene around it.
    void below(const BuiltScene::Part& part, const Lookup& lookup) {
        Transform& own = part.object->transform();
        Transform* found = nullptr;
        std::string where = "below \"" + objectLabel(*part.object) + "\"";
        // A child is looked for by path from the component's own object. A descendant may be at
        // any depth, starting at the own object or, when the lookup has a field, at the object
        // that path leads to. If that start is missing, `found` stays null and the lookup is
        // reported.
        if (lookup.kind == Lookup::Kind::Child) {
            found = own.find(lookup.name);
        } else if (Transform* from = lookup.field.empty() ? &own : own.find(lookup.field)) {
            found = from->findDescendant(lookup.name);
            if (!lookup.field.empty()) where += " in \"" + lookup.field + "\"";
        }
        if (found) return;
        const Origin& o = part.source->origin;
        add(CheckFinding::Severity::Fault,
            ContentError(o.file(), o.path,
                         who(part) + " looks up \"" + lookup.name + "\" " + where + ", which it does not have",
                         o.chainNames()));
    }

    // The map is ordered by scene name, so the warnings come out in a stable order.
    void missingScenes() {
        for (const auto& [scene, loaders] : missingScenes_) {
            std::string text =
                content_->sceneFile(scene).string() + ": scene \"" + scene + "\" is not in build.json; loaded by ";
            for (std::size_t i = 0; i < loaders.size(); ++i) text += (i ? ", " : "") + loaders[i];
            warning(text);
        }
    }

    Engine& engine_;
    std::shared_ptr<const Content> content_;
    CheckReport& report_;
    std::vector<BuiltEntry> built_;
    std::set<std::string> anyScene_;  // names of every object of every scene built
    std::set<std::string> kept_;      // names below the roots scenes keep across loads
    // Missing scene name to the components that load it.
    std::map<std::string, std::vector<std::string>> missingScenes_;
    // Keys of the findings already reported, see add().
    std::set<std::string> seen_;
};

}  // namespace

// The checker holds a reference to the report and is gone before the report is returned.
CheckReport checkContent(Engine& engine, std::shared_ptr<const Content> content) {
    CheckReport report;
    Checker(engine, std::move(content), report).run();
    return report;
}

}  // namespace duskfall
