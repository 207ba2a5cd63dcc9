// Mesh explosion: the prepared layout, directions, the per-engine cache, the three
// phases on the clock, the motion of a triangle, the life limit and the cap on copies.

#include "game/world/mesh_explosion.h"

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "game/world/breakable_object.h"
#include "game/world/fade.h"
#include "game/world/mesh_exploder.h"
#include "platform/core/engine.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "tests/game/world/world_fixture.h"

namespace duskfall::test {
namespace {

// Only the object stands here. Vertices and centroids of an explosion are in the mesh's own space,
// so the tests compare them without adding this offset.
constexpr Vec3 kMeshAt{0, 0.5f, 30};

/// Two sub-meshes: triangle 0 alone, then triangle 1; every attribute set and distinct.
Mesh smallMesh() {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}, {3, 2, 2}, {2, 3, 2}};
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        // The vertex index goes into each attribute, so a corner copied from the wrong place shows
        // up. Vertex 4, for example, has uv (4, 0), uv2 (0, 4) and red 0.4.
        const float f = static_cast<float>(i);
        m.normals.push_back(glm::normalize(Vec3(1, f, 0)));
        m.tangents.push_back({f, 1, 0, 1});
        m.uv.push_back({f, 0});
        m.uv2.push_back({0, f});
        m.colors.push_back({f / 10, 0, 0, 1});
    }
    m.subMeshes = {{{0, 1, 2}}, {{3, 4, 5}}};
    // Needed once the vertices are in: the direction test that flies from the bounds centre reads
    // these bounds, which span (0, 0, 0) to (3, 3, 2).
    m.recalculateBounds();
    return m;
}

// The prop and its exploder, both owned by the level. Tests change the exploder's fields before
// l.settle(), because its `preparation` is ready after that and depends on settings such as
// useNormals.
struct Exploder {
    GameObject* object;
    MeshExploder* exploder;
};

Exploder exploderOn(WorldLevel& l, const Mesh& mesh, const Vec3& at = kMeshAt) {
    GameObject* o = l.w.make("Prop");
    o->transform().setPosition(at);
    // Stores the address, so the mesh must stay alive while the level runs; a temporary would
    // leave the filter dangling.
    l.w.add<MeshFilter>(o)->sharedMesh = &mesh;
    l.w.add<MeshRenderer>(o);
    // Added last, so that the filter and renderer are already on the object when the exploder is
    // set up.
    return {o, l.w.add<MeshExploder>(o)};
}

