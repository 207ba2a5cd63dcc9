// Buttons: calls bound by name in a scene file, listeners added in code, and the
// states in which a click does nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/ui_events.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::Recorder;
using test::TestWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// A second class with a `Ping`, to tell receivers of one call apart.
class AltProbe : public Component {
public:
    // Writes to the same event list as Recorder but marked "alt", so one list shows both the order
    // of the calls and which class took them.
    void Ping() { engine().processState<test::RecordedEvents>().lines.push_back(gameObject().name() + ":alt Ping"); }
    static void describe(ClassBuilder<AltProbe>& c) { c.method("Ping", &AltProbe::Ping); }
};

// The usual test classes plus AltProbe, which is added here because callers get the registry as
// const.
std::shared_ptr<const ComponentRegistry> buttonRegistry() {
    auto reg = test::newTestRegistry();
    reg->add<AltProbe>("AltProbe");
    return reg;
}

// Play's calls cover a method without an argument, one with an int, a method that does not exist
// and an inactive target. Their order in the list is the order the tests expect. Locked starts out
// not interactable.
const char* kMenuScene = R"({
  "objects": [
    {"name": "Menu", "components": [{"type": "Recorder"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "Menu", "method": "Ping"},
        {"target": "Menu", "method": "Count", "argument": 12},
        {"target": "Menu", "method": "Missing"},
        {"target": "Hidden", "method": "Say", "argument": "Levels"}
      ]}}]},
      {"name": "Locked", "components": [{"type": "Button", "fields": {
        "interactable": false, "onClick": [{"target": "Menu", "method": "Ping"}]}}]}
    ]}
  ]
})";

class UiButtonScene : public ::testing::Test {
protected:
    void SetUp() override {
        w.defineSceneJson("Menu", kMenuScene);
        w.loadScene("Menu");
        // Drops whatever the load recorded, so a test's list holds only what its own actions
        // cause.
        w.clearEvents();
    }
    // Searches inactive objects too, so a button can be fetched while its canvas is off. The path
    // must name an object that has a Button, since both results are dereferenced.
    Button& button(const char* path) { return *w->findIncludingInactive(path)->getComponent<Button>(); }

    TestWorld w{buttonRegistry()};
};

TEST_F(UiButtonScene, SceneCallsRunInOrderWithTheirArgumentsThenCodeListeners) {
    std::vector<std::string> clicked;
    // The observer is registered with the engine's UiEvents and not with the button, so it has to
    // be told which button was clicked.
    UiEvents::of(w.engine()).addClickObserver([&](const ButtonClick& c) {
        clicked.push_back(c.path());
        EXPECT_EQ(c.object, &c.button->gameObject());
    });
    Button& play = button("Canvas/Play");
    play.addListener([&] { w.events().push_back("listener"); });

    // The click counts as done even though one of its calls names a missing method.
    EXPECT_TRUE(play.click());

    // The inactive target still gets its call; the unknown method is skipped with one error.
    EXPECT_THAT(w.events(), ElementsAre("Menu:Ping", "Menu:Count(12)", "Hidden:Say(Levels)", "listener"));
    EXPECT_EQ(w.errorCount(), 1u);
    EXPECT_THAT(w->log().lines().back().text, HasSubstr("'Missing'"));
    EXPECT_THAT(clicked, ElementsAre("Canvas/Play"));
}

