#pragma once
// MeshExplosion: animates the shattered copy of a prop, triangle by triangle, in three
// timed phases:
//   1. `Timeinit` seconds: slow flight along each triangle's direction (2.5 x its
//      speed), pulled by gravity when asked, spinning about its own axis;
//   2. `Timeinit` seconds more (`velocity`): twice as fast, no gravity, spinning;
//   3. after that (`now`): four times as fast, straight, no spin.
// Each front corner v of triangle i moves to c' + R(v - c), c the triangle's centroid
// before the step, c' after it, R the step's spin; the back copies follow (their
// normals and tangents never change, so they stay as prepared), and the bounds are
// recomputed, except in the "Assault" family, which skips both to save time.
//
// The frame's work is one flat loop over the triangles, in place in the copy's own
// mesh, and allocates nothing. The copy's Fade switches the component off and on to
// halve the animation rate.
//
// A MeshExplosion added by hand (not through MeshExploder::Explode) has no vertices:
// it logs that and switches itself off.

#include <memory>
#include <span>
#include <vector>

#include "game/world/mesh_explosion_preparation.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class Mesh;

class MeshExplosion : public Component {
public:
    std::shared_ptr<const MeshExplosionPreparation> preparation;
    /// The copy's own mesh; the three spans below are its arrays.
    std::shared_ptr<Mesh> mesh;
    std::span<Vec3> vertices;
    std::span<Vec3> normals;
    /// Empty when the mesh has none.
    std::span<Vec4> tangents;
    std::vector<Vec3> triangleRotationAxes;
    std::vector<float> triangleSpeeds;
    std::vector<float> triangleRotationSpeeds;
    std::vector<Vec3> triangleCurrentCentroids;
    bool useGravity = false;
    /// Seconds of animation so far.
    float explosionTime = 0;
    /// Length of each of the first two phases, seconds.
    float Timeinit = 0.5f;
    /// Third phase.
    bool now = false;
    /// Second phase.
    bool velocity = false;
    Ref<Transform> thisTransform;

    /// Starts the animation of a fresh copy. `scale` is the prop's world scale: it
    /// scales the copy's vertices and centroids (not the speeds).
    void Go(std::shared_ptr<const MeshExplosionPreparation> prep, float minSpeed, float maxSpeed,
            float minRotationSpeed, float maxRotationSpeed, bool gravity, const Vec3& scale);
    /// The phase clock: `velocity` after `Timeinit`, `now` after twice that.
    Routine Delay();
    /// Writes the back corners of every front triangle: reversed, normal and tangent
    /// negated (the arrays may be empty).
    static void SetBackTriangleVertices(std::span<Vec3> vertices, std::span<Vec3> normals, std::span<Vec4> tangents,
                                        int totalFrontTriangles);

    void update() override;

    static void describe(ClassBuilder<MeshExplosion>& c);

private:
    Vec3 localGravity() const;
    bool assault_ = false;
};

}  // namespace duskfall
