// The describe tables: registration, field reading (values, records, paths in errors),
// inheritance and methods by name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/json.h"
#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Registers small component classes and a record through their describe functions, then uses the
// tables that result to look up classes, fill fields from JSON and call methods by name. To read a
// field, JSON text is parsed and handed to the field's read function, which asks a StubContext for
// the objects and assets it names. A failed read throws a FieldError, whose text and path are
// compared with a table of cases. The registry holding these classes is built once and shared.
struct Waypoint {
    Vec3 at{0, 0, 0};
    float pause = 0;
    static void describe(RecordBuilder<Waypoint>& b) { b.field("at", &Waypoint::at).field("pause", &Waypoint::pause); }
};

// Needs no members of its own: its type is what counts, since assets are looked up by type and
// name together.
struct Clip : Asset {};

/// Every kind of field the loader reads.
class Route : public Component {
public:
    int laps = 0;
    bool loop = false;
    double length = 0;
    std::string title;
    Vec2 size{0, 0};
    Vec4 border{0, 0, 0, 0};
    Quat facing = identityRotation();
    Color tint;
    std::vector<Waypoint> points;
    // Starts as zeros, so a list shorter than three can be seen to leave the rest alone.
    std::array<int, 3> slots{};
    // This and the next two references are all read from the name of an object; they differ in
    // what they take from it: the object itself, its transform or its recorder.
    Ref<GameObject> goal;
    Ref<Transform> goalTransform;
    Ref<Recorder> goalRecorder;
    AssetRef<Clip> clip;

    static void describe(ClassBuilder<Route>& c) {
        c.field("laps", &Route::laps);
        c.field("loop", &Route::loop);
        c.field("length", &Route::length);
        c.field("title", &Route::title);
        c.field("size", &Route::size);
        c.field("border", &Route::border);
        c.field("facing", &Route::facing);
        c.field("tint", &Route::tint);
        c.field("points", &Route::points);
        c.field("slots", &Route::slots);
        c.field("goal", &Route::goal);
        c.field("goalTransform", &Route::goalTransform);
        c.field("goalRecorder", &Route::goalRecorder);
        c.field("clip", &Route::clip);
    }
};

class Walker : public Component {
public:
    float speed = 1;
    // Walker and Runner methods write to the same list, so one comparison shows which version ran
    // and in what order.
    std::vector<std::string> calls;
    void Stop() { calls.push_back("Walker.Stop"); }
    void Go() { calls.push_back("Walker.Go"); }
    static void describe(ClassBuilder<Walker>& c) {
        c.field("speed", &Walker::speed);
        c.method("Stop", &Walker::Stop);
        c.method("Go", &Walker::Go);
    }
};

class Runner : public Walker {
public:
    float sprint = 0;
    void RunnerGo() { calls.push_back("Runner.Go"); }
    static void describe(ClassBuilder<Runner>& c) {
        // Has to come before the entries below: a later entry wins, so inheriting last would put
        // Walker's speed and Go back.
        c.inherit<Walker>();
        c.field("speed", &Runner::sprint);  // redeclared: the later entry wins
        // The lookup goes by the name given here, so calling "Go" runs RunnerGo although the C++
        // names differ.
        c.method("Go", &Runner::RunnerGo);
    }
};

std::shared_ptr<const ComponentRegistry> reflectionRegistry() {
    // Built on the first call and kept until the program ends, so raw ClassInfo pointers taken
    // from it stay valid after the returned shared_ptr is gone. It is const because the tests
    // share it.
    static const std::shared_ptr<const ComponentRegistry> r = [] {
        auto reg = newTestRegistry();
        reg->add<Route>("Route");
        reg->add<Walker>("Walker");
        reg->add<Runner>("Runner");
        return reg;
    }();
    return r;
}

