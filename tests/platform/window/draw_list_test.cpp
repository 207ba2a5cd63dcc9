// What the window draws of a scene: solid colliders but not triggers nor the player's
// or NPCs' own; NPCs as capsules coloured by kind and faction; poses blended between
// two frames.

#include <gtest/gtest.h>

#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/camera.h"
#include "platform/window/draw_list.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

/// The least an NPC brain is for drawing: a faction and the kind flags.
class TestBrain : public Component, public NpcBrainLink {
public:
    int faction = 3;
    bool robot = false, alien = false, swat = false;
    // None of the overrides below tells a brain's kind, so the three flags are made known here as
    // fields under their names.
    static void describe(ClassBuilder<TestBrain>& c) {
        c.field("robot", &TestBrain::robot);
        c.field("alien", &TestBrain::alien);
        c.field("swat", &TestBrain::swat);
    }
    // Gives the brain as a component, the same pointer the tests use as the key of an NPC's draw
    // items.
    Component& npcComponent() override { return *this; }
    int npcFaction() const override { return faction; }
    bool npcHuntsPlayer() const override { return false; }
    bool npcHeardPlayer() const override { return false; }
    float npcEyeHeight() const override { return 1.6f; }
    float npcSneakRangeMod() const override { return 1; }
    bool npcFollowsPlayer() const override { return false; }
    bool npcOnOrderedMove() const override { return false; }
    bool npcLeadsPlayer() const override { return false; }
    Transform* npcTarget() const override { return nullptr; }
    float npcTargetEyeHeight() const override { return 0; }
    LayerMask npcSearchMask() const override { return LayerMask::none(); }
    bool npcIsDown() const override { return false; }
    void npcSetTarget(Transform*, NpcBrainLink*, float) override {}
    void npcSetLastVisibleTargetPosition(const Vec3&) override {}
    void npcGoToPosition(const Vec3&, bool) override {}
    void npcSetFollowsPlayer(bool) override {}
    bool npcSpeakMoveTo() override { return false; }
    void npcMarkBrian() override {}
};

// Builds the suite's registry with the test brain added. The world takes it as const in its
// constructor, so every type a test needs has to be added here first.
std::shared_ptr<const ComponentRegistry> registry() {
    auto r = std::make_shared<ComponentRegistry>();
    test::registerSuiteComponents(*r);
    r->add<TestBrain>("TestBrain");
    return r;
}

// Counts the items drawn for one component, matched by address; each match adds 1 because the
// comparison converts to 0 or 1. A component that is not drawn gives 0.
int count(const DrawList& list, const void* key) {
    int n = 0;
    for (const DrawItem& i : list.items()) n += i.key == key;
    return n;
}

TEST(DrawListTest, SolidCollidersAreDrawnButNotTriggersNorThePlayersNorAnNpcsOwn) {
    test::TestWorld w(registry());
    auto* wall = w.add<BoxCollider>(w.make("Wall"));
    auto* trigger = w.add<BoxCollider>(w.make("Trigger"));
    trigger->setTrigger(true);
    auto* ball = w.add<SphereCollider>(w.make("Ball"));
    auto* pillar = w.add<CapsuleCollider>(w.make("Pillar"));
    GameObject* player = w.make("Player");
    // The collider sits on a child of the player, so leaving out the player has to cover the
    // objects below it too.
    auto* body = w.add<CapsuleCollider>(w.make("Body", player));
    GameObject* camera = w.make("Main Camera");
    camera->setTag("MainCamera");
    w.add<Camera>(camera);
    // The rig on the main camera names the player object, which ties Body to the eye the scene is
    // seen from.
    w.add<CameraRig>(camera)->playerObj = player;
    GameObject* npc = w.make("Zombie");
    auto* brain = w.add<TestBrain>(npc);
    // Also on a child: the NPC's capsule stands for the whole figure, so its head must not be
    // drawn a second time.
    auto* head = w.add<SphereCollider>(w.make("Head", npc));
    auto* hidden = w.add<BoxCollider>(w.make("Hidden"));
    hidden->gameObject().setActive(false);

    DrawList list;
    list.gather(w.engine());
    EXPECT_EQ(count(list, wall), 1);
    EXPECT_EQ(count(list, ball), 1);
    EXPECT_EQ(count(list, pillar), 3) << "a capsule is a cylinder and two spheres";
    EXPECT_EQ(count(list, trigger), 0);
    EXPECT_EQ(count(list, body), 0) << "the player is the eye";
    EXPECT_EQ(count(list, head), 0) << "NPCs are drawn whole";
    EXPECT_EQ(count(list, hidden), 0);
    // The cast matters because the brain has two base classes and keys are compared as plain
    // addresses: the key is the address of its Component part. Three items make the capsule and
    // the fourth is the mark.
    EXPECT_EQ(count(list, static_cast<Component*>(brain)), 4) << "capsule and facing mark";
    EXPECT_TRUE(list.camera().found);
}

