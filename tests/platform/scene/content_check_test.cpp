// The content checker: every scene and prefab of a folder, and the names the
// components look up at run time, read from the lookups their classes declare (the
// suite's Seeker looks up "Player", "Camera" with a Marker, "Rig/Hidden" even
// inactive, the objects its "buttons" field names, "music" from another scene, and
// loads the scene "Next").

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/scene/content.h"
#include "platform/scene/content_check.h"
#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

using ::testing::HasSubstr;
using Severity = CheckFinding::Severity;

// Everything Seeker looks up, in a scene of its own.
constexpr char kProvided[] = R"(
    { "name": "Player" },
    { "name": "Camera", "components": [ { "type": "Marker" } ] },
    { "name": "Rig", "children": [ { "name": "Hidden", "active": false } ] })";

// The looking object goes last, so the expected paths depend on how many objects stand before it:
// after the three of kProvided the seeker is objects[3], after Camera and Rig alone it is
// objects[2]. When others is empty the comma is dropped too, since JSON does not allow one before
// the first element.
std::string level(const std::string& seeker, const std::string& others = kProvided) {
    return R"({ "objects": [ )" + others + (others.empty() ? "" : ", ") + seeker + " ] }";
}

// The folder is read here, so the build list, scenes and prefabs must all be written before this
// call. The world lasts for this one check and the report is returned by value, so nothing carries
// over to the next row of a table.
CheckReport check(ContentDir& dir) {
    TestWorld w;
    return checkContent(w.engine(), std::make_shared<const Content>(Content::load(dir.path())));
}

// One row of the lookup table: the JSON of Level, the scenes that exist beside it, and the one
// finding they should give.
struct LookupCase {
    const char* name;
    std::string level;
    // A scene left out here also loses its file in the loop below, so it is missing from the
    // folder as well as from the list.
    std::vector<std::string> buildList;  // beyond "Level"
    // Compared only when finding is set; the rows that expect no finding carry Fault as a filler.
    Severity severity;
    // Matched as a part of the reported text, so a row can give just the piece it is about.
    std::string finding;  // empty: none
};

