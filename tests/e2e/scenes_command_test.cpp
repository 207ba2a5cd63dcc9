// `duskfall scenes check` on copies of the shipped content with one thing broken: the
// check fails naming what a component looks up and the scene lacks.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/json.h"
#include "platform/core/value.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

using test::BinaryRun;
using test::quoted;

using test::contains;

// Runs the built binary's `scenes check` and `scenes show` as processes and judges them by exit
// code and printed text. Cases that need faulty content copy the content tree into the fixture's
// temporary folder, parse House.json, change the parsed Value in place and write it back, then
// pass that folder to the check. The lookup helpers return references into the parsed document, so
// an edit reaches the file only because the same Value is written afterwards. Expected strings
// repeat names, values and positions from the shipped scenes and prefabs, so a change to that
// content can require a change here.
class ScenesCommandTest : public ::testing::Test {
protected:
    /// A copy of the shipped content whose House.json `edit` changes.
    fs::path houseCopy(const std::function<void(Value& house)>& edit) {
        // The counter gives every call in a test its own folder (content1, content2, ...). Reusing
        // one would carry over the previous edit, and fs::copy without an overwrite option fails
        // on files that already exist.
        fs::path content = tmp.path() / ("content" + std::to_string(++copies));
        // Without `recursive` the subfolders, scenes among them, would not be copied.
        fs::copy(fs::path(DUSKFALL_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        const fs::path file = content / "scenes" / "House.json";
        Value house = parseJson(test::readFile(file));
        // An exception from `edit`, such as a root that is not found, leaves before the write and
        // fails the test instead of checking unedited content.
        edit(house);
        test::writeFile(file, toJson(house, true));
        return content;
    }
    test::TempDir tmp{"duskfall-scenes"};
    int copies = 0;
};

// Returns the array inside `house` itself, so erasing from it or changing an element changes the
// document. It throws when the key is missing, as an empty result would hide that the edit did
// nothing.
Value::Array& objects(Value& house) {
    for (auto& [key, v] : house.members())
        if (key == "objects") return v.asArray();
    throw std::runtime_error("House.json has no objects");
}

// An entry with no name, or with a name that is not a string, counts as no match, so callers can
// scan mixed entries without checking first.
bool named(const Value& o, const std::string& name) {
    const Value* n = o.find("name");
    return n && n->isString() && n->asString() == name;
}

/// The root object of House called `name` (written as an object or an instance).
Value& root(Value& house, const std::string& name) {
    // Only the top level is searched, not children, and the first entry in file order wins when a
    // name occurs twice.
    for (Value& o : objects(house))
        if (named(o, name)) return o;
    throw std::runtime_error("House.json has no root " + name);
}

// Drops every root with this name, along with whatever is nested in it. Unlike `root`, it does not
// complain when nothing matches; the case using it would then fail because the check exits with 0.
void removeRoot(Value& house, const std::string& name) {
    std::erase_if(objects(house), [&](const Value& o) { return named(o, name); });
}

TEST_F(ScenesCommandTest, TheShippedContentPasses) {
    const BinaryRun r = test::runDuskfall("scenes check");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "ok ")) << r.out;
    // This is the wording the missing-name cases below expect, so here its absence shows that no
    // lookup of that kind failed.
    EXPECT_FALSE(contains(r.out, "does not have")) << r.out;
}

TEST_F(ScenesCommandTest, WarningsFailTheCheckOnlyWhenStrict) {
    // The loading screen loads the level scenes by "Map" and looks for the menus' music.
    const fs::path content = tmp.path() / "loading-only";
    // With Loading alone in the build list, the level scenes it loads and the object it looks up
    // are missing, which gives warnings but no faults.
    test::writeFile(content / "build.json", R"({"scenes": ["Loading"]})");
    test::writeFile(content / "scenes/Loading.json",
                    R"({"objects": [{"name": "L", "components": [{"type": "Loading"}]}]})");
    const BinaryRun lenient = test::runDuskfall("scenes check " + quoted(content));
    EXPECT_EQ(lenient.code, 0) << lenient.out;
    EXPECT_TRUE(contains(lenient.out, "warning: ")) << lenient.out;
    // The condition in brackets is part of what is tested: the warning must say which stored value
    // leads to the missing scene.
    EXPECT_TRUE(
        contains(lenient.out, "scene \"House\" is not in build.json; loaded by Loading in Loading (when \"Map\" = 0)"))
        << lenient.out;
    EXPECT_TRUE(contains(lenient.out,
                         "looks up \"music\", an object kept across loads, but no scene of the build list makes one"))
        << lenient.out;
    // The same folder is checked again, so the flag alone turns exit code 0 into 1.
    const BinaryRun strict = test::runDuskfall("scenes check --strict " + quoted(content));
    EXPECT_EQ(strict.code, 1) << strict.out;
}

// The first two cases remove a root that a component looks up. The third keeps it in the file but
// inactive, which has its own message, so absent and switched-off objects stay distinguishable.
TEST_F(ScenesCommandTest, ACopyOfHouseLackingANameAComponentLooksUpFailsNamingIt) {
    struct Case {
        const char* what;
        std::function<void(Value&)> edit;
        std::string mentions;
    } cases[] = {
        {"no NPC list", [](Value& h) { removeRoot(h, "NPC Manager"); },
         "FPSPlayer on \"FPS Player\" looks up \"NPC Manager\", which House does not have"},
        {"no light", [](Value& h) { removeRoot(h, "Directional light"); },
         "DinosaurCount on \"HUD/DinoCounter\" looks up \"Directional light\", which House does not have"},
        {"the NPC list switched off", [](Value& h) { root(h, "NPC Manager").set("active", false); },
         "looks up \"NPC Manager\", but \"NPC Manager\" is inactive in House"},
    };
    // Each case starts from a fresh copy, so its faults come from its own edit and not from an
    // earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path content = houseCopy(c.edit);
        const BinaryRun r = test::runDuskfall("scenes check " + quoted(content));
        EXPECT_EQ(r.code, 1) << r.out;
        // A substring match allows further faults from the same edit, since more than one
        // component may look up the removed object.
        EXPECT_TRUE(contains(r.out, c.mentions)) << r.out;
        EXPECT_TRUE(contains(r.out, "fault(s) in the scenes of")) << r.out;
    }
}

