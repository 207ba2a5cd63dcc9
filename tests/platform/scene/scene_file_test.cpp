// Scene files that cannot be used: each is refused with one error naming the file and
// the fault, whatever the file holds or is, and the running scene stays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/scene/content.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Each of the `depth` levels opens an object and its children array, and "Leaf" goes inside the
// last, so Leaf sits at object level depth + 1: nestedObjects(2) gives L, L, Leaf. The JSON itself
// nests 2 * depth + 3 brackets deep, which for 101 is 205. That stays under the parser's 256, so
// the object limit is what answers.
std::string nestedObjects(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "L", "children": [)";
    text += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// One way to spoil a scene file. `make` gets the path where the file belongs and puts there
// whatever the case needs, or nothing at all.
struct BadScene {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* message;  ///< part of the error text, after the file name
};
// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.name; }

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// In the first case the 257th '[' stands at column 257, so the error shows that parsing stops at
// the first bracket past the limit, not after reading the text.
const BadScene kBadScenes[] = {
    {"DeeplyNestedJson", [](const fs::path& f) { writeText(f, std::string(18000, '[') + std::string(18000, ']')); },
     "not valid JSON: line 1, column 257: nested more than 256"},
    {"DeeplyNestedObjects", [](const fs::path& f) { writeText(f, nestedObjects(101)); },
     "objects nested more than 100 levels deep"},
    {"NumberBeyondDouble",
     [](const fs::path& f) { writeText(f, R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})"); },
     "number overflow parsing '1e400'"},
    {"DuplicateKey", [](const fs::path& f) { writeText(f, R"({"objects": [{"name": "A", "name": "B"}]})"); },
     "duplicate key \"name\" in objects[0]"},
    {"IntegerFieldBeyondItsType",
     [](const fs::path& f) {
         // 3e9 is a whole number and valid JSON, but lies above 2147483647, so the refusal comes
         // from the field's type and gives the full path to the field.
         writeText(f,
                   R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"count": 3e9}}]}]})");
     },
     "objects[0].components[0].fields.count: expected an integer from -2147483648 to 2147483647"},
    {"Folder", [](const fs::path& f) { fs::create_directory(f); }, "cannot be read: it is a folder"},
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "cannot be read: it is a FIFO"},
    {"Missing", [](const fs::path&) {}, "cannot be read: No such file or directory"},
    {"TooLarge",
     [](const fs::path& f) {
         // resize_file needs an existing file and pads it with zero bytes, here to 33554433, one
         // more than allowed.
         writeText(f, R"({"objects": []})");
         fs::resize_file(f, kMaxContentFileBytes + 1);
     },
     "more than the 33554432 a file may have here"},
};

class BadSceneFile : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneFile, IsRefusedNamingTheFileAndTheRunningSceneStays) {
    ContentDir content;
    // "Bad" is in the build list as well, but its file comes from the case below instead of
    // content.scene().
    content.buildList({"Good", "Bad"});
    content.scene("Good", R"({"objects": [{"name": "Keeper"}]})");
    const fs::path file = content.path() / "scenes" / "Bad.json";
    GetParam().make(file);
    // An ASSERT inside `make` returns only from that lambda, so a failed mkfifo has to be caught
    // here to end the test.
    ASSERT_FALSE(HasFailure());

    TestWorld w;
    w.useContent(content.path());
    w.loadScene("Good");
    try {
        w.loadScene("Bad");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), file.string());
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
    EXPECT_EQ(w->scenes().activeSceneName(), "Good");
    EXPECT_NE(w.find("Keeper"), nullptr);

    // A load asked for inside a frame fails the same way, as one error.
    w->scenes().loadScene("Bad");
    // Unlike the load above, this one doesn't throw to the caller: the frame carries it out and
    // the error is left in lastError().
    w.frames(1);
    ASSERT_TRUE(w->scenes().lastError().has_value());
    EXPECT_THAT(*w->scenes().lastError(), HasSubstr(GetParam().message));
    EXPECT_EQ(w->scenes().activeSceneName(), "Good");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSceneFile, ::testing::ValuesIn(kBadScenes),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SceneFile, NestingJustInsideTheLimitsLoads) {
    ContentDir content;
    content.buildList({"Deep"});
    // Leaf lands on level 100, the deepest that is allowed, with 201 nested brackets.
    content.scene("Deep", nestedObjects(99));
    TestWorld w;
    w.useContent(content.path());
    w.loadScene("Deep");
    EXPECT_NE(w->findIncludingInactive("Leaf"), nullptr);
}

}  // namespace
}  // namespace duskfall::test
