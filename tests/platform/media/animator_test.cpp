// Animator parameters: bool flags and the other kinds declared in the scene or in code,
// and what happens to a name the animator does not declare.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/media/animator.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;

// "Walk" and "Die" give no default and start out false.
const char* kScene = R"({"objects": [{"name": "Swat", "components": [{"type": "Animator", "fields": {
    "speed": 1.5,
    "parameters": [
        {"name": "Idle", "type": "Bool", "defaultBool": true},
        {"name": "Walk", "type": "Bool"},
        {"name": "Run", "type": "Bool"},
        {"name": "Attacking", "type": "Bool"},
        {"name": "Speed", "type": "Float", "defaultFloat": 0.5},
        {"name": "Hits", "type": "Int", "defaultInt": 2},
        {"name": "Die", "type": "Trigger"}]}}]}]})";

class MediaAnimator : public ::testing::Test {
protected:
    void SetUp() override {
        w.defineSceneJson("Level", kScene);
        w.loadScene("Level");
        // Owned by the object in the scene; the pointer is good as long as "Swat" lives in `w`.
        animator = w.find("Swat")->getComponent<Animator>();
    }
    TestWorld w;
    Animator* animator = nullptr;
};

TEST_F(MediaAnimator, DeclaredParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    EXPECT_FLOAT_EQ(animator->speed(), 1.5f);
    EXPECT_TRUE(animator->getBool("Idle"));
    EXPECT_FALSE(animator->getBool("Walk"));
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0.5f);
    EXPECT_EQ(animator->getInteger("Hits"), 2);

    // The gait switch of a walking NPC.
    animator->setBool("Attacking", false);
    animator->setBool("Walk", true);
    animator->setBool("Idle", false);
    animator->setBool("Run", false);
    animator->setFloat("Speed", 3);
    animator->setInteger("Hits", 5);
    EXPECT_FALSE(animator->getBool("Idle"));
    EXPECT_TRUE(animator->getBool("Walk"));
    EXPECT_FALSE(animator->getBool("Run"));
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 3);
    EXPECT_EQ(animator->getInteger("Hits"), 5);

    // A trigger stays set until reset; getBool reads it.
    EXPECT_FALSE(animator->getBool("Die"));
    animator->setTrigger("Die");
    EXPECT_TRUE(animator->getBool("Die"));
    animator->resetTrigger("Die");
    EXPECT_FALSE(animator->getBool("Die"));
    EXPECT_EQ(w.errorCount(), 0u);
    // A wrong name or type would not make the setters above fail, but it would leave a warning, so
    // an empty log shows that each call matched its declaration.
    EXPECT_EQ(w->log().count(LogLevel::Warning), 0u);

    // A copy starts from the declarations, not from the original's values.
    Animator* copy = w->instantiate(*w.find("Swat"))->getComponent<Animator>();
    // The original now holds the opposite of these two values, so the copy's must come from the
    // scene's defaults.
    EXPECT_TRUE(copy->getBool("Idle"));
    EXPECT_FALSE(copy->getBool("Walk"));
    EXPECT_TRUE(animator->getBool("Walk"));
}

TEST_F(MediaAnimator, UndeclaredOrMistypedNamesChangeNothingAndWarnOncePerName) {
    // Each case uses a name of its own. Warnings come once per name, so a case that reused one
    // might see none, even though the log was cleared.
    const struct {
        const char* name;
        void (*call)(Animator&);
        const char* says;
    } cases[] = {
        {"unknown bool", [](Animator& a) { a.setBool("zombie_run", true); }, "'zombie_run' does not exist"},
        {"bool on a float", [](Animator& a) { a.setBool("Speed", true); }, "'Speed' has another type"},
        {"float on a bool", [](Animator& a) { a.setFloat("Walk", 2); }, "'Walk' has another type"},
        {"trigger on a bool", [](Animator& a) { a.setTrigger("Run"); }, "'Run' has another type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->log().clear();
        c.call(*animator);
        // The repeat must stay silent; a count of two below would mean that the name was not
        // remembered.
        c.call(*animator);
        EXPECT_EQ(w->log().count(LogLevel::Warning), 1u);
        // On failure the log is printed, to show what was said instead.
        EXPECT_TRUE(w.logged(c.says)) << ::testing::PrintToString(w.logLines());
    }
    // Reading the unknown name gives false, and setting it did not declare it, as hasParameter
    // confirms below.
    EXPECT_FALSE(animator->getBool("zombie_run"));
    // Still the 0.5 declared in the scene: setBool with true did not turn it into 1.
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0.5f);
    EXPECT_FALSE(animator->getBool("Walk"));
    EXPECT_FALSE(animator->getBool("Run"));
    EXPECT_FALSE(animator->hasParameter("zombie_run"));
}

TEST(MediaAnimatorCode, ParametersAddedInCodeWorkLikeDeclaredOnes) {
    TestWorld w;
    Animator* a = w.add<Animator>(w.make("Robot"));
    // Must come before setBool, which on an undeclared name would change nothing and only warn.
    a->addParameter("Walk", AnimatorParameterType::Bool);
    a->setBool("Walk", true);
    a->addParameter("Walk", AnimatorParameterType::Bool);  // again: keeps its value
    EXPECT_TRUE(a->getBool("Walk"));
    EXPECT_TRUE(a->hasParameter("Walk"));
    // The second addParameter made no duplicate; ASSERT also guards the index in the next line.
    ASSERT_EQ(a->parameters().size(), 1u);
    EXPECT_EQ(a->parameters()[0].name, "Walk");
    EXPECT_EQ(w->log().count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace duskfall