TEST(MeshPreparation, EachTriangleOwnsItsCornersFrontAndBackWithNegatedNormalsAndTangents) {
    WorldLevel l;
    const Mesh source = smallMesh();
    Exploder e = exploderOn(l, source);
    // Called directly and without settling the level, which tests the layout apart from the shared
    // cache.
    auto prep = e.exploder->PrepareWithoutCaching(source);
    ASSERT_NE(prep, nullptr);
    const Mesh& m = *prep->startMesh;
    // Two triangles with three front and three back corners each. No corner is shared between
    // triangles, since each must move by itself.
    ASSERT_EQ(m.vertices.size(), 12u);
    EXPECT_EQ(prep->totalFrontTriangles, 2);
    EXPECT_EQ(prep->frontMeshTrianglesPerSubMesh, (std::vector<int>{1, 1}));
    EXPECT_TRUE(m.frequentlyUpdated);
    for (std::size_t t = 0; t < 2; ++t)
        for (std::size_t j = 0; j < 3; ++j) {
            // Triangle t fills slots 6t to 6t+5, front corners first and back corners in reverse,
            // so the back face winds the other way. For t = 1, j = 0 the source corner 3 lands in
            // slots 6 and 11; for j = 2 corner 5 lands in 8 and 9.
            const std::size_t corner = 3 * t + j, front = 6 * t + j, back = 6 * t + 5 - j;
            EXPECT_EQ(m.vertices[front], source.vertices[corner]);
            EXPECT_EQ(m.normals[front], source.normals[corner]);
            EXPECT_EQ(m.tangents[front], source.tangents[corner]);
            EXPECT_EQ(m.uv[front], source.uv[corner]);
            EXPECT_EQ(m.uv2[front], source.uv2[corner]);
            EXPECT_EQ(m.colors[front], source.colors[corner]);
            // Back: the same corner, reversed order, normal and all four tangent parts negated.
            EXPECT_EQ(m.vertices[back], source.vertices[corner]);
            EXPECT_EQ(m.normals[back], -source.normals[corner]);
            EXPECT_EQ(m.tangents[back], -source.tangents[corner]);
            EXPECT_EQ(m.uv[back], source.uv[corner]);
        }
    ASSERT_EQ(m.subMeshes.size(), 2u);
    // With unshared corners the indices simply count up, and each triangle stays in the sub-mesh
    // it came from.
    EXPECT_EQ(m.subMeshes[0].triangles, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m.subMeshes[1].triangles, (std::vector<int>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(m.validate(), "");
}

// One setting of the two direction switches and the unit vector that triangle 1 must then get.
struct DirectionCase {
    const char* what;
    bool useNormals;
    bool useBoundsCentre;
    Vec3 expected;  ///< direction of triangle 1 (corners (2,2,2), (3,2,2), (2,3,2))
};

class MeshDirections : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(MeshDirections, TrianglesFlyFromTheOriginTheBoundsCentreOrAlongTheirNormals) {
    const DirectionCase& c = GetParam();
    WorldLevel l;
    const Mesh source = smallMesh();
    Exploder e = exploderOn(l, source);
    e.exploder->useNormals = c.useNormals;
    e.exploder->useMeshBoundsCenter = c.useBoundsCentre;
    auto prep = e.exploder->PrepareWithoutCaching(source);
    // The mean of the three corners: x is (2 + 3 + 2) / 3, y the same, z is 2. The switches change
    // the direction but not the centroid, so this value holds for every row.
    const Vec3 centroid{7.0f / 3, 7.0f / 3, 2};
    EXPECT_LT(glm::length(prep->triangleCentroids[1] - centroid), 1e-5f);
    EXPECT_LT(glm::length(prep->triangleNormals[1] - c.expected), 1e-5f) << c.what;
}

// Row one normalizes the centroid itself, row two the centroid minus the bounds centre, about
// (0.83, 0.83, 1). Row three averages the normals of vertices 3, 4 and 5 and normalizes again, as
// a mean of unit vectors is shorter than one.
INSTANTIATE_TEST_SUITE_P(
    Table, MeshDirections,
    ::testing::Values(DirectionCase{"from the origin", false, false, glm::normalize(Vec3(7.0f / 3, 7.0f / 3, 2))},
                      // Bounds centre (1.5, 1.5, 1).
                      DirectionCase{"from the bounds centre", false, true,
                                    glm::normalize(Vec3(7.0f / 3 - 1.5f, 7.0f / 3 - 1.5f, 1))},
                      DirectionCase{"along the corner normals", true, false,
                                    glm::normalize((glm::normalize(Vec3(1, 3, 0)) + glm::normalize(Vec3(1, 4, 0)) +
                                                    glm::normalize(Vec3(1, 5, 0))) /
                                                   3.0f)}));

TEST(MeshPreparation, ATriangleCentredOnTheOriginHasNoDirectionAndSpinsInPlace) {
    WorldLevel l;
    Mesh centred;
    // The corners add up to zero, so the centroid is the origin and there is no direction to
    // normalize. Dividing by that zero length would give NaN, hence the exact check for a zero
    // vector below.
    centred.vertices = {{-1, -1, 0}, {1, -1, 0}, {0, 2, 0}};
    centred.subMeshes = {{{0, 1, 2}}};
    centred.recalculateBounds();
    Exploder e = exploderOn(l, centred);
    e.exploder->fadeTime = 0;
    l.settle();
    EXPECT_EQ(e.exploder->preparation->triangleNormals[0], vec::zero);
    GameObject* copy = e.exploder->Explode();
    auto* anim = copy->getComponent<MeshExplosion>();
    const Vec3 before = anim->vertices[0];
    l.w.seconds(0.3);
    EXPECT_EQ(anim->triangleCurrentCentroids[0], vec::zero);
    EXPECT_GT(glm::length(anim->vertices[0] - before), 1e-3f) << "it spins";
    // A turn about the centroid keeps the distance to it: the corner starts at (-1, -1, 0) and
    // must stay about 1.414 from the origin however far it has spun.
    EXPECT_NEAR(glm::length(anim->vertices[0]), glm::length(before), 1e-4f);
}

TEST(MeshPreparation, TheCacheIsPerEngineAndPerSettings) {
    WorldLevel a, b;
    Exploder ea = exploderOn(a, a.crateMesh());
    Exploder ea2 = exploderOn(a, a.crateMesh());
    Exploder ea3 = exploderOn(a, a.crateMesh());
    ea3.exploder->useNormals = true;
    // Engine b uses the very mesh object of level a, so the mesh address can't be what keeps the
    // two preparations apart. Since b is declared after a, it is destroyed first and the mesh
    // outlives its user.
    Exploder eb = exploderOn(b, a.crateMesh());
    a.settle();
    b.settle();
    EXPECT_EQ(ea.exploder->preparation, ea2.exploder->preparation) << "one preparation per mesh";
    EXPECT_NE(ea.exploder->preparation, ea3.exploder->preparation) << "other directions, another preparation";
    EXPECT_NE(ea.exploder->preparation, eb.exploder->preparation) << "engines share nothing";
    // Three exploders in this engine but two entries: the first two share one and the useNormals
    // exploder has its own.
    EXPECT_EQ(a.w.engine().processState<MeshPreparationCache>().entries.size(), 2u);
}

TEST(MeshPreparation, SetUpFaultsAreLoggedOnce) {
    WorldLevel l;
    // Three props, each stopped at a later step of the set-up: no mesh filter, a filter without a
    // mesh, and a mesh that can't be read. Settling the level is what triggers the messages.
    GameObject* bare = l.w.make("Bare");
    l.w.add<MeshExploder>(bare);
    GameObject* empty = l.w.make("Empty");
    l.w.add<MeshFilter>(empty);
    l.w.add<MeshExploder>(empty);
    Mesh locked = smallMesh();
    locked.readable = false;
    Exploder e = exploderOn(l, locked);
    l.settle();
    EXPECT_TRUE(l.w.logged("MeshExploder component must be on an object with a MeshFilter or a SkinnedMeshRenderer"));
    EXPECT_TRUE(l.w.logged("references no mesh"));
    EXPECT_TRUE(
        l.w.logged("The mesh is not readable. Switch on the \"Read/Write Enabled\" option on the mesh's "
                   "import settings."));
    // After a failed set-up Explode() gives null instead of a copy, so its result may be used
    // unchecked only when the set-up is known to be good, as in explodeFixed().
    EXPECT_EQ(e.exploder->Explode(), nullptr);
}

/// A copy animating with fixed speeds: triangle speed 1, spin `spin` degrees/s.
MeshExplosion* explodeFixed(WorldLevel& l, const Mesh& mesh, float spin, float fadeTime = 0) {
    Exploder e = exploderOn(l, mesh);
    // Equal limits leave a random pick one possible value, which makes exact predictions possible.
    e.exploder->minSpeed = e.exploder->maxSpeed = 1;
    e.exploder->minRotationSpeed = e.exploder->maxRotationSpeed = spin;
    // With 0, the default here, the copy still exists and moves at 1.25 s, the latest time in the
    // phase table, and can be measured in any frame.
    e.exploder->fadeTime = fadeTime;
    l.settle();
    return e.exploder->Explode()->getComponent<MeshExplosion>();
}

// A moment in the explosion, the two phase flags expected then, and the factor on the base speed.
// The flags come on one after the other and stay on.
struct PhaseCase {
    double at;  ///< seconds after the break
    bool velocity, now;
    float factor;  ///< on the triangle's speed
};

class MeshPhases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(MeshPhases, ThePhaseClockSetsTheSpeedOfEachTriangle) {
    const PhaseCase& c = GetParam();
    WorldLevel l;
    MeshExplosion* anim = explodeFixed(l, l.crateMesh(), 0);
    l.w.seconds(c.at);
    EXPECT_EQ(anim->velocity, c.velocity) << c.at;
    EXPECT_EQ(anim->now, c.now) << c.at;
    // The step is measured over one frame after the wait, so a row's time must leave room for that
    // frame within the same phase. At speed 1 and 60 frames a second the three rows give steps of
    // about 0.042, 0.083 and 0.167.
    const Vec3 before = anim->triangleCurrentCentroids[0];
    l.w.frames(1);
    const float dt = static_cast<float>(l.w.time().deltaTime());
    const Vec3 step = anim->triangleCurrentCentroids[0] - before;
    EXPECT_NEAR(glm::length(step), dt * c.factor, 1e-4f) << c.at;
    // The whole step lies along the prepared direction, so nothing such as gravity bends the path.
    EXPECT_LT(glm::length(glm::normalize(step) - anim->preparation->triangleNormals[0]), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, MeshPhases,
                         ::testing::Values(PhaseCase{0.25, false, false, 2.5f}, PhaseCase{0.75, true, false, 5},
                                           PhaseCase{1.25, true, true, 10}));

TEST(MeshMotion, EachCornerTurnsAboutItsCentroidAsTheSpinSays) {
    WorldLevel l;
    MeshExplosion* anim = explodeFixed(l, l.crateMesh(), 180);
    // One frame first, so that the prediction starts from a triangle already in flight and not
    // from the prepared layout.
    l.w.frames(1);
    const Vec3 c = anim->triangleCurrentCentroids[0];
    const Vec3 v = anim->vertices[0];
    const Vec3 axis = anim->triangleRotationAxes[0];
    l.w.frames(1);
    const float dt = static_cast<float>(l.w.time().deltaTime());
    // The model for one frame: the centroid advances by dt times the first-phase factor 2.5, and
    // the corner's old offset from the centroid is turned and added to the new one. At 180 degrees
    // a second a frame of 1/60 s turns it by 3 degrees.
    const Vec3 moved = c + anim->preparation->triangleNormals[0] * (dt * 2.5f);
    const Vec3 expected = moved + glm::angleAxis(glm::radians(180 * dt), axis) * (v - c);
    EXPECT_LT(glm::length(anim->vertices[0] - expected), 1e-5f);
    // Slot 5 is the back copy of slot 0, by the layout 6t + 5 - j.
    EXPECT_EQ(anim->vertices[5], anim->vertices[0]) << "the back corner follows";
    // The bounds must follow the moved vertices, so their minimum can't lie to the right of this
    // one.
    EXPECT_EQ(anim->mesh->bounds.min().x <= anim->vertices[0].x, true);
}

TEST(MeshMotion, ALongFrameTurnsAsFarAsItsTimeSays) {
    // Half a second at 360 degrees a second: a half turn in one frame.
    WorldLevel l;
    MeshExplosion* anim = explodeFixed(l, l.crateMesh(), 360);
    const Vec3 c = anim->triangleCurrentCentroids[0];
    const Vec3 v = anim->vertices[0];
    const Vec3 axis = anim->triangleRotationAxes[0];
    l.w->step(0.5);
    const float dt = static_cast<float>(l.w.time().deltaTime());
    // The rest means something only if the clock passes on the full step; with a shortened frame
    // the test would no longer cover a half turn.
    ASSERT_NEAR(dt, 0.5f, 1e-6f);
    // The full half second counts at the first-phase factor, so the centroid moves 0.5 * 2.5 =
    // 1.25.
    const Vec3 moved = c + anim->preparation->triangleNormals[0] * (dt * 2.5f);
    const Vec3 expected = moved + glm::angleAxis(glm::radians(360 * dt), axis) * (v - c);
    EXPECT_LT(glm::length(anim->vertices[0] - expected), 1e-4f);
}

TEST(MeshMotion, AssaultSkipsTheBackCornersAndTheBounds) {
    // The saved values must be there when the level is created, so they go to its constructor.
    WorldLevel l({{keys::Assault, 1}, {keys::Map, 6}});
    MeshExplosion* anim = explodeFixed(l, l.crateMesh(), 90);
    // At this point the back corner still equals vertices[0]. After three frames the front has
    // moved and this one has not, which the last check uses to prove that the animation ran at
    // all.
    const Vec3 back = anim->vertices[5];
    const Bounds bounds = anim->mesh->bounds;
    l.w.frames(3);
    EXPECT_EQ(anim->vertices[5], back);
    EXPECT_EQ(anim->mesh->bounds, bounds);
    EXPECT_NE(anim->vertices[0], back);
}

TEST(MeshMotion, ScaleTwoDoublesSizeAndCentroidsNotSpeeds) {
    WorldLevel l;
    Exploder e = exploderOn(l, l.crateMesh());
    // Set before the explosion, since the scale is built into the copy's vertices and centroids
    // when it is made.
    e.object->transform().setLocalScale({2, 2, 2});
    e.exploder->minSpeed = e.exploder->maxSpeed = 1;
    e.exploder->fadeTime = 0;
    l.settle();
    auto* anim = e.exploder->Explode()->getComponent<MeshExplosion>();
    const auto& prep = *anim->preparation;
    // Doubling a float is exact, so these compare without a tolerance.
    EXPECT_EQ(anim->vertices[0], prep.startMesh->vertices[0] * 2.0f);
    EXPECT_EQ(anim->triangleCurrentCentroids[3], prep.triangleCentroids[3] * 2.0f);
    const Vec3 before = anim->triangleCurrentCentroids[0];
    l.w.frames(1);
    // The step is dt * 2.5, just as at scale 1. If the speed were scaled as well, it would be
    // about 0.083 at 60 frames a second instead of 0.042.
    EXPECT_NEAR(glm::length(anim->triangleCurrentCentroids[0] - before),
                static_cast<float>(l.w.time().deltaTime()) * 2.5f, 1e-4f);
}

TEST(MeshMotion, AnExplosionAddedByHandSaysSoAndSwitchesItselfOff) {
    WorldLevel l;
    auto* anim = l.w.add<MeshExplosion>(l.w.make("Loose"));
    // The complaint comes with the first frame. Being switched off afterwards keeps the component
    // from animating without the preparation that an exploder would have given it.
    l.w.frames(1);
    EXPECT_TRUE(
        l.w.logged("The MeshExplosion component should not be used directly. Add the MeshExploder component "
                   "to your object and it will take care of creating the explosion object and adding the "
                   "MeshExplosion component."));
    EXPECT_FALSE(anim->enabled());
}

TEST(MeshLife, ABrokenPropsCopyStandsWhereItStoodAndGoesAfterHalfASecond) {
    WorldLevel l;
    BreakableObject* crate = l.crate("Crate", kMeshAt);
    crate->sloMoKillChance = 0;
    l.settle();
    // The copy is there as soon as this call returns, while the crate itself is checked for
    // removal only after the next frame.
    crate->ApplyDamage(50, false);
    GameObject* copy = l.w.find("Crate (Mesh Explosion)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), kMeshAt);
    EXPECT_FALSE(copy->getComponent<MeshRenderer>()->receiveShadows);
    l.w.frames(1);
    EXPECT_EQ(l.w.find("Crate"), nullptr);
    // The player object keeps the number of live copies. The copy adds itself here and must take
    // itself off when it goes, or the cap would count copies that no longer exist.
    EXPECT_EQ(l.level.fpsPlayer->explosionactivate, 1);
    // With the frame before it this comes to about 0.47 s, just inside the half-second life; the
    // next 0.1 s takes it to about 0.57 s, past the end.
    l.w.seconds(0.45);
    EXPECT_NE(l.w.find("Crate (Mesh Explosion)"), nullptr);
    l.w.seconds(0.1);
    EXPECT_EQ(l.w.find("Crate (Mesh Explosion)"), nullptr);
    EXPECT_EQ(l.level.fpsPlayer->explosionactivate, 0);
}

TEST(MeshLife, TheAnimationRunsAndFreezesInTurns) {
    WorldLevel l;
    Exploder e = exploderOn(l, l.crateMesh());
    // Keeps the copy alive for the full second of the loop, which reads `anim` after each frame.
    e.exploder->fadeWaitTime = 5;
    l.settle();
    auto* anim = e.exploder->Explode()->getComponent<MeshExplosion>();
    int on = 0, off = 0;
    for (int frame = 0; frame < 60; ++frame) {
        l.w.frames(1);
        (anim->enabled() ? on : off) += 1;
    }
    // The two counts add up to 60, so each must lie between 21 and 39: roughly equal turns,
    // without fixing the exact rhythm.
    EXPECT_GT(on, 20);
    EXPECT_GT(off, 20);
}

// Every copy checks the count when its animation comes back on, every 0.04 s (four
// frames at 60 a second); the first copy to see three live goes, so two keep animating.
TEST(MeshLife, AThirdCopyWhileTwoAreLiveMakesOneGoWithinAFewFrames) {
    WorldLevel l;
    std::vector<MeshExploder*> exploders;
    for (int i = 0; i < 3; ++i) {
        Exploder e = exploderOn(l, l.crateMesh(), kMeshAt + Vec3(2.0f * static_cast<float>(i), 0, 0));
        // A copy is named after its prop, so distinct names let live() look for each of the three.
        e.object->setName("Prop" + std::to_string(i));
        e.exploder->fadeWaitTime = 5;
        exploders.push_back(e.exploder);
    }
    l.settle();
    exploders[0]->Explode();
    exploders[1]->Explode();
    // Copies are counted as frames run. Both must be in the count before the third appears, or the
    // cap would be tested from the wrong start.
    l.w.frames(2);
    ASSERT_EQ(l.level.fpsPlayer->explosionactivate, 2);
    exploders[2]->Explode();
    auto live = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i) n += l.w.find("Prop" + std::to_string(i) + " (Mesh Explosion)") != nullptr;
        return n;
    };
    const double spawned = l.w.time().time();
    // Stays negative if no copy goes within the ten frames, which then fails the check for a time
    // above zero.
    double gone = -1;
    for (int frame = 0; frame < 10 && gone < 0; ++frame) {
        l.w.frames(1);
        if (live() < 3) gone = l.w.time().time() - spawned;
    }
    EXPECT_GT(gone, 0);
    // Four frames at 60 a second take 0.067 s, so this allows one full wait between checks and no
    // more.
    EXPECT_LE(gone, 0.07);
    EXPECT_EQ(live(), 2);
    // A copy that failed to count itself out would leave 3 here, and one that did so twice would
    // leave 1.
    EXPECT_EQ(l.level.fpsPlayer->explosionactivate, 2) << "each copy counted out once";
    l.w.seconds(1);
    EXPECT_EQ(live(), 2) << "two may keep animating";
}

}  // namespace
}  // namespace duskfall::test
