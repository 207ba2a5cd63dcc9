/*
 * Tests the player's movement: stance, walking, sprinting, leaning and stopping at obstacles. The
 * fixture gives the player a capsule and a child object for the lean, and the tests feed input,
 * run frames and read the motor's state or the player's position. Walking covers 4 m in a second
 * and the body's radius is 0.5, and the expected positions follow from these two numbers. The
 * obstacle cases run as a parameterised test on the same fixture.
 */
#include <gtest/gtest.h>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class PlayerMotorTest : public KitWorld {
protected:
    CapsuleCollider* capsule = nullptr;
    GameObject* lean = nullptr;

    PlayerMotorTest() {
        capsule = player->addComponent<CapsuleCollider>();
        // The motor works on the collider it is given here, which is how a change of stance
        // reaches the physics.
        motor->capsule = capsule;
        lean = w.make("Lean", player);
        motor->leanObj = &lean->transform();
    }
};

TEST_F(PlayerMotorTest, CrouchAndProneToggleAndSetTheBodyHeight) {
    struct Step {
        InputButton press;
        bool crouched, prone;
        float height;
    };
    // The steps build on each other: crouching from prone goes to crouched, and only a second
    // press of the same button stands the body up.
    const Step steps[] = {
        {InputButton::Crouch, true, false, 1.2f},
        {InputButton::Prone, false, true, 0.6f},
        {InputButton::Crouch, true, false, 1.2f},
        {InputButton::Crouch, false, false, 2.0f},
    };
    w.frames(1);
    for (const Step& s : steps) {
        input->tap(s.press);
        w.frames(1);
        EXPECT_EQ(motor->crouched, s.crouched);
        EXPECT_EQ(motor->prone, s.prone);
        EXPECT_FLOAT_EQ(motor->capsuleHeight(), s.height);
        EXPECT_FLOAT_EQ(capsule->height(), s.height);
        // The offset is what the stance takes from the standing height of 2.0: 0.8 when crouched
        // and 1.4 when prone.
        EXPECT_FLOAT_EQ(motor->heightOffset, 2.0f - s.height);
        w.frames(1);  // the tap's release: two taps need a frame between them
    }
}

TEST_F(PlayerMotorTest, WalksAlongTheFlattenedViewAndSprintsOnlyForward) {
    // The yaw of 90 makes forward point along +x. The downward pitch must not count: without
    // flattening, the walk would sink and cover only about 3.5 m instead of 4.
    camera->transform().setEulerAngles({30, 90, 0});  // looking right and down
    w.frames(1);
    input->setMoveAxis({0, 1});
    w.seconds(1.0);
    EXPECT_NEAR(player->transform().position().x, 4.0f, 0.1f);
    EXPECT_NEAR(player->transform().position().y, 0.0f, 1e-4f);

    input->setButton(InputButton::Sprint, true);
    w.frames(1);
    EXPECT_TRUE(motor->canRun);
    input->setMoveAxis({0, -1});
    w.frames(1);
    EXPECT_FALSE(motor->canRun) << "no running backwards";
    // Losing the sprint stamps the time, here in the very frame in which the direction changed.
    EXPECT_NEAR(motor->sprintStopTime, w.time().time(), 1e-9);
}

TEST_F(PlayerMotorTest, StopsShortOfAWall) {
    box("Wall", {0, 0, 3});  // near face at z = 2.5
    w.frames(1);
    input->setMoveAxis({0, 1});
    w.seconds(2.0);
    const float z = player->transform().position().z;
    // The body's centre stops one radius before the wall, 2.5 - 0.5 = 2.0, less a small gap.
    // Unhindered it would get to 8.
    EXPECT_LT(z, 2.0f);
    EXPECT_GT(z, 1.9f);
}

// What the body already touches where a move starts does not stop it (so that it can
// get free of an NPC pressing on it), but what lies beyond still does.
enum class Obstacles { TouchingCapsule, TouchingCapsuleThenWall, ConcaveMeshTouchedThenAcross, CapsuleAhead };

struct ObstacleCase {
    // Also serves as the test's name, so it must be unique and made up of letters and digits.
    const char* what;
    Obstacles scene;
    float minZ, maxZ;  // where the body ends after walking forward 2 s (8 m)
};

