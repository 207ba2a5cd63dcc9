// The shipped House built from prefabs means the same as House written out in full:
// tests/e2e/data/House.flat.json is the scene as it stood before its shared trees
// became prefabs; the NPC kinds added since (Morva figures, robot and alien groups)
// stand in it as the instances House places. Both give the same object tree (objects, flags, transforms,
// components and every field value, "./" paths resolved), and the same traces, byte
// for byte, for a level played by the autopilot and for a survival wave.
//
// When House's content changes on purpose, change the flat copy the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/json.h"
#include "platform/core/value.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

using test::BinaryRun;
using test::quoted;

// An object of `scenes show --json` with what says where values were written left
// out: what it is, not how the files say it.
Value normalized(const Value& object) {
    Value out = Value::object();
    for (const char* key : {"name", "active", "tag", "layer", "position", "rotation", "scale"})
        out.set(key, *object.find(key));
    Value::Array comps;
    for (const Value& c : object.find("components")->asArray()) {
        Value comp = Value::object();
        comp.set("type", *c.find("type"));
        comp.set("enabled", *c.find("enabled"));
        Value::Members fields;
        for (const auto& [name, f] : c.find("fields")->members()) {
            // As loaded, and as written once "./" paths are written out (records such
            // as button calls show their kind only when loaded).
            const Value* written = f.find("resolved") ? f.find("resolved") : f.find("written");
            fields.emplace_back(name, Value(Value::Array{*f.find("value"), written ? *written : Value()}));
        }
        std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        comp.set("fields", Value(std::move(fields)));
        comps.push_back(std::move(comp));
    }
    out.set("components", Value(std::move(comps)));
    Value::Array children;
    for (const Value& child : object.find("children")->asArray()) children.push_back(normalized(child));
    out.set("children", Value(std::move(children)));
    return out;
}

struct Tree {
    std::vector<std::string> objects;    // one JSON line per root, in scene order
    std::vector<std::string> templates;  // sorted: the order templates are made in is no one's concern
};

class PrefabContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(DUSKFALL_SOURCE_DIR) / "content", flat, fs::copy_options::recursive);
        fs::copy_file(fs::path(DUSKFALL_SOURCE_DIR) / "tests/e2e/data/House.flat.json", flat / "scenes/House.json",
                      fs::copy_options::overwrite_existing);
    }

    static Tree tree(const std::string& contentOption) {
        const BinaryRun r = test::runDuskfall("scenes show House --json" + contentOption);
        EXPECT_EQ(r.code, 0) << r.out;
        Tree t;
        const Value doc = parseJson(r.out);
        for (const Value& o : doc.find("objects")->asArray()) t.objects.push_back(toJson(normalized(o)));
        for (const Value& o : doc.find("templates")->asArray()) t.templates.push_back(toJson(normalized(o)));
        std::sort(t.templates.begin(), t.templates.end());
        return t;
    }

    // The trace without its first line, which names the content folder.
    std::string trace(const std::string& args, const std::string& contentOption, const std::string& name) {
        const fs::path file = tmp.path() / name;
        const BinaryRun r = test::runDuskfall(args + contentOption + " --trace " + quoted(file));
        EXPECT_TRUE(r.code == 0 || r.code == 3) << r.out;
        const std::string text = test::readFile(file);
        return text.substr(std::min(text.size(), text.find('\n') + 1));
    }

    test::TempDir tmp{"duskfall-prefab-content"};
    const fs::path flat = tmp.path() / "flat";
};

TEST_F(PrefabContentTest, HouseFromPrefabsIsTheObjectTreeOfHouseWrittenInFull) {
    const Tree prefabs = tree("");
    const Tree written = tree(" --content " + quoted(flat));
    ASSERT_EQ(prefabs.objects.size(), written.objects.size());
    for (std::size_t i = 0; i < prefabs.objects.size(); ++i) EXPECT_EQ(prefabs.objects[i], written.objects[i]);
    EXPECT_EQ(prefabs.templates, written.templates);
}

TEST_F(PrefabContentTest, HouseFromPrefabsPlaysByteForByteAsHouseWrittenInFull) {
    // Every enemy group on, as the map screen and the survival button write them.
    const std::string level =
        "sim --memory --quiet --scene Loading --set Map=0 --set Level=1 --set Easy=1 --set Robot=1 --set Alien=1"
        " --autopilot --until result --seed 3";
    const std::string survival =
        "sim --memory --quiet --scene Loading --set Map=0 --set SurvivalMode=1 --set Easy1=1 --set Robot1=1"
        " --set Morva1=1 --set Alien1=1 --autopilot --until result --seed 1";
    for (const std::string& run : {level, survival}) {
        SCOPED_TRACE(run);
        const std::string prefabs = trace(run, "", "prefabs.jsonl");
        const std::string written = trace(run, " --content " + quoted(flat), "written.jsonl");
        EXPECT_NE(prefabs.find(R"("event":"scene","name":"House")"), std::string::npos) << "the level never opened";
        EXPECT_EQ(prefabs, written);
    }
}

}  // namespace
}  // namespace duskfall
