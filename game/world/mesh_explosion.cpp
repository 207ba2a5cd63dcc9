#include "game/world/mesh_explosion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
/// Half angles up to this are turned by the short sine series; larger frame steps are
/// split into as many equal turns about the same axis.
constexpr float kSeriesLimit = 0.8f;

/// The lanes of a triangle's state, each an array of one float per triangle: the
/// velocity (direction x speed), the spin axis and rate (half radians per second), and
/// the three corners' offsets from the centroid.
enum Lane { VX, VY, VZ, AX, AY, AZ, W, O0X, O0Y, O0Z, O1X, O1Y, O1Z, O2X, O2Y, O2Z, kLaneCount };
constexpr std::size_t kBlock = 8;

float drawBetween(Random& random, float lo, float hi) { return lo == hi ? lo : random.range(lo, hi); }

// Eight floats as one value (GCC's vector extension): AVX registers in the clone built
// for them, pairs of SSE registers in the baseline one. These helpers never leave this
// file, so the calling convention of such values does not matter (GCC and clang both
// warn that it would).
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
typedef float v8f __attribute__((vector_size(32)));

#define DUSKFALL_INLINE inline __attribute__((always_inline))
DUSKFALL_INLINE v8f load(const float* p) {
    v8f v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
DUSKFALL_INLINE void store(float* p, v8f v) { std::memcpy(p, &v, sizeof v); }
DUSKFALL_INLINE v8f splat(float f) { return v8f{f, f, f, f, f, f, f, f}; }
DUSKFALL_INLINE v8f vmin(v8f a, v8f b) { return a < b ? a : b; }
DUSKFALL_INLINE v8f vmax(v8f a, v8f b) { return a > b ? a : b; }

struct Step {
    std::size_t blocks;
    float* cx;
    float* cy;
    float* cz;
    float* lanes;  ///< kLaneCount lanes of `stride` floats
    std::size_t stride;
    float move;      ///< dt x the phase's speed factor
    Vec3 pull;       ///< gravity's share of this frame
    float halfTurn;  ///< dt / substeps: the spin of one turn, times each triangle's rate
    int turns;       ///< 0: no spin (third phase)
    Vec3 lo, hi;     ///< out: bounds of the corners
};

// One frame for every triangle, eight at a time: move the centroid, turn the corner
// offsets, gather the bounds of the corners.
DUSKFALL_INLINE void advanceBody(Step& s) {
    const v8f move = splat(s.move), px = splat(s.pull.x), py = splat(s.pull.y), pz = splat(s.pull.z);
    const v8f half = splat(s.halfTurn);
    v8f loX = splat(1e30f), loY = loX, loZ = loX, hiX = splat(-1e30f), hiY = hiX, hiZ = hiX;
    const auto lane = [&](int k, std::size_t at) __attribute__((always_inline)) {
        return s.lanes + static_cast<std::size_t>(k) * s.stride + at;
    };
    for (std::size_t b = 0; b < s.blocks; ++b) {
        const std::size_t at = b * kBlock;
        const v8f cx = load(s.cx + at) + load(lane(VX, at)) * move + px;
        const v8f cy = load(s.cy + at) + load(lane(VY, at)) * move + py;
        const v8f cz = load(s.cz + at) + load(lane(VZ, at)) * move + pz;
        store(s.cx + at, cx);
        store(s.cy + at, cy);
        store(s.cz + at, cz);
        v8f o[9];
        for (int k = 0; k < 9; ++k) o[k] = load(lane(O0X + k, at));
        if (s.turns > 0) {
            // The turn as a quaternion (axis x sin, cos) of the half angle, then a matrix.
            const v8f h = load(lane(W, at)) * half;
            const v8f h2 = h * h;
            // sin and cos by their series to x^9 and x^10 (exact to float precision
            // for |x| <= 0.8), as multiplications.
            const v8f sn =
                h * (1 - h2 * (1.0f / 6) * (1 - h2 * (1.0f / 20) * (1 - h2 * (1.0f / 42) * (1 - h2 * (1.0f / 72)))));
            const v8f w = 1 - h2 * 0.5f *
                                  (1 - h2 * (1.0f / 12) *
                                           (1 - h2 * (1.0f / 30) * (1 - h2 * (1.0f / 56) * (1 - h2 * (1.0f / 90)))));
            const v8f x = load(lane(AX, at)) * sn, y = load(lane(AY, at)) * sn, z = load(lane(AZ, at)) * sn;
            const v8f xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
            const v8f wx = w * x, wy = w * y, wz = w * z;
            const v8f m00 = 1 - 2 * (yy + zz), m01 = 2 * (xy - wz), m02 = 2 * (xz + wy);
            const v8f m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz), m12 = 2 * (yz - wx);
            const v8f m20 = 2 * (xz - wy), m21 = 2 * (yz + wx), m22 = 1 - 2 * (xx + yy);
            for (int t = 0; t < s.turns; ++t)
                for (int k = 0; k < 9; k += 3) {
                    const v8f ox = o[k], oy = o[k + 1], oz = o[k + 2];
                    o[k] = m00 * ox + m01 * oy + m02 * oz;
                    o[k + 1] = m10 * ox + m11 * oy + m12 * oz;
                    o[k + 2] = m20 * ox + m21 * oy + m22 * oz;
                }
            for (int k = 0; k < 9; ++k) store(lane(O0X + k, at), o[k]);
        }
        for (int k = 0; k < 9; k += 3) {
            const v8f x = cx + o[k], y = cy + o[k + 1], z = cz + o[k + 2];
            loX = vmin(loX, x), loY = vmin(loY, y), loZ = vmin(loZ, z);
            hiX = vmax(hiX, x), hiY = vmax(hiY, y), hiZ = vmax(hiZ, z);
        }
    }
    s.lo = Vec3(1e30f);
    s.hi = Vec3(-1e30f);
    for (std::size_t j = 0; j < kBlock; ++j) {
        s.lo = glm::min(s.lo, Vec3(loX[j], loY[j], loZ[j]));
        s.hi = glm::max(s.hi, Vec3(hiX[j], hiY[j], hiZ[j]));
    }
}

