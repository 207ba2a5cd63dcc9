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

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ScenesCommandTest : public ::testing::Test {
protected:
    /// A copy of the shipped content whose House.json `edit` changes.
    fs::path houseCopy(const std::function<void(Value& house)>& edit) {
        const fs::path content = tmp.path() / ("content" + std::to_string(++copies));
        fs::copy(fs::path(DUSKFALL_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        const fs::path file = content / "scenes" / "House.json";
        Value house = parseJson(test::readFile(file));
        edit(house);
        test::writeFile(file, toJson(house, true));
        return content;
    }
    test::TempDir tmp{"duskfall-scenes"};
    int copies = 0;
};

Value::Array& objects(Value& house) {
    for (auto& [key, v] : house.members())
        if (key == "objects") return v.asArray();
    throw std::runtime_error("House.json has no objects");
}

bool named(const Value& o, const std::string& name) {
    const Value* n = o.find("name");
    return n && n->isString() && n->asString() == name;
}

/// The root object of House called `name` (written as an object or an instance).
Value& root(Value& house, const std::string& name) {
    for (Value& o : objects(house))
        if (named(o, name)) return o;
    throw std::runtime_error("House.json has no root " + name);
}

void removeRoot(Value& house, const std::string& name) {
    std::erase_if(objects(house), [&](const Value& o) { return named(o, name); });
}

TEST_F(ScenesCommandTest, TheShippedContentPasses) {
    const BinaryRun r = test::runDuskfall("scenes check");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "ok ")) << r.out;
    EXPECT_FALSE(contains(r.out, "does not have")) << r.out;
}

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path content = houseCopy(c.edit);
        const BinaryRun r = test::runDuskfall("scenes check " + quoted(content));
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.mentions)) << r.out;
        EXPECT_TRUE(contains(r.out, "fault(s) in the scenes of")) << r.out;
    }
}

}  // namespace
}  // namespace duskfall
