#pragma once
// MeshExplosion: animates the shattered copy of a prop, triangle by triangle, in three
// timed phases:
//   1. `Timeinit` seconds: slow flight along each triangle's direction (2.5 x its
//      speed), pulled by gravity when asked, spinning about its own axis;
//   2. `Timeinit` seconds more (`velocity`): twice as fast, no gravity, spinning;
//   3. after that (`now`): four times as fast, straight, no spin.
// Each front corner v of triangle i moves to c' + R(v - c), c the triangle's centroid
// before the step, c' after it, R the step's spin (kept as the corner's offset from
// the centroid, turned each frame); the back copies follow (their
// normals and tangents never change, so they stay as prepared), and the bounds are
// recomputed, except in the "Assault" family, which skips both to save time.
//
// The frame's work allocates nothing and is two flat loops: one over the triangles'
// state, kept as arrays of floats (centroids, velocities, spin axes and rates, corner
// offsets from the centroid) so that it runs eight triangles at a time, and one that
// writes the corners into the copy's own mesh. The copy's Fade switches the component
// off and on to halve the animation rate.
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
    /// Per triangle: the centroid now (kept as three arrays; read one with [i]).
    struct Centroids {
        std::vector<float> x, y, z;  ///< padded like the lanes
        std::size_t count = 0;
        std::size_t size() const { return count; }
        Vec3 operator[](std::size_t i) const { return {x[i], y[i], z[i]}; }
    };
    Centroids triangleCurrentCentroids;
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
    void buildLanes(std::size_t triangles, const Vec3& scale);
    void writeCorners(bool backFaces);
    bool assault_ = false;
    /// The triangles' state by lane (see the .cpp), each lane padded to a whole
    /// number of blocks of eight with copies of the last triangle.
    std::vector<float> lanes_;
    std::size_t padded_ = 0;
    /// Highest spin rate, half radians per second (the sine series holds up to 0.8).
    float maxHalfSpin_ = 0;
};

}  // namespace duskfall