/// Resolves "Goal" to one object and asset names through the engine's library.
class StubContext final : public ReadContext {
public:
    // Keeps the pointer and the reference without owning them, so both must outlive the context.
    // The goal may be null when no object is to be resolved.
    StubContext(GameObject* goal, AssetLibrary& assets) : goal_(goal), assets_(assets) {}
    GameObject* resolveObject(const Value& v) override {
        // Null is a valid reference to nothing, not a failure to find something.
        if (v.isNull()) return nullptr;
        if (v.isString() && v.asString() == "Goal") return goal_;
        throw FieldError("no object " + toJsonish(v));
    }
    const Asset* resolveAsset(const Value& v, std::type_index type) override {
        if (v.isNull()) return nullptr;
        // A value that is not a string ends in the same error as a name that is not in the
        // library.
        const Asset* a = v.isString() ? assets_.find(type, v.asString()) : nullptr;
        if (!a) throw FieldError("no asset " + toJsonish(v));
        return a;
    }

private:
    // Strings appear in quotes; of any other value the error shows only its type.
    static std::string toJsonish(const Value& v) { return v.isString() ? "\"" + v.asString() + "\"" : v.typeName(); }
    GameObject* goal_;
    AssetLibrary& assets_;
};

class FieldReading : public ::testing::Test {
protected:
    // The world is declared before the pointers, and the objects they point to belong to it. The
    // test classes must be in its registry, hence the argument.
    FieldReading() : w(reflectionRegistry()) {
        goal = w.make("Goal");
        goalRecorder = w.add<Recorder>(goal);
        w->assets().emplace<Clip>("shot");
        route = w.add<Route>(w.make("Route"));
    }
    /// Reads one field from JSON text; rethrows the FieldError with its path.
    void read(const std::string& field, const std::string& json) {
        const FieldInfo* f = route->classInfo().field(field);
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_NE(f, nullptr) << field;
        StubContext ctx(goal, w->assets());
        f->read(*route, parseJson(json), ctx);
    }
    TestWorld w;
    GameObject* goal;
    Recorder* goalRecorder;
    Route* route;
};

