#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace duskfall::test {

namespace {

// A component that looks names up at run time the ways the game's components do.
class Seeker : public Component {
public:
    Ref<GameObject> player;            // "Player" is looked up when the scene leaves it empty
    std::vector<std::string> buttons;  // objects named by this field are looked up

    static void describe(ClassBuilder<Seeker>& c) {
        c.field("player", &Seeker::player);
        c.field("buttons", &Seeker::buttons);
        c.looksUp(Lookup::object("Player").into("player"));
        c.looksUp(Lookup::object("Camera").carrying("Marker"));
        c.looksUp(Lookup::object("Rig/Hidden").inactiveToo());
        c.looksUp(Lookup::objectsNamedBy("buttons"));
        c.looksUp(Lookup::object("music").madeByAnotherScene());
        c.looksUp(Lookup::scene("Next").when("\"Level\" > 1"));
    }
};

// A component that finds its panels below its own object.
class PanelSeeker : public Component {
public:
    static void describe(ClassBuilder<PanelSeeker>& c) {
        c.looksUp(Lookup::child("Panel/Close"));
        c.looksUp(Lookup::descendant("Label").in("Panel"));
    }
};

}  // namespace

// The scene suite builds from Recorder and Marker, and Seeker and PanelSeeker for the
// checker.
void registerSuiteComponents(ComponentRegistry& registry) {
    registry.add<Seeker>("Seeker");
    registry.add<PanelSeeker>("PanelSeeker");
}

}  // namespace duskfall::test
