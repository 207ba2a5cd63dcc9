// The small scene components: the spinning decoration, the page placed in one of three
// spots, and the level intro's switch from the TV camera to the player.

#include <set>

#include "game/frontend/cameramovements.h"
#include "game/frontend/pageposition.h"
#include "game/frontend/rotate.h"
#include "game/frontend/textures.h"
#include "platform/media/animation.h"
#include "platform/media/animation_clip.h"
#include "platform/media/audio_listener.h"
#include "platform/ui/material_textures.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace duskfall::test {
namespace {

using SceneComponents = FrontendTest;

// The turn is -55 degrees a second times the rate of the axis. A rate of 1 gives -55 after one
// second, 2 gives -110 and -1 gives +55. It runs on scaled time, so a scale of 0 stops it.
TEST_F(SceneComponents, RotateTurnsTheNegativeWayRoundEachOwnAxis) {
    const struct {
        const char* name;
        Vec3 rates;
        Vec3 axis;  // the own axis it turns about
    } cases[] = {{"right", {1, 0, 0}, {1, 0, 0}}, {"up", {0, 2, 0}, {0, 1, 0}}, {"forward", {0, 0, -1}, {0, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rotate* r = made<Rotate>(c.name, [&](Rotate& rot) {
            rot.x = c.rates.x;
            rot.y = c.rates.y;
            rot.z = c.rates.z;
        });
        w.seconds(1);
        // One rate per case is not zero, so the sum is that rate.
        const float rate = c.rates.x + c.rates.y + c.rates.z;
        const Quat expected = glm::angleAxis(glm::radians(-55.0f * rate), c.axis);
        const Quat got = r->transform().localRotation();
        // A quaternion and its negative describe the same rotation, so the size of the dot product
        // is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1, 1e-4) << "turned " << -55 * rate << " degrees in a second";
        w.time().setTimeScale(0);
        w.seconds(1);
        EXPECT_NEAR(std::abs(glm::dot(r->transform().localRotation(), got)), 1, 1e-6) << "still at time scale 0";
        // The world is shared by the three cases; a scale left at 0 would keep the next one from
        // turning.
        w.time().setTimeScale(1);
        w->destroy(&r->gameObject());
    }
}

// Places 60 pages and wants exactly these three spots. If they are equally likely, missing one by
// chance has odds of about 3 * (2/3)^60, less than one in ten billion.
TEST_F(SceneComponents, ThePageLandsOnOneOfItsThreeSpotsAlwaysTurnedTheSameWay) {
    // Compared as exact floats, which works as long as the component sets these positions
    // directly. A position reached by calculation could differ in the last digit and count as a
    // fourth spot.
    const std::set<std::tuple<float, float, float>> spots{
        {24.105f, 11.374f, 0}, {-12.56f, -15.94f, 0}, {7.49f, 1.97f, -12.75f}};
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < 60; ++i) {
        pageposition* page = made<pageposition>("Page");
        w.frames(1);
        const Vec3 p = page->transform().position();
        seen.insert({p.x, p.y, p.z});
        const Quat expected = eulerRotation({90, 270, 0});
        EXPECT_NEAR(std::abs(glm::dot(page->transform().rotation(), expected)), 1, 1e-5);
        w->destroy(&page->gameObject());
    }
    EXPECT_EQ(seen, spots);
}

// The look is drawn again whenever the prop is enabled and not once when it is made, so one prop
// switched on and off 60 times must show all three. The normal map stays the same throughout.
TEST_F(SceneComponents, APropTakesOneOfItsThreeLooksEachTimeItIsEnabled) {
    const Texture* looks[] = {&w->assets().emplace<Texture>("crate1"), &w->assets().emplace<Texture>("crate2"),
                              &w->assets().emplace<Texture>("crate3")};
    const Texture* normal = &w->assets().emplace<Texture>("crateNormal");
    GameObject* prop = w.make("Crate");
    prop->setActive(false);
    auto* material = prop->addComponent<MaterialTextures>();
    auto* look = prop->addComponent<textures>();
    look->texture1 = looks[0];
    look->texture2 = looks[1];
    look->texture3 = looks[2];
    look->normal = normal;
    std::set<const Texture*> seen;
    for (int i = 0; i < 60; ++i) {
        // The look is read without running a frame, so it has to be chosen during the activation.
        prop->setActive(true);
        ASSERT_TRUE(material->mainTexture());
        seen.insert(material->mainTexture().get());
        EXPECT_EQ(material->texture("_BumpMap").get(), normal);
        prop->setActive(false);
    }
    EXPECT_EQ(seen, (std::set<const Texture*>{looks[0], looks[1], looks[2]})) << "a pooled prop changes its look";

    // Without a material the prop is left as it is.
    made<textures>("Bare", [&](textures& t) { t.texture1 = looks[0]; });
}

// OnCamera starts the TV animation and about a second later hands over: the four hidden objects
// come on, both cameras lose their target texture and so draw to the screen, the listener is
// enabled and the TV object goes off.
TEST_F(SceneComponents, TheIntroPlaysOnTheTvThenGivesThePlayerTheScreen) {
    AnimationClip& clipAsset = w->assets().emplace<AnimationClip>("incamera");
    clipAsset.length = 1;
    GameObject* tv = w.make("CameraTV");
    auto* tvAnimation = tv->addComponent<Animation>();
    tvAnimation->addClip(&clipAsset);
    const Texture* screenTexture = &w->assets().emplace<Texture>("tv");
    Camera* camera1 = w.add<Camera>(w.make("Camera1"));
    Camera* camera2 = w.add<Camera>(w.make("Camera2"));
    camera1->setTargetTexture(screenTexture);
    camera2->setTargetTexture(screenTexture);
    auto* listener = w.add<AudioListener>(&camera1->gameObject());
    // Off at first, so that the enabled listener at the end is the intro's work.
    listener->setEnabled(false);
    GameObject* hidden[4];
    const char* names[] = {"Player", "FpsCamera", "Weapons", "ControlPanel"};
    for (int i = 0; i < 4; ++i) {
        hidden[i] = w.make(names[i]);
        hidden[i]->setActive(false);
    }
    cameramovements* intro = made<cameramovements>("Intro", [&](cameramovements& c) {
        c.Camera1 = camera1;
        c.Camera2 = camera2;
        c.CameraTV = tv;
        c.Player = hidden[0];
        c.FpsCamera = hidden[1];
        c.Weapons = hidden[2];
        c.Controlpanel = hidden[3];
    });
    ASSERT_TRUE(w->callMethod(*intro, "OnCamera"));
    EXPECT_TRUE(tvAnimation->isPlaying("incamera"));
    // The checks lie on both sides of the one-second wait: at 0.9 nothing has changed yet, and at
    // 1.1 everything has.
    w.seconds(0.9);
    EXPECT_TRUE(tv->activeSelf());
    EXPECT_FALSE(hidden[0]->activeSelf());
    w.seconds(0.2);
    for (GameObject* o : hidden) EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_FALSE(camera1->targetTexture());
    EXPECT_FALSE(camera2->targetTexture());
    EXPECT_TRUE(listener->enabled());
    EXPECT_FALSE(tv->activeSelf());
}

TEST_F(SceneComponents, TheIntroWaitsWhileTheGameIsPaused) {
    GameObject* player = w.make("Player");
    player->setActive(false);
    cameramovements* intro = made<cameramovements>("Intro", [&](cameramovements& c) { c.Player = player; });
    w.time().setTimeScale(0);
    intro->OnCamera();
    w.seconds(3);
    EXPECT_FALSE(player->activeSelf());
    w.time().setTimeScale(1);
    w.seconds(1.1);
    EXPECT_TRUE(player->activeSelf());
}

}  // namespace
}  // namespace duskfall::test
