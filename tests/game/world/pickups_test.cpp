// The prize box (its prizes by the store keys, the spin, who opens it) and night vision.

#include "game/world/ammopickupmore.h"

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/world/nightvision.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "tests/game/world/world_fixture.h"

namespace duskfall::test {
namespace {

using Prize = Ammopickupmore::Prize;

// One setting of the three switches with the prize expected for every draw. The draw r counts from
// 1 and the array from 0, so draw r is checked against byDraw[r - 1].
struct PrizeCase {
    bool minigunMode, rocketMode, morvaInPlay;
    Prize byDraw[4];  ///< r = 1, 2, 3, 4
};

class PrizeTable : public ::testing::TestWithParam<PrizeCase> {};

TEST_P(PrizeTable, EachDrawGivesItsPrizeAndAWeaponWhoseModeIsOnNeverComes) {
    const PrizeCase& c = GetParam();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(Ammopickupmore::choosePrize(r, c.minigunMode, c.rocketMode, c.morvaInPlay), c.byDraw[r - 1])
            << "r " << r << " M " << c.minigunMode << " R " << c.rocketMode << " G " << c.morvaInPlay;
}

// Read by column, the rows give the fallbacks. Draw 4 is the zombie in every row. Draws 1 and 2
// give their weapon unless its mode is on; then they give the Morva if it is in play, else the
// zombie. Draw 3 gives the Morva if in play, else the minigun, else the rocket launcher, else the
// zombie, passing over a weapon whose mode is on: {true, false, false} therefore yields
// RocketLauncher.
INSTANTIATE_TEST_SUITE_P(
    Table, PrizeTable,
    ::testing::Values(
        PrizeCase{false, false, true, {Prize::Minigun, Prize::RocketLauncher, Prize::Morva, Prize::Zombie}},
        PrizeCase{false, false, false, {Prize::Minigun, Prize::RocketLauncher, Prize::Minigun, Prize::Zombie}},
        PrizeCase{true, false, true, {Prize::Morva, Prize::RocketLauncher, Prize::Morva, Prize::Zombie}},
        PrizeCase{true, false, false, {Prize::Zombie, Prize::RocketLauncher, Prize::RocketLauncher, Prize::Zombie}},
        PrizeCase{false, true, false, {Prize::Minigun, Prize::Zombie, Prize::Minigun, Prize::Zombie}},
        PrizeCase{true, true, true, {Prize::Morva, Prize::Morva, Prize::Morva, Prize::Zombie}},
        PrizeCase{true, true, false, {Prize::Zombie, Prize::Zombie, Prize::Zombie, Prize::Zombie}}));

// Refs: the box goes once the prize is out, and the items it still holds go with it.
struct Box {
    Ref<Ammopickupmore> box;
    Ref<GameObject> minigun, rpg, morva, zombie, morvaIcon, zombieIcon;
};

// Builds a box whose six items are inactive children of it. That start state is what the tests
// read later: an item that becomes active was shown by the spin, and an item without a parent has
// been let out.
Box prizeBox(WorldLevel& l, const Vec3& at = {0, 0.5f, 30}) {
    GameObject* o = l.w.make("PrizeBox");
    o->transform().setPosition(at);
    l.w.add<BoxCollider>(o)->setTrigger(true);
    Box b{};
    b.box = l.w.add<Ammopickupmore>(o);
    auto item = [&](const char* name) {
        GameObject* child = l.w.make(name, o);
        child->setActive(false);
        return child;
    };
    b.minigun = item("Minigun");
    b.rpg = item("Rpg");
    b.morva = item("Morva");
    b.zombie = item("Zombie");
    b.morvaIcon = item("MorvaIcon");
    b.zombieIcon = item("ZombieIcon");
    b.box->minigun = b.minigun;
    b.box->rpg = b.rpg;
    b.box->morva = b.morva;
    b.box->zombie = b.zombie;
    b.box->morvaicon = b.morvaIcon;
    b.box->zombieicon = b.zombieIcon;
    return b;
}

// Makes something that can touch the box. The tests hand its collider straight to onTriggerEnter,
// so where it stands does not matter, but it needs a BoxCollider and the tag under test.
GameObject* visitor(WorldLevel& l, const char* tag) {
    GameObject* o = l.w.make(std::string("Visitor") + tag);
    o->setTag(tag);
    l.w.add<BoxCollider>(o);
    return o;
}

// Store keys for one run and what the spin may show under them. A row with morvaIconShows false
// also forbids the Morva as the prize, and onlyZombies demands the zombie for every seed.
struct KeysCase {
    const char* what;
    std::map<std::string_view, int> keys;
    bool morvaIconShows;
    bool weaponsMove;
    bool onlyZombies;
};

class PrizeBoxByKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(PrizeBoxByKeys, TheSpinAndThePrizeFollowTheStoreKeys) {
    const KeysCase& c = GetParam();
    // Several seeds: the draws differ, the rules do not.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        // The box destroys itself after its prize, so each seed needs a level and a box of its
        // own.
        WorldLevel l({}, seed);
        Box b = prizeBox(l);
        GameObject* player = visitor(l, "Player");
        l.settle();
        // After the level start, which counts the Morva figures from 0.
        for (const auto& [key, value] : c.keys) l.w.setInt(std::string(key), value);
        b.box->onTriggerEnter(*player->getComponent<BoxCollider>());
        bool morvaIconShown = false, weaponMoved = false;
        // 600 frames are 10 s at 60 frames a second. The longest spin, 9 cycles of 0.8 s, takes
        // 7.2 s plus at most 0.6 s of late steps, so the limit is reached only if the box fails to
        // go.
        for (int frame = 0; frame < 60 * 10 && l.w.find("PrizeBox"); ++frame) {
            l.w.frames(1);
            // Leaves before the flags are sampled: once the box is going, an active weapon may be
            // the prize itself and must not count as something the spin showed.
            if (!b.box || b.box->isDestroying()) break;
            morvaIconShown |= b.morvaIcon->activeSelf();
            weaponMoved |= b.minigun->activeSelf() || b.rpg->activeSelf();
        }
        // Destruction is deferred to the end of a frame, so a box that is only marked needs this
        // frame before find() stops returning it.
        l.w.frames(1);
        EXPECT_EQ(l.w.find("PrizeBox"), nullptr) << c.what << ": the box goes once the prize is out";
        EXPECT_EQ(morvaIconShown, c.morvaIconShows) << c.what;
        EXPECT_EQ(weaponMoved, c.weaponsMove) << c.what;
        // Items still held by the box are destroyed with it and their refs read empty, so the ref
        // is tested before parent() is called. A prize that was let out survives as a root object.
        const auto out = [](const Ref<GameObject>& item) { return item && item->parent() == nullptr; };
        const bool zombieOut = out(b.zombie) && b.zombie->activeSelf();
        // For the weapons the sign of a prize is the Usable tag, where the zombie and the Morva
        // are judged by being active.
        const bool weaponOut =
            (out(b.minigun) && b.minigun->compareTag("Usable")) || (out(b.rpg) && b.rpg->compareTag("Usable"));
        const bool morvaOut = out(b.morva) && b.morva->activeSelf();
        // Adding the three flags checks both sides at once: 0 would mean no prize came out, 2 or
        // more that several did.
        EXPECT_EQ(int(zombieOut) + int(weaponOut) + int(morvaOut), 1) << c.what << " seed " << seed;
        if (c.onlyZombies) {
            EXPECT_TRUE(zombieOut) << c.what << " seed " << seed;
        }
        if (!c.morvaIconShows) {
            EXPECT_FALSE(morvaOut) << c.what << " seed " << seed;
        }
    }
}

// The second row has Morvanumber at 4 and still expects the Morva; the third has 5 and expects
// none, although its Morva key is 1. The last row agrees with the choosePrize row for both modes
// on without the Morva, where all four draws give the zombie.
INSTANTIATE_TEST_SUITE_P(
    Table, PrizeBoxByKeys,
    ::testing::Values(
        KeysCase{"Morva in play", {{keys::Morva, 1}}, true, true, false},
        KeysCase{"Morva in play in survival", {{keys::Morva1, 1}, {keys::Morvanumber, 4}}, true, true, false},
        KeysCase{"Morva no longer in play", {{keys::Morva, 1}, {keys::Morvanumber, 5}}, false, true, false},
        KeysCase{
            "both weapon modes on, no Morva", {{keys::Minigunmode, 1}, {keys::Rocketmode, 1}}, false, false, true}));

TEST(PrizeBox, OnlyThePlayerOpensItAndOnlyOnce) {
    WorldLevel l;
    Box b = prizeBox(l);
    GameObject* npc = visitor(l, "Untagged");
    GameObject* player = visitor(l, "Player");
    l.settle();
    // The untagged visitor goes first, while the box is still closed, so enter staying false can
    // only come from the tag check.
    b.box->onTriggerEnter(*npc->getComponent<BoxCollider>());
    EXPECT_FALSE(b.box->enter);
    b.box->onTriggerEnter(*player->getComponent<BoxCollider>());
    ASSERT_TRUE(b.box->enter);
    // Right after the opening contact, i holds the number of cycles drawn for the spin, from 5 to
    // 9 inclusive.
    const int cycles = b.box->i;
    EXPECT_GE(cycles, 5);
    EXPECT_LE(cycles, 9);
    l.w.seconds(0.5);
    // Read again after half a second, so that any counting down so far is not mistaken for an
    // effect of the second contact.
    const int left = b.box->i;
    b.box->onTriggerEnter(*player->getComponent<BoxCollider>());
    EXPECT_EQ(b.box->i, left) << "a second contact during the spin changes nothing";
}

TEST(PrizeBox, TheSpinTakesAboutSixOrEightTenthsOfASecondPerCycle) {
    WorldLevel l;
    Box b = prizeBox(l);
    GameObject* player = visitor(l, "Player");
    l.settle();
    l.w.setInt(std::string(keys::Morva), 1);
    b.box->onTriggerEnter(*player->getComponent<BoxCollider>());
    // Taken before any frame runs, because i is the box's own counter and the time limits below
    // need the full number of cycles.
    const int cycles = b.box->i;
    const double opened = l.w.time().time();
    while (l.w.find("PrizeBox") && !b.box->isDestroying()) l.w.frames(1);
    // The lower limit allows 1e-6 s for rounding in the summed frame times. For 5 cycles the spin
    // must last between 4.0 s and 5 * (0.8 + 4/60) + 0.02, about 4.35 s.
    const double spin = l.w.time().time() - opened;
    // Four steps of 0.2 s a cycle with Morva in play; a step may end up to a frame late.
    EXPECT_GE(spin, cycles * 0.8 - 1e-6);
    EXPECT_LE(spin, cycles * (0.8 + 4.0 / 60) + 0.02);
}

TEST(NightVision, EachEnablingFlipsTheFlashlight) {
    WorldLevel l;
    GameObject* light = l.w.make("Flashlight");
    light->setActive(false);
    GameObject* o = l.w.make("NightVision");
    // Kept inactive until the flashlight is assigned, so the first enabling already has a light to
    // flip.
    o->setActive(false);
    auto* nv = l.w.add<nightvision>(o);
    nv->flashlight = light;
    o->setActive(true);
    EXPECT_TRUE(light->activeSelf());
    // The component switches itself off after each flip. That is why setEnabled(true) can be
    // called twice in a row below and count as a new enabling both times; the light goes off, on,
    // off, on.
    EXPECT_FALSE(nv->enabled());
    nv->setEnabled(true);
    EXPECT_FALSE(light->activeSelf());
    nv->setEnabled(true);
    EXPECT_TRUE(light->activeSelf());
}

}  // namespace
}  // namespace duskfall::test
