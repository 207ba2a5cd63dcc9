// The gore burst: arming, the decals in turn with one counter for the level, pieces
// that collide with nothing.

#include "game/world/bloodspl.h"

#include <gtest/gtest.h>

#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/media/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/game/world/world_fixture.h"

namespace duskfall::test {
namespace {

// Builds small gore objects in a test level and checks when they burst, which decal each burst
// lays down and how the pieces move. The helper gore() makes an effect with five decals and three
// pieces, and restart() switches it off and on, which is what sets off a burst. The first two
// seconds after waking are arming time, so a test has to wait them out before its first restart.
// The decal number comes from decalblood on the player state, which the effects of a level share.
struct Burst {
    GameObject* object;
    bloodspl* blood;
    std::vector<GameObject*> decals;
    std::vector<Rigidbody*> pieces;
};

// The object stays inactive until its audio source, decals and pieces exist, so bloodspl wakes up
// on a complete tree. Decal names carry the effect's name, which keeps two effects in one level
// apart.
Burst gore(WorldLevel& l, const std::string& name, const Vec3& at) {
    Burst b;
    b.object = l.w.make(name);
    b.object->setActive(false);
    b.object->transform().setPosition(at);
    l.w.add<AudioSource>(b.object);
    GameObject* holder = l.w.make("Decals", b.object);
    for (int i = 0; i < 5; ++i) {
        GameObject* d = l.w.make(name + "Decal" + std::to_string(i), holder);
        d->setActive(false);
        b.decals.push_back(d);
    }
    GameObject* root = l.w.make("Pieces", b.object);
    for (int i = 0; i < 3; ++i) {
        GameObject* p = l.w.make("Piece" + std::to_string(i), root);
        l.w.add<SphereCollider>(p)->setRadius(0.1f);
        b.pieces.push_back(l.w.add<Rigidbody>(p));
    }
    b.blood = l.w.add<bloodspl>(b.object);
    b.object->setActive(true);
    return b;
}

void restart(GameObject* o) {
    o->setActive(false);
    o->setActive(true);
}

/// The decal of `b` that is active and lies loose in the world, or -1.
int looseDecal(const Burst& b) {
    // Returns the lowest loose index, so a result of 0 says nothing about decals 1 to 4.
    for (std::size_t i = 0; i < b.decals.size(); ++i)
        if (b.decals[i]->activeSelf() && b.decals[i]->parent() == nullptr) return static_cast<int>(i);
    return -1;
}

TEST(Gore, ArmsForTwoSecondsThenEachActivationBurstsWithTheNextDecal) {
    WorldLevel l;
    Burst b = gore(l, "Gore", {0, 1, 20});
    l.settle();
    b.object->setActive(true);  // whoever shows it now: still arming
    EXPECT_EQ(looseDecal(b), -1) << "no burst while arming";
    l.w.seconds(2.1);
    ASSERT_TRUE(b.blood->startyes);
    EXPECT_FALSE(b.object->activeSelf());
    EXPECT_EQ(l.level.fpsPlayer->decalblood, -1);
    for (Rigidbody* piece : b.pieces) EXPECT_FALSE(piece->detectCollisions()) << "pieces fly through everything";
    std::vector<int> used;
    for (int burst = 0; burst < 6; ++burst) {
        restart(b.object);
        used.push_back(l.level.fpsPlayer->decalblood);
        EXPECT_EQ(b.blood->decalbloodprivate, used.back());
        // Lets the burst run out and the object switch itself off, so the next restart is a fresh
        // activation.
        l.w.seconds(2.2);
        EXPECT_FALSE(b.object->activeSelf()) << "off again after the burst";
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    // The sixth pulled all five back under the holder and let decal 0 loose again.
    EXPECT_EQ(looseDecal(b), 0);
    // looseDecal stops at decal 0, so the other four need their own check.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_NE(b.decals[i]->parent(), nullptr);
}

TEST(Gore, DecalsLieAMetreBelowThePlayersOrigin) {
    WorldLevel l;
    Burst b = gore(l, "Gore", {0, 3, 20});
    l.settle();
    l.w.seconds(2.1);
    restart(b.object);
    // The effect stands at height 3, so a decal that merely kept the effect's height would fail
    // here.
    const float y = l.level.player->transform().position().y - 1;
    EXPECT_FLOAT_EQ(b.decals[0]->transform().position().y, y);
    EXPECT_FLOAT_EQ(b.decals[0]->transform().position().z, 20);
}

TEST(Gore, TwoEffectsShareTheCounter) {
    WorldLevel l;
    Burst a = gore(l, "GoreA", {0, 1, 20});
    Burst b = gore(l, "GoreB", {5, 1, 20});
    l.settle();
    l.w.seconds(2.1);
    std::vector<int> used;
    for (int burst = 0; burst < 4; ++burst) {
        // Even bursts go to a and odd ones to b, so a takes numbers 0 and 2 and b takes 1 and 3.
        // No frame runs in between: the number is drawn during the activation itself.
        restart((burst % 2 == 0 ? a : b).object);
        used.push_back(l.level.fpsPlayer->decalblood);
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(looseDecal(a), 0);
    EXPECT_EQ(b.decals[1]->parent(), nullptr);
}

TEST(Gore, PiecesAreFlungUpward) {
    WorldLevel l;
    Burst b = gore(l, "Gore", {0, 1, 20});
    l.settle();
    l.w.seconds(2.1);
    restart(b.object);
    l.w.seconds(0.15);
    for (Rigidbody* piece : b.pieces) EXPECT_GT(piece->velocity().y, 5);
}

}  // namespace
}  // namespace duskfall::test