void advanceBaseline(Step& s) { advanceBody(s); }

// The same, built for AVX2 and FMA, which most x86-64 processors have: the processor
// is asked once which to run.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) void advanceWide(Step& s) { advanceBody(s); }
void advance(Step& s) {
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (wide) advanceWide(s);
    else advanceBaseline(s);
}
#else
void advance(Step& s) { advanceBaseline(s); }
#endif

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
    vertices = mesh->vertices;
    normals = mesh->normals;
    tangents = mesh->tangents;
    const Vec3 d = scale - vec::one;
    const bool scaled = glm::dot(d, d) >= kUnitScaleEpsilon;
    if (scaled) {
        for (Vec3& v : vertices) v *= scale;
        mesh->recalculateBounds();
    }
    buildLanes(triangles, scaled ? scale : vec::one);
    // The mode cannot change during a copy's short life: read once, not every frame.
    assault_ = prefs().getInt(keys::Assault) != 0;
    startRoutine("Delay", Delay());
}

void MeshExplosion::buildLanes(std::size_t triangles, const Vec3& scale) {
    padded_ = (triangles + kBlock - 1) / kBlock * kBlock;
    Centroids& c = triangleCurrentCentroids;
    c.x.assign(padded_, 0);
    c.y.assign(padded_, 0);
    c.z.assign(padded_, 0);
    lanes_.assign(padded_ * kLaneCount, 0);
    maxHalfSpin_ = 0;
    if (triangles == 0) return;
    for (std::size_t slot = 0; slot < padded_; ++slot) {
        // The padding repeats the last triangle, so it changes no bounds.
        const std::size_t i = std::min(slot, triangles - 1);
        const Vec3* corner = &vertices[6 * i];
        const Vec3 centroid = preparation->triangleCentroids[i] * scale;
        const Vec3 velocity = preparation->triangleNormals[i] * triangleSpeeds[i];
        const Vec3& axis = triangleRotationAxes[i];
        const float values[kLaneCount] = {velocity.x,
                                          velocity.y,
                                          velocity.z,
                                          axis.x,
                                          axis.y,
                                          axis.z,
                                          triangleRotationSpeeds[i] * kDegreesToHalfRadians,
                                          corner[0].x - centroid.x,
                                          corner[0].y - centroid.y,
                                          corner[0].z - centroid.z,
                                          corner[1].x - centroid.x,
                                          corner[1].y - centroid.y,
                                          corner[1].z - centroid.z,
                                          corner[2].x - centroid.x,
                                          corner[2].y - centroid.y,
                                          corner[2].z - centroid.z};
        for (std::size_t k = 0; k < kLaneCount; ++k) lanes_[k * padded_ + slot] = values[k];
        c.x[slot] = centroid.x;
        c.y[slot] = centroid.y;
        c.z[slot] = centroid.z;
        maxHalfSpin_ = std::max(maxHalfSpin_, std::fabs(values[W]));
    }
    c.count = triangles;
}