class PlayerMotorObstacleTest : public PlayerMotorTest, public ::testing::WithParamInterface<ObstacleCase> {
protected:
    // With radii of 0.3 and 0.5 the two bodies touch at any distance below 0.8. A capsule at 0.6
    // therefore overlaps the player from the start, and one at 2.0 does not.
    void capsuleAt(float z) {
        GameObject* o = w.make("Npc");
        o->transform().setPosition({0, 0, z});
        o->addComponent<CapsuleCollider>()->setRadius(0.3f);
    }
};

TEST_P(PlayerMotorObstacleTest, WhatItTouchesAtTheStartDoesNotStopIt) {
    switch (GetParam().scene) {
        case Obstacles::TouchingCapsule: capsuleAt(0.6f); break;
        case Obstacles::TouchingCapsuleThenWall:
            // The touched capsule must be ignored without the wall behind it being ignored as
            // well.
            capsuleAt(0.6f);
            box("Wall", {0, 0, 3});  // near face at z = 2.5
            break;
        case Obstacles::ConcaveMeshTouchedThenAcross:
            // A side wall at x = 0.45 (inside the body's radius) along the path, one
            // triangle, and a wall across the path at z = 2.5, in one mesh.
            w.make("Walls")->addComponent<MeshCollider>()->setMesh({{0.45f, -5, -2},
                                                                    {0.45f, 5, -2},
                                                                    {0.45f, 0, 20},
                                                                    {-2, -1, 2.5f},
                                                                    {-2, 1, 2.5f},
                                                                    {0.45f, 1, 2.5f},
                                                                    {0.45f, -1, 2.5f}},
                                                                   {0, 1, 2, 3, 4, 5, 3, 5, 6});
            break;
        // Not touched at the start, so it stops the walk like a wall: 1.7 less the radius of 0.5
        // gives 1.2.
        case Obstacles::CapsuleAhead: capsuleAt(2.0f); break;  // near side at z = 1.7
    }
    w.frames(1);
    input->setMoveAxis({0, 1});
    w.seconds(2.0);
    const float z = player->transform().position().z;
    EXPECT_GT(z, GetParam().minZ);
    EXPECT_LT(z, GetParam().maxZ);
}

// Around 8 means the walk was free, just under 2.0 that the wall at 2.5 stopped it, and just under
// 1.2 that the capsule did.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerMotorObstacleTest,
                         ::testing::Values(ObstacleCase{"TouchedCapsule", Obstacles::TouchingCapsule, 7.5f, 8.5f},
                                           ObstacleCase{"WallBeyondATouchedCapsule", Obstacles::TouchingCapsuleThenWall,
                                                        1.9f, 2.0f},
                                           ObstacleCase{"ConcaveMeshTouchedBesideCrossingAhead",
                                                        Obstacles::ConcaveMeshTouchedThenAcross, 1.9f, 2.0f},
                                           ObstacleCase{"CapsuleNotYetTouched", Obstacles::CapsuleAhead, 1.1f, 1.2f}),
                         [](const ::testing::TestParamInfo<ObstacleCase>& p) { return std::string(p.param.what); });

TEST_F(PlayerMotorTest, LeanMovesTheLeanObjectSideways) {
    w.frames(1);
    input->setButton(InputButton::LeanRight, true);
    w.seconds(0.5);
    EXPECT_FLOAT_EQ(motor->leanAmt, 1.0f);
    // At full lean the sideways offset equals the whole lean distance.
    EXPECT_FLOAT_EQ(lean->transform().localPosition().x, motor->leanDistance);
    input->setButton(InputButton::LeanRight, false);
    input->setButton(InputButton::LeanLeft, true);
    // Twice the earlier wait, since the lean has to go from 1 through 0 to -1.
    w.seconds(1.0);
    EXPECT_FLOAT_EQ(motor->leanAmt, -1.0f);
}

TEST_F(PlayerMotorTest, CancelSprintStampsTheStopTimeOnlyWhenRunning) {
    w.frames(1);
    motor->cancelSprint();
    // The untouched starting value: cancelling while not running must not leave a stamp.
    EXPECT_DOUBLE_EQ(motor->sprintStopTime, -10);
    input->setButton(InputButton::Sprint, true);
    input->setMoveAxis({0, 1});
    w.frames(2);
    ASSERT_TRUE(motor->canRun);
    motor->cancelSprint();
    EXPECT_FALSE(motor->canRun);
    // The call takes effect at once, without a frame in between, so the stamp is exactly the
    // current time.
    EXPECT_DOUBLE_EQ(motor->sprintStopTime, w.time().time());
}

}  // namespace
}  // namespace duskfall::test
