// The level the game suites build in code (tests/game/support/level_fixture) and the
// shipped level scene built from its prefabs must not drift apart: every object the
// fixture makes stands in House at the same path, in the same order among its
// siblings, with the same active flag, tag and layer, and the prefabs make no object
// there that the fixture lacks. The fixture carries the components the game suites
// need, in the order the content has them; behaviour a suite tests it adds itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/content.h"
#include "platform/scene/prefab_library.h"
#include "platform/scene/scene_expansion.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "tests/game/support/level_fixture.h"

namespace duskfall::test {
namespace {

// The roots the fixture stands in for, and the templates.
const char* const kRoots[] = {"CameraParent", "FPS Player", "StartPoints", "TouchRig", "GamepadManager",
                              "EventSystem",  "HUD",        "Morva0",      "Morva1",   "Morva2",
                              "Morva3",       "Morva4",     "NPC Manager"};

GameObject* named(const std::vector<GameObject*>& list, const std::string& name) {
    for (GameObject* o : list)
        if (o->name() == name) return o;
    return nullptr;
}

std::vector<std::string> classNames(const GameObject& o) {
    std::vector<std::string> out;
    for (const auto& c : o.components()) out.push_back(c->className());
    return out;
}

bool isSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t at = 0;
    for (const std::string& w : whole)
        if (at < part.size() && part[at] == w) ++at;
    return at == part.size();
}

void compare(const GameObject& fixture, const GameObject& content, std::vector<std::string>& out) {
    const std::string at = (content.isTemplate() ? "template " : "") + content.transform().path();
    if (fixture.activeSelf() != content.activeSelf()) out.push_back(at + ": active flag");
    if (fixture.tag() != content.tag()) out.push_back(at + ": tag " + fixture.tag() + " / " + content.tag());
    if (fixture.layer() != content.layer()) out.push_back(at + ": layer");
    if (!isSubsequence(classNames(fixture), classNames(content))) out.push_back(at + ": components");
    std::vector<std::string> fixtureChildren, contentChildren;
    for (const GameObject* c : fixture.children()) fixtureChildren.push_back(c->name());
    for (const GameObject* c : content.children()) contentChildren.push_back(c->name());
    if (fixtureChildren != contentChildren) {
        std::string f, c;
        for (const auto& n : fixtureChildren) f += " " + n;
        for (const auto& n : contentChildren) c += " " + n;
        out.push_back(at + ": children" + f + " / content:" + c);
        return;
    }
    for (std::size_t i = 0; i < fixture.children().size(); ++i)
        compare(*fixture.children()[i], *content.children()[i], out);
}

TEST(LevelFixtureContent, TheFixtureIsTheShippedLevelsObjectTree) {
    TestWorld w;
    LevelOptions options;
    options.withStartPoints = true;
    buildLevel(w, options);
    const Scene& fixture = *w->activeScene();

    // House as the content builds it, never woken.
    const std::filesystem::path dir = std::filesystem::path(DUSKFALL_SOURCE_DIR) / "content";
    w->scenes().setContent(std::make_shared<const Content>(Content::load(dir)));
    Scene& house = w->createScene("House");
    const auto file = dir / "scenes" / "House.json";
    const ExpandedScene expanded = expandScene(readSceneDocument(file), file.string(), "House", &w->scenes().prefabs());
    buildExpandedScene(w.engine(), house, expanded);

    std::vector<std::string> differences;
    for (const char* name : kRoots) {
        GameObject* f = named(fixture.roots, name);
        GameObject* c = named(house.roots, name);
        if (!f || !c) {
            differences.push_back(std::string(name) + (f ? ": not in House" : ": not in the fixture"));
            continue;
        }
        compare(*f, *c, differences);
    }
    for (GameObject* t : fixture.templates) {
        GameObject* c = named(house.templates, t->name());
        if (!c) differences.push_back("template " + t->name() + ": not in House");
        else compare(*t, *c, differences);
    }
    for (const std::string& d : differences) ADD_FAILURE() << d;
    w->unloadScene(house);
}

}  // namespace
}  // namespace duskfall::test