Routine MeshExplosion::Delay() {
    co_await wait(Timeinit);
    velocity = true;
    co_await wait(Timeinit);
    now = true;
}

void MeshExplosion::SetBackTriangleVertices(std::span<Vec3> vertices, std::span<Vec3> normals, std::span<Vec4> tangents,
                                            int totalFrontTriangles) {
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
    const float factor = now ? kFastestFactor : velocity ? kFastFactor : kSlowFactor;
    Step step{};
    step.blocks = padded_ / kBlock;
    step.cx = triangleCurrentCentroids.x.data();
    step.cy = triangleCurrentCentroids.y.data();
    step.cz = triangleCurrentCentroids.z.data();
    step.lanes = lanes_.data();
    step.stride = padded_;
    step.move = dt * factor;
    // Gravity pulls in the first phase only, harder as the animation goes on.
    step.pull = (!now && !velocity) ? localGravity() * (explosionTime * dt) : vec::zero;
    if (!now) {
        step.turns = std::max(1, static_cast<int>(std::ceil(maxHalfSpin_ * dt / kSeriesLimit)));
        step.halfTurn = dt / static_cast<float>(step.turns);
    }
    advance(step);
    const bool fullUpdate = !assault_;
    writeCorners(fullUpdate);
    if (fullUpdate && triangleCurrentCentroids.count > 0) mesh->bounds = Bounds::fromMinMax(step.lo, step.hi);
    mesh->markChanged();
}

// Corner k of triangle t is its centroid plus its offset; its back copy mirrors it.
void MeshExplosion::writeCorners(bool backFaces) {
    const std::size_t triangles = std::min(triangleCurrentCentroids.count, vertices.size() / 6);
    const float* cx = triangleCurrentCentroids.x.data();
    const float* cy = triangleCurrentCentroids.y.data();
    const float* cz = triangleCurrentCentroids.z.data();
    const float* o = lanes_.data() + O0X * padded_;
    Vec3* v = vertices.data();
    for (std::size_t t = 0; t < triangles; ++t, v += 6) {
        const Vec3 c{cx[t], cy[t], cz[t]};
        const Vec3 p0 = c + Vec3(o[t], o[padded_ + t], o[2 * padded_ + t]);
        const Vec3 p1 = c + Vec3(o[3 * padded_ + t], o[4 * padded_ + t], o[5 * padded_ + t]);
        const Vec3 p2 = c + Vec3(o[6 * padded_ + t], o[7 * padded_ + t], o[8 * padded_ + t]);
        v[0] = p0;
        v[1] = p1;
        v[2] = p2;
        if (backFaces) {
            v[3] = p2;
            v[4] = p1;
            v[5] = p0;
        }
    }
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
