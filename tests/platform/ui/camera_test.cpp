// Cameras: the main camera lookup, clip planes from scene files, and projection of
// world points onto the engine's screen and back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/camera.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::TestWorld;

// Checks the camera's projection against points worked out by hand, and how tags and enabled state
// decide which camera the main lookup returns. The fixture's tests share a 1000 by 500 screen and
// one tagged camera, and set the lens and pose they need before projecting. A screen point holds
// pixels in x and y and depth in z, so it can go straight back into the inverse call.
void expectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

class UiCamera : public ::testing::Test {
protected:
    void SetUp() override {
        w->screen() = {1000, 500};
        GameObject* o = w.make("Main Camera");
        o->setTag("MainCamera");
        camera = w.add<Camera>(o);
    }
    TestWorld w;
    Camera* camera = nullptr;
};

TEST_F(UiCamera, PerspectiveWorldToScreenFollowsPoseFieldOfViewAndScreenSize) {
    // 90° vertical field of view: at depth d the view is 2d high and 4d wide (aspect 2).
    camera->setFieldOfView(90);
    // In "left, below" the view at depth 5 is 20 wide and 10 high, so x -5 lies a quarter of the
    // width left of centre, 500 - 250 = 250, and y -2.5 gives 250 - 125 = 125.
    const struct {
        const char* name;
        Vec3 position, eulerDegrees, world, screen;
    } cases[] = {
        {"centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {500, 250, 10}},
        {"top right corner", {0, 0, 0}, {0, 0, 0}, {20, 10, 10}, {1000, 500, 10}},
        {"left, below", {0, 0, 0}, {0, 0, 0}, {-5, -2.5f, 5}, {250, 125, 5}},
        {"camera moved", {3, 1, -2}, {0, 0, 0}, {3, 1, 8}, {500, 250, 10}},
        // Turned 90° about up, the camera looks along +x; its right is -z.
        {"camera turned", {0, 0, 0}, {0, 90, 0}, {10, 0, -10}, {750, 250, 10}},
        // Behind the camera: negative depth, x and y mirrored through the centre.
        {"behind", {0, 0, 0}, {0, 0, 0}, {5, 2.5f, -5}, {250, 125, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera->transform().setPosition(c.position);
        camera->transform().setRotation(eulerRotation(c.eulerDegrees));
        const Vec3 screen = camera->worldToScreenPoint(c.world);
        expectNear(screen, c.screen);
        // And back again, for points in front.
        if (c.screen.z > 0) expectNear(camera->screenToWorldPoint(screen), c.world);
    }
}

TEST_F(UiCamera, ScreenSizeAndOrthographicViewChangeTheProjection) {
    camera->setFieldOfView(90);
    // On a square screen the view at depth 10 spans 20 by 20, so (10, 10) lands on the top right
    // corner.
    w->screen() = {500, 500};
    EXPECT_FLOAT_EQ(camera->aspect(), 1);
    expectNear(camera->worldToScreenPoint({10, 10, 10}), {500, 500, 10});

    camera->setOrthographic(true);
    camera->setOrthographicSize(5);  // 10 high at any depth
    // At aspect 1 the view reaches 5 units each way, so this point sits on the right and bottom
    // edges; the depth of 100 shows up only in z.
    expectNear(camera->worldToScreenPoint({5, -5, 100}), {500, 0, 100});
    expectNear(camera->worldToViewportPoint({0, 2.5f, 1}), {0.5f, 0.75f, 1});
}

TEST_F(UiCamera, RayThroughAScreenPointStartsOnTheNearPlaneAndPassesTheProjectedPoint) {
    camera->setFieldOfView(60);
    camera->transform().setPosition({1, 2, 3});
    camera->transform().setRotation(eulerRotation({0, 30, 0}));
    const Vec3 target{4, 3, 12};
    const Vec3 screen = camera->worldToScreenPoint(target);

    const CameraRay ray = camera->screenPointToRay(screen);

    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
    const Vec3 toTarget = target - ray.origin;
    expectNear(glm::normalize(toTarget), ray.direction, 1e-4f);
    // Measured along the view direction, because an off-centre ray starts further from the camera
    // than the near distance itself.
    EXPECT_NEAR(glm::dot(ray.origin - camera->transform().position(), camera->transform().forward()),
                camera->nearClipPlane(), 1e-4);
}

TEST(UiCameraScene, ClipPlanesComeFromTheSceneAndMainIsTheTaggedEnabledCamera) {
    TestWorld w;
    w.defineSceneJson("Level", R"({"objects": [
        {"name": "Overview", "components": [{"type": "Camera", "fields": {"farClipPlane": 200}}]},
        {"name": "Off", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {
            "fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 750}}]}]})");
    w.loadScene("Level");
    // Off carries the tag too and comes earlier in the scene, so the lookup has to pass over it
    // for being disabled.
    w.find("Off")->getComponent<Camera>()->setEnabled(false);

    Camera* main = Camera::main(w.engine());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(&main->gameObject(), w.find("Main Camera"));
    EXPECT_FLOAT_EQ(main->fieldOfView(), 45);
    EXPECT_FLOAT_EQ(main->nearClipPlane(), 0.1f);
    EXPECT_FLOAT_EQ(main->farClipPlane(), 750);
    EXPECT_FLOAT_EQ(w.find("Overview")->getComponent<Camera>()->farClipPlane(), 200);

    main->setFarClipPlane(5);
    EXPECT_FLOAT_EQ(Camera::main(w.engine())->farClipPlane(), 5);

    // Overview is untagged and Off is disabled, so with this object inactive no camera qualifies
    // and the lookup gives null.
    w.find("Main Camera")->setActive(false);
    EXPECT_EQ(Camera::main(w.engine()), nullptr);
}

}  // namespace
}  // namespace duskfall