TEST_F(UiButtonScene, ClickDoesNothingUnlessInteractableActiveAndEnabled) {
    struct Case {
        const char* name;
        const char* button;
        // unblock has to undo block completely, because several cases use the same Canvas/Play in
        // one world.
        std::function<void(Engine&, Button&)> block, unblock;
    };
    const Case cases[] = {
        {"not interactable (scene)", "Canvas/Locked", nullptr, [](Engine&, Button& b) { b.setInteractable(true); }},
        {"not interactable (code)", "Canvas/Play", [](Engine&, Button& b) { b.setInteractable(false); },
         [](Engine&, Button& b) { b.setInteractable(true); }},
        {"disabled", "Canvas/Play", [](Engine&, Button& b) { b.setEnabled(false); },
         [](Engine&, Button& b) { b.setEnabled(true); }},
        {"parent inactive", "Canvas/Play", [](Engine& e, Button&) { e.find("Canvas")->setActive(false); },
         [](Engine& e, Button&) { e.findIncludingInactive("Canvas")->setActive(true); }},
    };
    int observed = 0;
    UiEvents::of(w.engine()).addClickObserver([&](const ButtonClick&) { ++observed; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.clearEvents();
        observed = 0;
        Button& b = button(c.button);
        int listened = 0;
        // Listeners from an earlier case would still be on a shared button, and they count into a
        // variable of a loop round that has ended, so they must go before the new one is added.
        b.removeAllListeners();
        b.addListener([&] { ++listened; });
        // A null block means that the scene file already left the button blocked, as with
        // Canvas/Locked.
        if (c.block) c.block(w.engine(), b);

        EXPECT_FALSE(b.click());
        EXPECT_THAT(w.events(":Ping"), ElementsAre());
        EXPECT_EQ(listened, 0);
        EXPECT_EQ(observed, 0);

        c.unblock(w.engine(), b);
        EXPECT_TRUE(b.click());
        // Play also runs its other calls, so the events are filtered down to the Ping that both
        // buttons make.
        EXPECT_THAT(w.events("Menu:Ping"), ElementsAre("Menu:Ping"));
        EXPECT_EQ(listened, 1);
        EXPECT_EQ(observed, 1);
    }
}

TEST_F(UiButtonScene, ListenerMayRemoveListenersOrDeactivateTheButtonDuringTheClick) {
    Button& play = button("Canvas/Play");
    int second = 0;
    play.addListener([&] {
        // Empties the listener list while it is being run, and the next line makes the button
        // inactive through its parent. Neither may cut the current click short.
        play.removeAllListeners();
        w->find("Canvas")->setActive(false);
    });
    play.addListener([&] { ++second; });

    EXPECT_TRUE(play.click());
    EXPECT_EQ(second, 1);  // the listeners there were at the click all run
    // The canvas is inactive by now, so this click is refused.
    EXPECT_FALSE(play.click());

    w->findIncludingInactive("Canvas")->setActive(true);
    w.clearEvents();
    EXPECT_TRUE(play.click());
    EXPECT_EQ(second, 1);                                          // removed
    EXPECT_THAT(w.events("Menu:Ping"), ElementsAre("Menu:Ping"));  // the scene's calls stay
}

TEST(UiButton, CallsAddedInCodeReachEveryReceiverOrOnlyTheNamedClass) {
    TestWorld w{buttonRegistry()};
    GameObject* target = w.make("Target");
    target->addComponent<Recorder>();
    target->addComponent<AltProbe>();
    Button* b = w.add<Button>(w.make("Button"));
    // The values are target, class name, method and argument. With an empty class name the call
    // reaches both components that have a Ping, and with a name only that class, so these three
    // calls give four events.
    b->addPersistentCall({target, "", "Ping", {}});
    b->addPersistentCall({target, "AltProbe", "Ping", {}});
    b->addPersistentCall({target, "Recorder", "Hit", {2.5f}});
    w.clearEvents();

    EXPECT_TRUE(b->click());

    EXPECT_THAT(w.events(), ElementsAre("Target:Ping", "Target:alt Ping", "Target:alt Ping", "Target:Hit(2.5)"));
    EXPECT_EQ(w.errorCount(), 0u);
}

TEST(UiButton, DestroyedTargetIsSkippedAndAButtonMayDestroyItself) {
    TestWorld w{buttonRegistry()};
    Recorder* gone = w.recorder("Gone");
    Recorder* kept = w.recorder("Kept");
    Button* b = w.add<Button>(w.make("Button"));
    b->addPersistentCall({&gone->gameObject(), "", "Ping", {}});
    b->addPersistentCall({&kept->gameObject(), "", "Ping", {}});
    w->destroy(&gone->gameObject());
    // The frame completes the destruction, which leaves the first call bound to a target that no
    // longer exists.
    w.frames(1);
    w.clearEvents();

    EXPECT_TRUE(b->click());
    EXPECT_THAT(w.events(), ElementsAre("Kept:Ping"));
    // A target that has gone is passed over silently, unlike a missing method, which logs an
    // error.
    EXPECT_EQ(w.errorCount(), 0u);

    // A listener that destroys the button: the click finishes, the button goes at frame end.
    b->addListener([&] { w->destroy(&b->gameObject()); });
    w.clearEvents();
    EXPECT_TRUE(b->click());
    EXPECT_THAT(w.events(), ElementsAre("Kept:Ping"));
    w.frames(1);
    EXPECT_EQ(w.find("Button"), nullptr);
}

TEST(UiButton, SceneFileWithABadBindingIsRefusedNamingTheField) {
    // Arguments are checked at load against what the named method takes. 1e300 is far above the
    // largest float, about 3.4e38, and 3000000000 is above the largest 32-bit int, 2147483647. The
    // last field is text that the error must contain.
    const struct {
        const char* name;
        const char* binding;
        const char* says;
    } cases[] = {
        {"unknown target", R"({"target": "Nowhere", "method": "Ping"})", "Nowhere"},
        {"argument of a wrong kind", R"({"target": "Menu", "method": "Ping", "argument": [1]})", "argument"},
        {"argument beyond a float", R"({"target": "Menu", "method": "Hit", "argument": 1e300})", "number out of range"},
        {"argument beyond an int", R"({"target": "Menu", "method": "Count", "argument": 3000000000})", "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so a refused scene cannot affect the next one.
        TestWorld w{buttonRegistry()};
        // The binding is spliced into an otherwise valid scene, whose Menu object has a Recorder
        // to receive calls, so a failure can only come from the binding.
        w.defineSceneJson("Bad", std::string(R"({"objects": [{"name": "Menu", "components": [{"type": "Recorder"}]},
            {"name": "B", "components": [{"type": "Button", "fields": {"onClick": [)") +
                                     c.binding + "]}}]}]}");
        // Only the load is inside the try: defining the scene is not expected to throw, and the
        // bad binding must be refused when the scene is built.
        try {
            w.loadScene("Bad");
            ADD_FAILURE() << "scene loaded";
        } catch (const std::exception& e) {
            EXPECT_THAT(e.what(), HasSubstr("onClick"));
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
        // The refused scene may not leave its button behind.
        EXPECT_EQ(w.find("B"), nullptr);
    }
}

}  // namespace
}  // namespace duskfall