TEST_F(FieldReading, ReadsEveryKindOfValue) {
    read("laps", "3");
    // A boolean field takes the number 1 as true; the error cases show that 2 is refused.
    read("loop", "1");
    read("length", "2.5");
    read("title", "\"North\"");
    read("size", "[4, 5]");
    // A vector may be given as an object with named members instead of a list.
    read("border", "{\"x\": 1, \"w\": 4}");
    // Three numbers for a rotation are angles in degrees about x, y and z.
    read("facing", "[0, 90, 0]");
    // Two hex digits per channel with alpha last: 80 is 128, so alpha becomes 128 / 255, about
    // 0.502.
    read("tint", "\"#FF000080\"");
    read("points", R"([{"at": [1, 2, 3], "pause": 0.5}, {"pause": 2}])");
    read("slots", "[7, 8]");
    read("goal", "\"Goal\"");
    read("goalTransform", "\"Goal\"");
    read("goalRecorder", "\"Goal\"");
    read("clip", "\"shot\"");

    EXPECT_EQ(route->laps, 3);
    EXPECT_TRUE(route->loop);
    EXPECT_DOUBLE_EQ(route->length, 2.5);
    EXPECT_EQ(route->title, "North");
    EXPECT_EQ(route->size, Vec2(4, 5));
    EXPECT_EQ(route->border, Vec4(1, 0, 0, 4));  // members left out stay 0
    // Checks what the rotation does, not its four numbers, as a quaternion and its negative turn a
    // vector alike: 90 degrees about y takes forward to right.
    EXPECT_NEAR(glm::length(route->facing * vec::forward - vec::right), 0, 1e-5f);
    EXPECT_FLOAT_EQ(route->tint.r, 1);
    EXPECT_FLOAT_EQ(route->tint.g, 0);
    EXPECT_NEAR(route->tint.a, 128 / 255.0f, 1e-6f);
    ASSERT_EQ(route->points.size(), 2u);
    EXPECT_EQ(route->points[0].at, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(route->points[1].pause, 2);
    // Two items were given for three slots, so the last keeps its zero.
    EXPECT_EQ(route->slots, (std::array<int, 3>{7, 8, 0}));
    EXPECT_EQ(route->goal.get(), goal);
    EXPECT_EQ(route->goalTransform.get(), &goal->transform());
    EXPECT_EQ(route->goalRecorder.get(), goalRecorder);
    ASSERT_TRUE(route->clip);
    EXPECT_EQ(route->clip->name, "shot");

    // The reference is set at this point, so this shows that null clears it and not merely that it
    // starts out empty.
    read("goal", "null");
    EXPECT_FALSE(route->goal);
}

struct BadField {
    const char* name;
    const char* field;
    const char* json;
    const char* message;  ///< part of the error text
    // Leaves out the field's own name: a bad pause in the second of the points gives "[1].pause",
    // and a fault in the field's value itself gives an empty path.
    const char* path;     ///< the path below the field
};

// Joins the field fixture to the table, so each case starts with a fresh world and route.
class FieldErrors : public FieldReading, public ::testing::WithParamInterface<BadField> {};

TEST_P(FieldErrors, NameTheFaultAndWhereItIs) {
    const BadField& c = GetParam();
    try {
        read(c.field, c.json);
        FAIL() << "no error for " << c.json;
    } catch (const FieldError& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
        // The path must match exactly, while the message need only contain the text.
        EXPECT_EQ(e.path(), c.path);
    }
}

// The range cases are whole numbers that a careless cast would let through: 4294967296 is 2 to the
// 32nd and would wrap to 0 in a 32-bit int. Likewise -1e39 fits a double but not a float, which
// ends near 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldErrors,
    ::testing::Values(
        BadField{"int_from_fraction", "laps", "2.5", "expected an integer", ""},
        BadField{"int_beyond_its_type", "laps", "3e9",
                 "expected an integer from -2147483648 to 2147483647, got 3000000000", ""},
        BadField{"int_below_its_type", "laps", "-2147483649", "got -2147483649", ""},
        BadField{"int_beyond_int64", "laps", "18446744073709551615", "got 1.844674407e+19", ""},
        BadField{"int_far_beyond", "laps", "1e300", "got 1e+300", ""},
        BadField{"int_item_beyond", "slots", "[1, 4294967296]", "got 4294967296", "[1]"},
        BadField{"float_beyond_float", "points", R"([{"pause": 1e300}])", "number out of range: 1e+300", "[0].pause"},
        BadField{"vector_item_beyond_float", "size", "[1, -1e39]", "number out of range", "[1]"},
        BadField{"int_from_string", "laps", "\"3\"", "expected a number, got string", ""},
        BadField{"bool_from_two", "loop", "2", "expected a boolean", ""},
        BadField{"string_from_number", "title", "7", "expected a string", ""},
        BadField{"vector_too_short", "size", "[1]", "expected 2 numbers, got 1", ""},
        BadField{"vector_item", "size", "[1, true]", "expected a number, got boolean", "[1]"},
        BadField{"colour_text", "tint", "\"red\"", "expected a colour", ""},
        BadField{"colour_item", "tint", "[1, 0, \"x\"]", "expected a number", "[2]"},
        BadField{"record_field", "points", R"([{}, {"pause": "long"}])", "expected a number", "[1].pause"},
        BadField{"record_vector_item", "points", R"([{"at": [0, 0, "z"]}])", "expected a number", "[0].at[2]"},
        BadField{"record_unknown_field", "points", R"([{"speed": 1}])", "unknown field 'speed'", "[0].speed"},
        BadField{"array_too_long", "slots", "[1, 2, 3, 4]", "at most 3", ""},
        BadField{"missing_object", "goal", "\"Nobody\"", "no object \"Nobody\"", ""},
        BadField{"list_from_object", "points", "{}", "expected an array, got object", ""},
        BadField{"unknown_asset", "clip", "\"bang\"", "no asset \"bang\"", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FieldReading, ComponentReferenceToAnObjectWithoutThatComponentFails) {
    // Leaves the object with a component of another type, so the error is about the missing type
    // and not about an object without components.
    goal->addComponent<Marker>();
    // Remove the recorder so the object no longer has one.
    w->destroy(goalRecorder);
    // Lets the destruction finish before the reference is looked up.
    w.frames(1);
    try {
        read("goalRecorder", "\"Goal\"");
        FAIL();
    } catch (const FieldError& e) {
        EXPECT_THAT(e.what(), HasSubstr("object 'Goal' has no component of the field's type"));
    }
}

TEST(Registry, FindsClassesByNameAndTypeAndMakesThemByName) {
    auto reg = reflectionRegistry();
    const ClassInfo* route = reg->find("Route");
    ASSERT_NE(route, nullptr);
    // Lookup by type and by name lead to the same ClassInfo, not to two equal ones.
    EXPECT_EQ(reg->find(typeid(Route)), route);
    EXPECT_EQ(route->name(), "Route");
    EXPECT_EQ(reg->find("Nope"), nullptr);

    TestWorld w(reg);
    GameObject* o = w.make("O");
    Component* made = o->addComponent("Runner");
    // addComponent by name returns a plain Component pointer, so the cast proves which class was
    // really made.
    ASSERT_NE(dynamic_cast<Runner*>(made), nullptr);
    EXPECT_EQ(made->className(), "Runner");
    EXPECT_EQ(o->getComponent("Runner"), made);
    // An unknown class name gives null and no exception, unlike registering a name twice.
    EXPECT_EQ(o->addComponent("Nope"), nullptr);
}

TEST(Registry, RegisteringANameTwiceIsRefused) {
    ComponentRegistry reg;
    reg.add<Marker>("Marker");
    // The classes differ and only the name is the same, so it is the name that must be unique.
    EXPECT_THROW(reg.add<Walker>("Marker"), std::logic_error);
}

TEST(Registry, InheritedTablesKeepBaseEntriesAndLaterEntriesWin) {
    const ClassInfo* runner = reflectionRegistry()->find("Runner");
    ASSERT_NE(runner, nullptr);
    TestWorld w(reflectionRegistry());
    auto* r = w.add<Runner>(w.make("R"));
    // speed is a plain number, so the context is never asked for an object and needs no goal.
    StubContext ctx(nullptr, w->assets());
    runner->field("speed")->read(*r, Value(9.0), ctx);
    // The inherited entry for "speed" was replaced, so the value lands in sprint and Walker's own
    // speed keeps its default of 1.
    EXPECT_FLOAT_EQ(r->sprint, 9);
    EXPECT_FLOAT_EQ(r->speed, 1);

    EXPECT_TRUE(w->callMethod(*r, "Stop"));  // from the base
    EXPECT_TRUE(w->callMethod(*r, "Go"));    // redeclared
    EXPECT_FALSE(w->callMethod(*r, "Fly"));  // no such method: false, nothing logged
    EXPECT_THAT(r->calls, ElementsAre("Walker.Stop", "Runner.Go"));
    EXPECT_EQ(w.errorCount(), 0u);
}

TEST(Registry, MethodsKnowTheirArityAndWhetherTheyAreRoutines) {
    const ClassInfo* rec = testRegistry()->find("Recorder");
    ASSERT_NE(rec, nullptr);
    struct Expect {
        const char* name;
        int arity;
        // True for methods that return a Routine: calling one by name starts it instead of running
        // it to its end.
        bool routine;
    };
    for (const Expect& e :
         {Expect{"Ping", 0, false}, Expect{"Hit", 1, false}, Expect{"Say", 1, false}, Expect{"Blink", 0, true}}) {
        const MethodInfo* m = rec->method(e.name);
        ASSERT_NE(m, nullptr) << e.name;
        EXPECT_EQ(m->arity, e.arity) << e.name;
        EXPECT_EQ(m->routine, e.routine) << e.name;
    }
    EXPECT_EQ(rec->method("Nope"), nullptr);
}

TEST(Registry, ClassesMadeInCodeOnlyWorkWithoutATable) {
    // Has no describe function and is never registered, yet it can be added by type.
    class Unlisted : public Component {};
    TestWorld w;
    auto* u = w.add<Unlisted>(w.make("U"));
    // Its ClassInfo exists but is empty: the class cannot be made by name and lists no fields.
    EXPECT_FALSE(u->classInfo().creatable());
    EXPECT_TRUE(u->classInfo().fields().empty());
    // The direct call reports a missing method as false, and the message below passes over the
    // component; neither logs an error.
    EXPECT_FALSE(w->callMethod(*u, "Ping"));
    u->gameObject().sendMessage("Ping");
    EXPECT_EQ(w.errorCount(), 0u);
}

}  // namespace
}  // namespace duskfall::test
