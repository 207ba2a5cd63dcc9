// Reading described fields back for inspectors: each field type as a value.

#include <gtest/gtest.h>

#include "platform/core/json.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

// Gives one component a field of each of several types, registers it, and compares what each
// described field's inspect function returns with a literal in JSON text. The expected texts
// repeat the component's own initialisers, so a default and its row in the table have to change
// together. The rotation and the enum are checked apart from the table, and the object reference
// is inspected again once its target is gone.
enum class Mood { Calm, Angry };

class Inspected : public Component {
public:
    bool flag = true;
    int count = 7;
    float speed = 1.5f;
    std::string label = "模式";
    Vec3 offset{1, 2, 3};
    Quat turn = eulerRotation({0, 90, 0});
    Color tint{1, 0, 0, 0.5f};
    Ref<GameObject> target;
    std::vector<int> list{1, 2};
    Mood mood = Mood::Angry;
    static void describe(ClassBuilder<Inspected>& c) {
        c.field("flag", &Inspected::flag);
        c.field("count", &Inspected::count);
        c.field("speed", &Inspected::speed);
        c.field("label", &Inspected::label);
        c.field("offset", &Inspected::offset);
        c.field("turn", &Inspected::turn);
        c.field("tint", &Inspected::tint);
        c.field("target", &Inspected::target);
        c.field("list", &Inspected::list);
    }
};

TEST(FieldInspectTest, EveryDescribedFieldReadsBackAsItsValue) {
    auto registry = std::make_shared<ComponentRegistry>();
    registry->add<Inspected>("Inspected");
    test::TestWorld w(registry);
    GameObject* door = w.make("Door", w.make("House"));
    auto* c = w.add<Inspected>(w.make("Thing"));
    // The expected text is a path from the root: Door was made as a child of House, hence
    // "House/Door".
    c->target = door;
    const struct {
        const char* field;
        const char* json;
    } cases[] = {{"flag", "true"},
                 {"count", "7"},
                 {"speed", "1.5"},
                 {"label", "\"模式\""},
                 {"offset", "[1.0,2.0,3.0]"},
                 {"tint", "[1.0,0.0,0.0,0.5]"},
                 {"target", "\"House/Door\""},
                 {"list", "[1,2]"}};
    for (const auto& k : cases) {
        const FieldInfo* f = c->classInfo().field(k.field);
        ASSERT_TRUE(f && f->inspect) << k.field;
        EXPECT_EQ(toJson(f->inspect(*c)), k.json) << k.field;
    }
    // A rotation reads back as angles in degrees with y at index 1, and the trip through a
    // quaternion needs a tolerance instead of an exact text.
    const Value turn = c->classInfo().field("turn")->inspect(*c);
    EXPECT_NEAR(turn.asArray()[1].asNumber(), 90, 1e-3);
    // mood is not in describe, so it goes straight to inspectField; Angry is the second enumerator
    // and reads as 1.
    EXPECT_EQ(inspectField(c->mood), Value(1));
    w.engine().destroy(door);
    w.frames(1);
    EXPECT_TRUE(c->classInfo().field("target")->inspect(*c).isNull()) << "a destroyed target reads as null";
}

}  // namespace
}  // namespace duskfall
