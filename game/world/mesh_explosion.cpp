#include "game/world/mesh_explosion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/common/store_keys.h"
#include "game/world/mesh_exploder.h"
#include "platform/core/engine.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/physics/physics.h"

namespace duskfall {
namespace {

constexpr float kDegreesToHalfRadians = 3.14159265358979f / 360.0f;
/// Speed factors of the three phases.
constexpr float kSlowFactor = 2.5f;
constexpr float kFastFactor = 5;
constexpr float kFastestFactor = 10;
/// Scales closer to one than this (squared distance) leave the copy as prepared.
constexpr float kUnitScaleEpsilon = 1e-10f;

float drawBetween(Random& random, float lo, float hi) { return lo == hi ? lo : random.range(lo, hi); }

/// sin and cos of a small angle (|x| <= 0.8 rad, far above what a frame turns): short
/// series, exact to float precision, cheaper than the library calls.
inline void smallSinCos(float x, float& s, float& c) {
    if (std::fabs(x) > 0.8f) {
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    const float x2 = x * x;
    s = x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72))));
    c = 1 - x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30 * (1 - x2 / 56 * (1 - x2 / 90))));
}

/// The rotation matrix of `angleHalf` (half the angle, radians) about unit `axis`.
inline glm::mat3 spin(const Vec3& axis, float angleHalf) {
    float s, c;
    smallSinCos(angleHalf, s, c);
    const float x = axis.x * s, y = axis.y * s, z = axis.z * s, w = c;
    const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y,
                wz = w * z;
    return glm::mat3(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy),  //
                     2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx),  //
                     2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy));
}

}  // namespace

void MeshExplosion::Go(std::shared_ptr<const MeshExplosionPreparation> prep, float minSpeed, float maxSpeed,
                       float minRotationSpeed, float maxRotationSpeed, bool gravity, const Vec3& scale) {
    if (!prep || !prep->startMesh) return;
    preparation = std::move(prep);
    useGravity = gravity;
    thisTransform = &transform();
    const auto triangles = static_cast<std::size_t>(preparation->totalFrontTriangles);
    triangleRotationAxes.resize(triangles);
    triangleSpeeds.resize(triangles);
    triangleRotationSpeeds.resize(triangles);
    explosionTime = 0;
    Random& rng = random();
    for (std::size_t i = 0; i < triangles; ++i) {
        triangleRotationAxes[i] = rng.onUnitSphere();
        triangleSpeeds[i] = drawBetween(rng, minSpeed, maxSpeed);
        triangleRotationSpeeds[i] = drawBetween(rng, minRotationSpeed, maxRotationSpeed);
    }
    mesh = std::make_shared<Mesh>(*preparation->startMesh);
    mesh->frequentlyUpdated = true;
    if (auto* filter = getComponent<MeshFilter>()) filter->setMesh(mesh);
    triangleCurrentCentroids = preparation->triangleCentroids;
    vertices = mesh->vertices;
    normals = mesh->normals;
    tangents = mesh->tangents;
    const Vec3 d = scale - vec::one;
    if (glm::dot(d, d) >= kUnitScaleEpsilon) {
        for (Vec3& v : vertices) v *= scale;
        for (Vec3& c : triangleCurrentCentroids) c *= scale;
        mesh->recalculateBounds();
    }
    // The mode cannot change during a copy's short life: read once, not every frame.
    assault_ = prefs().getInt(keys::Assault) != 0;
    startRoutine("Delay", Delay());
}

Routine MeshExplosion::Delay() {
    co_await wait(Timeinit);
    velocity = true;
    co_await wait(Timeinit);
    now = true;
}

void MeshExplosion::SetBackTriangleVertices(std::span<Vec3> vertices, std::span<Vec3> normals,
                                            std::span<Vec4> tangents, int totalFrontTriangles) {
    const auto triangles = static_cast<std::size_t>(std::max(totalFrontTriangles, 0));
    for (std::size_t t = 0; t < triangles; ++t)
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t back = 6 * t + 3 + j, front = 6 * t + 2 - j;
            vertices[back] = vertices[front];
            if (!normals.empty()) normals[back] = -normals[front];
            if (!tangents.empty()) tangents[back] = -tangents[front];
        }
}

Vec3 MeshExplosion::localGravity() const {
    if (!useGravity) return vec::zero;
    const Physics* physics = engine().findModule<Physics>();
    const Vec3 g = physics ? physics->gravity() : Vec3(0, -9.81f, 0);
    return transform().inverseTransformDirection(g);
}

void MeshExplosion::update() {
    if (vertices.empty() || !preparation) {
        log().error("The " + className() + " component should not be used directly. Add the " +
                    MeshExploder::ComponentName +
                    " component to your object and it will take care of creating the explosion object and adding the " +
                    className() + " component.");
        setEnabled(false);
        return;
    }
    const float dt = static_cast<float>(time().deltaTime());
    explosionTime += dt;
    const bool fullUpdate = !assault_;
    // Phase: the factor on each triangle's speed, whether it spins, the pull it gets.
    const float factor = now ? kFastestFactor : velocity ? kFastFactor : kSlowFactor;
    const bool spinning = !now;
    const Vec3 pull = (!now && !velocity) ? localGravity() * (explosionTime * dt) : vec::zero;

    const Vec3* directions = preparation->triangleNormals.data();
    const Vec3* axes = triangleRotationAxes.data();
    const float* speeds = triangleSpeeds.data();
    const float* spins = triangleRotationSpeeds.data();
    Vec3* centroids = triangleCurrentCentroids.data();
    Vec3* v = vertices.data();
    const std::size_t triangles = std::min(vertices.size() / 6, triangleCurrentCentroids.size());
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < triangles; ++i, v += 6) {
        const Vec3 c = centroids[i];
        const Vec3 moved = c + directions[i] * (dt * speeds[i] * factor) + pull;
        centroids[i] = moved;
        Vec3 a = v[0] - c, b = v[1] - c, e = v[2] - c;
        if (spinning) {
            const glm::mat3 r = spin(axes[i], dt * spins[i] * kDegreesToHalfRadians);
            a = r * a;
            b = r * b;
            e = r * e;
        }
        v[0] = moved + a;
        v[1] = moved + b;
        v[2] = moved + e;
        if (fullUpdate) {
            v[3] = v[2];
            v[4] = v[1];
            v[5] = v[0];
            lo = glm::min(lo, glm::min(v[0], glm::min(v[1], v[2])));
            hi = glm::max(hi, glm::max(v[0], glm::max(v[1], v[2])));
        }
    }
    if (fullUpdate && triangles > 0) mesh->bounds = Bounds::fromMinMax(lo, hi);
    mesh->markChanged();
}

void MeshExplosion::describe(ClassBuilder<MeshExplosion>& c) {
    c.field("useGravity", &MeshExplosion::useGravity);
    c.field("explosionTime", &MeshExplosion::explosionTime);
    c.field("Timeinit", &MeshExplosion::Timeinit);
    c.field("now", &MeshExplosion::now);
    c.field("velocity", &MeshExplosion::velocity);
    c.field("thisTransform", &MeshExplosion::thisTransform);
    c.method("Delay", &MeshExplosion::Delay);
}

}  // namespace duskfall