// A faulty row leaves a single lookup unmet, because the loop accepts exactly one finding for it.
// When adding a row, provide everything else Seeker asks for, or the extra finding fails the row
// even though the expected text is there.
TEST(ContentCheck, TheNamesAComponentLooksUpMustBeWhereItLooks) {
    // No field is set, so no lookup is skipped for being filled already. The rows about fields
    // write their own version of this object.
    const std::string seeker = R"({ "name": "S", "components": [ { "type": "Seeker" } ] })";
    const std::vector<LookupCase> cases = {
        {"everything there", level(seeker), {"Next", "Menu"}, Severity::Fault, ""},
        {"an object missing",
         level(seeker, R"({ "name": "Camera", "components": [ { "type": "Marker" } ] },
             { "name": "Rig", "children": [ { "name": "Hidden", "active": false } ] })"),
         {"Next", "Menu"},
         Severity::Fault,
         "Level.json: objects[2].components[0]: Seeker on \"S\" looks up \"Player\", which Level does not have"},
        {"the field the lookup would fill is set: no lookup",
         level(R"({ "name": "S", "components": [ { "type": "Seeker", "fields": { "player": "Camera" } } ] })",
               R"({ "name": "Camera", "components": [ { "type": "Marker" } ] },
                  { "name": "Rig", "children": [ { "name": "Hidden", "active": false } ] })"),
         {"Next", "Menu"},
         Severity::Fault,
         ""},
        {"found, but only inactive",
         level(seeker, R"({ "name": "Player", "active": false },
             { "name": "Camera", "components": [ { "type": "Marker" } ] },
             { "name": "Rig", "children": [ { "name": "Hidden", "active": false } ] })"),
         {"Next", "Menu"},
         Severity::Fault,
         "\"Player\" is inactive in Level and only active objects are found"},
        {"found, without the component taken from it",
         level(seeker, R"({ "name": "Player" }, { "name": "Camera" },
             { "name": "Rig", "children": [ { "name": "Hidden", "active": false } ] })"),
         {"Next", "Menu"},
         Severity::Fault,
         "looks up \"Camera\" to take its Marker, but \"Camera\" has none"},
        {"a path that is not there",
         level(seeker, R"({ "name": "Player" }, { "name": "Camera", "components": [ { "type": "Marker" } ] },
             { "name": "Rig" }, { "name": "Hidden" })"),
         {"Next", "Menu"},
         Severity::Fault,
         "looks up \"Rig/Hidden\", which Level does not have"},
        {"an object a field names",
         level(
             R"({ "name": "S", "components": [ { "type": "Seeker", "fields": { "buttons": ["Player", "PlayButton"] } } ] })"),
         {"Next", "Menu"},
         Severity::Fault,
         "Level.json: objects[3].components[0].fields.buttons: Seeker on \"S\" field \"buttons\" names \"PlayButton\", "
         "which Level does not have"},
        {"an object kept from another scene that no scene makes",
         level(seeker),
         {"Next"},
         Severity::Warning,
         "looks up \"music\", an object kept across loads, but no scene of the build list makes one"},
        {"a scene it loads that is not in the build list",
         level(seeker),
         {"Menu"},
         Severity::Warning,
         "scene \"Next\" is not in build.json; loaded by Seeker in Level (when \"Level\" > 1)"},
        {"a template's component looks up in the scene too",
         R"({ "templates": [ { "name": "T", "components": [ { "type": "Seeker" } ] } ],
              "objects": [ { "name": "Camera", "components": [ { "type": "Marker" } ] },
                           { "name": "Rig", "children": [ { "name": "Hidden" } ] } ] })",
         {"Next", "Menu"},
         Severity::Fault,
         "Seeker on \"template T\" looks up \"Player\", which Level does not have"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so files of an earlier row cannot add findings to this one.
        ContentDir dir;
        // Level comes first and the row's scenes follow it, so {"Next"} gives the list Level,
        // Next.
        std::vector<std::string> list{"Level"};
        list.insert(list.end(), c.buildList.begin(), c.buildList.end());
        dir.buildList(list);
        dir.scene("Level", c.level);
        dir.scene("Next", R"({ "objects": [] })");
        // The root object "music" is what meets Seeker's lookup of an object kept from another
        // scene. With Menu gone, no scene makes one.
        dir.scene("Menu", R"({ "objects": [ { "name": "music" } ] })");
        // A scene file that is not in the build list is a finding of its own, as the "Forgotten"
        // scene further down shows, and would break the count of one. So the file goes too: for
        // the list Level, Next this deletes Menu.json and keeps Next.json. The loop variable is a
        // std::string so that it can be compared with the list and joined to ".json".
        for (const std::string name : {"Next", "Menu"})
            if (std::find(list.begin(), list.end(), name) == list.end())
                std::filesystem::remove(dir.path() / "scenes" / (name + ".json"));
        const CheckReport report = check(dir);
        if (c.finding.empty()) {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // reached on an empty list.
            EXPECT_TRUE(report.findings.empty()) << report.findings.front().text;
            continue;
        }
        // Exactly one, so a fault that also sets off a second message is noticed. An ASSERT leaves
        // the whole test, so the rows after a failing one do not run.
        ASSERT_EQ(report.findings.size(), 1u) << report.findings.front().text;
        // Severity tells a name missing from the scene, a Fault, from trouble between scenes, a
        // Warning: the unlisted "Next" and the "music" that no scene makes.
        EXPECT_EQ(report.findings[0].severity, c.severity);
        EXPECT_THAT(report.findings[0].text, HasSubstr(c.finding));
    }
}