TEST_F(ScenesCommandTest, ShowPrintsTheExpandedTreeAndWhereEachValueCameFrom) {
    const BinaryRun r = test::runDuskfall("scenes show House --path ZombiesWest/ZombieSofa");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* line : {"ZombieSofa  (instance of Zombie)", "AI", "Head"})
        EXPECT_TRUE(contains(r.out, line)) << line << r.out;
    // Returns the text from `part` to the end of its line, so a value and its origin must stand on
    // the same line to pass. A missing `part` gives an empty string, which then fails the check
    // for the origin. On a last line without a newline the length is larger than what remains, and
    // substr stops at the end of the text.
    auto lineWith = [&](const std::string& part) {
        const auto at = r.out.find(part);
        if (at == std::string::npos) return std::string();
        return r.out.substr(at, r.out.find('\n', at) - at);
    };
    EXPECT_TRUE(contains(lineWith("standWatch = true"), "override in House.json")) << r.out;
    // The zombie is a variant of the humanoid: the base's values, and the variant's own.
    EXPECT_TRUE(contains(lineWith("factionNum = 3"), "prefab Humanoid")) << r.out;
    EXPECT_TRUE(contains(lineWith("dieSound = \"zombieDie\""), "override in Zombie.json")) << r.out;
    // Together these lines cover the layers a value can come from: the field's default, the base
    // prefab, the variant's override and the scene's override.
    EXPECT_TRUE(contains(lineWith("position = [-6,0,-8]"), "override in House.json")) << r.out;
    // The reference is printed as written and then as the object it resolves to, here the zombie
    // itself.
    EXPECT_TRUE(contains(lineWith("m_animationObj = \"./\""), "-> ZombiesWest/ZombieSofa")) << r.out;
    EXPECT_TRUE(contains(lineWith("randomSpawnChance = "), "default")) << "a field no file sets: " << r.out;
    EXPECT_FALSE(contains(r.out, "ZombieHall")) << "only the subtree asked for";

    const BinaryRun nested = test::runDuskfall("scenes show House --path HUD/Win/NextButton");
    ASSERT_EQ(nested.code, 0) << nested.out;
    EXPECT_TRUE(contains(nested.out, "NextButton  (instance of ResultButton)")) << nested.out;
    EXPECT_TRUE(contains(nested.out, "override in LevelHud.json")) << "an override written in the outer prefab";

    const BinaryRun json = test::runDuskfall("scenes show House --json --path ZombiesWest/ZombieSofa");
    ASSERT_EQ(json.code, 0) << json.out;
    const Value doc = parseJson(json.out);
    const Value& object = *doc.find("object");
    EXPECT_EQ(object.find("prefab")->asString(), "Zombie");
    // Components are a list rather than a map by type, so the wanted one is searched for. The
    // pointer stays null when there is none, and the assertion below stops the test before it is
    // used.
    const Value* ai = nullptr;
    for (const Value& c : object.find("components")->asArray())
        if (c.find("type")->asString() == "AI") ai = &c;
    ASSERT_NE(ai, nullptr);
    const Value& standWatch = *ai->find("fields")->find("standWatch");
    EXPECT_EQ(standWatch.find("from")->asString(), "override");
    // This location depends on the order in House.json: inserting a root ahead of this one shifts
    // the 15, and a new first child shifts the 0.
    EXPECT_EQ(standWatch.find("at")->asString(), "objects[15].children[0].overrides[\"\"].AI.standWatch");
    EXPECT_EQ(ai->find("fields")->find("factionNum")->find("from")->asString(), "prefab");
    EXPECT_EQ(ai->find("fields")->find("randomSpawnChance")->find("from")->asString(), "default");
    const Value* health = nullptr;
    for (const Value& c : object.find("components")->asArray())
        if (c.find("type")->asString() == "CharacterDamage") health = &c;
    ASSERT_NE(health, nullptr);
    const Value& body = *health->find("fields")->find("m_animationObj");
    EXPECT_EQ(body.find("written")->asString(), "./");
    EXPECT_EQ(body.find("value")->asString(), "ZombiesWest/ZombieSofa") << "as loaded: the path of what it points at";

    // `show` also takes a prefab's name in place of a scene's.
    const BinaryRun prefab = test::runDuskfall("scenes show Zombie");
    EXPECT_EQ(prefab.code, 0) << prefab.out;
    EXPECT_TRUE(contains(prefab.out, "ZombieDead")) << "a prefab on its own, with its templates";

    // An unknown scene and an unknown path inside a known scene both exit with 1 and a message,
    // rather than printing an empty tree.
    for (const char* args : {"scenes show Nowhere", "scenes show House --path No/Such"}) {
        const BinaryRun bad = test::runDuskfall(args);
        EXPECT_EQ(bad.code, 1) << args << bad.out;
        EXPECT_TRUE(contains(bad.out, "no ")) << bad.out;
    }
}

}  // namespace
}  // namespace duskfall