TEST(DrawListTest, NpcsAreColouredByKindFirstAndFactionOtherwiseWithAFactionMark) {
    test::TestWorld w(registry());
    // The robot shares faction 3 with the zombie and the alien shares faction 2 with the hostile,
    // so a kind has to win over the faction for the body colour.
    const struct {
        const char* name;
        int faction;
        bool robot, alien;
        std::string kind;
    } cases[] = {{"ally", 1, false, false, ""},
                 {"hostile", 2, false, false, ""},
                 {"zombie", 3, false, false, ""},
                 {"robot", 3, true, false, "robot"},
                 {"alien", 2, false, true, "alien"}};
    // Filled in the order of the cases, so that index i below pairs a brain with its expected
    // look.
    std::vector<TestBrain*> brains;
    for (const auto& c : cases) {
        auto* b = w.add<TestBrain>(w.make(c.name));
        b->faction = c.faction;
        b->robot = c.robot;
        b->alien = c.alien;
        brains.push_back(b);
        EXPECT_EQ(npcKind(*b), c.kind) << c.name;
    }
    DrawList list;
    list.gather(w.engine());
    for (std::size_t i = 0; i < brains.size(); ++i) {
        // The look comes from the same kind and faction as the case, so the loop checks that each
        // item gets the right one; the comparisons after it check that the looks themselves
        // differ.
        const NpcLook look = npcLook(cases[i].kind, cases[i].faction);
        for (const DrawItem& item : list.items()) {
            if (item.key != static_cast<Component*>(brains[i])) continue;
            // Part 3 is the facing mark and takes the mark colour; the capsule's other parts take
            // the body colour.
            EXPECT_EQ(item.color, item.part == 3 ? look.mark : look.body) << cases[i].name << " part " << item.part;
        }
    }
    EXPECT_EQ(npcLook("", 1).mark, Color::white());
    EXPECT_NE(npcLook("", 2).mark, Color::white());
    EXPECT_NE(npcLook("", 2).body, npcLook("", 3).body);
    EXPECT_NE(npcLook("robot", 3).body, npcLook("", 3).body);
}

TEST(DrawListTest, ADrawingBetweenTwoFramesBlendsThePoses) {
    test::TestWorld w(registry());
    auto* crate = w.add<BoxCollider>(w.make("Crate"));
    DrawList list;
    list.gather(w.engine());
    // Stops the test here if the list is not exactly one item, since the lines below index into
    // it.
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].previous.position, list.items()[0].current.position) << "nothing to blend on first sight";
    crate->transform().setPosition({2, 0, 0});
    crate->transform().setEulerAngles({0, 90, 0});
    // The second gather keeps the first one's pose as previous and takes the crate's new pose as
    // current.
    list.gather(w.engine());
    const DrawItem& item = list.items()[0];
    // Halfway from x 0 to 2 is 1, and halfway through the turn from 0 to 90 degrees is 45.
    const Pose half = lerpPose(item.previous, item.current, 0.5f);
    EXPECT_NEAR(half.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(eulerAngles(half.rotation).y, 45.0f, 1e-3f);
    list.reset();
    list.gather(w.engine());
    EXPECT_EQ(list.items()[0].previous.position, list.items()[0].current.position) << "a reset forgets the last frame";
}

}  // namespace
}  // namespace duskfall