// The rows vary only what lies below "Screen"; the rest of the scene stays the same. In the row
// with the missing descendant, "Label" is a sibling of "Panel" and still does not count, because
// the search starts at "Panel".
TEST(ContentCheck, NamesFoundBelowTheComponentsOwnObjectMustBeThere) {
    // PanelSeeker looks up its child path "Panel/Close" and a "Label" anywhere below "Panel".
    const struct {
        const char* name;
        // A whole JSON array, spliced in as the children of "Screen".
        const char* children;
        const char* finding;  // empty: none
    } cases[] = {
        {"both there, inactive too",
         R"([{"name": "Panel", "active": false, "children": [{"name": "Close"}, {"name": "Row", "children": [{"name": "Label"}]}]}])",
         ""},
        {"the child path broken",
         R"([{"name": "Panel", "children": [{"name": "Row", "children": [{"name": "Label"}]}]}])",
         "PanelSeeker on \"Screen\" looks up \"Panel/Close\" below \"Screen\", which it does not have"},
        {"the descendant missing", R"([{"name": "Panel", "children": [{"name": "Close"}]}, {"name": "Label"}])",
         "looks up \"Label\" below \"Screen\" in \"Panel\", which it does not have"},
        {"elsewhere in the scene does not count", R"([])", "looks up \"Panel/Close\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentDir dir;
        dir.buildList({"Level"});
        // The first object is a complete "Panel" with both "Close" and "Label", outside "Screen".
        // A lookup that searched the whole scene would be met by it in each row, so the faulty
        // rows prove that the search stays below the component's own object.
        dir.scene(
            "Level",
            std::string(R"({ "objects": [ { "name": "Panel", "children": [ { "name": "Close" }, { "name": "Label" } ] },
            { "name": "Screen", "components": [ { "type": "PanelSeeker" } ], "children": )") +
                c.children + " } ] }");
        const CheckReport report = check(dir);
        // The finding is a C string here, so a first character of zero means it is empty.
        if (!*c.finding) {
            EXPECT_TRUE(report.findings.empty()) << report.findings.front().text;
            continue;
        }
        // At least one, unlike the test above: with no children at all, both the path and the
        // descendant are missing. Only the first finding is compared, so that row relies on
        // "Panel/Close" being reported first.
        ASSERT_GE(report.findings.size(), 1u);
        EXPECT_EQ(report.findings[0].severity, Severity::Fault);
        EXPECT_THAT(report.findings[0].text, HasSubstr(c.finding));
    }
}

// The message has to join two places: the JSON path counts from the root of the prefab file,
// components[0], while the object is named by its path in the scene, "Pack/H1".
TEST(ContentCheck, ALookupInsideAPrefabNamesThePrefabAndTheInstance) {
    ContentDir dir;
    dir.buildList({"Level", "Next", "Menu"});
    dir.prefab("Hunter", R"({ "name": "Hunter", "components": [ { "type": "Seeker" } ] })");
    // The others leave out "Player", which makes it the one lookup that fails. The instance is
    // renamed to "H1" and put below "Pack", so its scene path differs from the prefab's own name.
    dir.scene("Level", level(R"({ "name": "Pack", "children": [ { "prefab": "Hunter", "name": "H1" } ] })",
                             R"({ "name": "Camera", "components": [ { "type": "Marker" } ] },
                                { "name": "Rig", "children": [ { "name": "Hidden" } ] })"));
    dir.scene("Next", R"({ "objects": [] })");
    dir.scene("Menu", R"({ "objects": [ { "name": "music" } ] })");
    const CheckReport report = check(dir);
    // ASSERT, because the next line reads findings[0].
    ASSERT_EQ(report.faults(), 1);
    EXPECT_THAT(report.findings[0].text,
                HasSubstr("prefabs/Hunter.json: components[0]: Seeker on \"Pack/H1\" looks up \"Player\", which Level "
                          "does not have (in Level -> Hunter at Pack/H1)"));
}

TEST(ContentCheck, EveryFileIsCheckedAndEachFaultReportedOnce) {
    ContentDir dir;
    dir.buildList({"Level", "Other"});
    // Two instances of the same faulty prefab: the bad value is met twice but has to be reported
    // once.
    dir.scene("Level", R"({ "objects": [ { "prefab": "Crate", "name": "A" }, { "prefab": "Crate", "name": "B" } ] })");
    dir.scene("Other", R"({ "objects": [ { "name": "X", "components": [ { "type": "NoSuchThing" } ] } ] })");
    // Present in the folder but absent from the build list above, which is the fault expected of
    // it.
    dir.scene("Forgotten", R"({ "objects": [] })");
    dir.prefab("Crate", R"({ "name": "Crate", "components": [ { "type": "Marker", "fields": { "value": "one" } } ] })");
    // No scene places this prefab, so its loop can be found only by checking prefab files for
    // themselves.
    dir.prefab("Unused", R"({ "name": "Unused", "children": [ { "prefab": "Unused" } ] })");
    // The target has no "./", so it points out of the prefab into whichever scene places it, and
    // no scene here does.
    dir.prefab("OutToTheScene",
               R"({ "name": "Out", "components": [ { "type": "Recorder", "fields": { "target": "Somewhere" } } ] })");
    const CheckReport report = check(dir);
    std::vector<std::string> texts;
    for (const CheckFinding& f : report.findings) texts.push_back(f.text);
    // One for each of the four texts looked for below. Reporting Crate once for A and once for B
    // would make it five. All texts are printed on failure, since a bare number would not tell
    // which one is extra.
    EXPECT_EQ(report.faults(), 4) << ::testing::PrintToString(texts);
    // Searches all the texts, so the checks below do not depend on the order in which files are
    // checked.
    auto has = [&](const std::string& part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("Crate.json: components[0].fields.value: expected a number")) << "through the scene";
    EXPECT_TRUE(has("Other.json: objects[0].components[0].type: unknown component \"NoSuchThing\""));
    EXPECT_TRUE(has("Forgotten.json: scene \"Forgotten\" is not in build.json"));
    EXPECT_TRUE(has("Unused.json: children[0].prefab: prefab \"Unused\" contains itself: Unused -> Unused"))
        << "a prefab no scene uses is checked on its own";
    EXPECT_FALSE(has("Somewhere")) << "a prefab's reference out to a scene is the scenes' to check";
    // That no finding mentions "Somewhere" could also mean that the prefab was skipped; its entry
    // among the passed files shows that it was checked.
    const auto passed = report.passed;
    EXPECT_TRUE(std::any_of(passed.begin(), passed.end(),
                            [](const std::string& f) { return f.find("OutToTheScene") != std::string::npos; }));
}

}  // namespace
}  // namespace duskfall::test
