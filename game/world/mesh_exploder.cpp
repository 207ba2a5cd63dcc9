/*
 * Turns an object into flying debris in two stages. On start, a mesh filter's mesh is worked into
 * `preparation`; Explode later reads that, or bakes and prepares a skinned mesh on the spot. From
 * there the visual path builds one object and hands the preparation to MeshExplosion, while the
 * physics path builds an object per triangle and leaves the motion to rigid bodies. Both get their
 * objects from SetUpExplosionPiece, and the exploding object itself is left in place.
 */
#include "game/world/mesh_exploder.h"

#include "game/world/fade.h"
#include "game/world/mesh_explosion.h"
#include "platform/core/engine.h"
#include "platform/fpskit/timed_destroyer.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/skinned_mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

}  // namespace

void MeshExploder::start() {
    if (auto* filter = getComponent<MeshFilter>()) {
        const Mesh* mesh = filter->mesh();
        if (!mesh) {
            log().error(std::string(ComponentName) + ": the mesh filter on '" + gameObject().name() +
                        "' references no mesh.");
            return;
        }
        // Only meshes of the asset library live as long as the cache; a mesh of the
        // object's own is prepared for it alone.
        preparation = Prepare(*mesh, filter->ownMesh() == nullptr);
        return;
    }
    // A skinned renderer is enough to pass here, and `preparation` then stays null until Explode
    // bakes the current pose into a local one.
    if (!getComponent<SkinnedMeshRenderer>())
        log().error(std::string(ComponentName) +
                    " component must be on an object with a MeshFilter or a SkinnedMeshRenderer component.");
}

GameObject* MeshExploder::Explode() {
    const std::string name = gameObject().name() + " (Mesh Explosion)";
    std::shared_ptr<const MeshExplosionPreparation> prep = preparation;
    // An object with both components explodes through its mesh filter, using what start prepared.
    if (auto* skinned = getComponent<SkinnedMeshRenderer>(); skinned && !getComponent<MeshFilter>()) {
        std::shared_ptr<Mesh> baked = skinned->bakeMesh();
        if (!baked) {
            log().error(std::string(ComponentName) + ": the skinned mesh renderer on '" + gameObject().name() +
                        "' references no mesh.");
            return nullptr;
        }
        // The cache key holds the mesh's address and some option flags but nothing about the pose,
        // so a baked mesh must not go through the cache.
        prep = PrepareWithoutCaching(*baked);
    }
    // Reached with null when start had no mesh to prepare or the mesh was not readable.
    if (!prep) return nullptr;
    if (type == ExplosionType::Physics) {
        GameObject* first = nullptr;
        explodePhysics(name, *prep, first);
        return first;
    }
    GameObject* copy = SetUpExplosionPiece(name, true);
    auto* animation = copy->addComponent<MeshExplosion>();
    // The copy's transform receives position and rotation but no scale, so the scale goes to Go,
    // which multiplies it into the vertices. Go also puts its mesh into the MeshFilter, which
    // SetUpExplosionPiece must have added by then.
    animation->Go(prep, minSpeed, maxSpeed, minRotationSpeed, maxRotationSpeed, useGravity, transform().lossyScale());
    return copy;
}

GameObject* MeshExploder::SetUpExplosionPiece(const std::string& name, bool addFade) {
    GameObject* piece = engine().createObject(name);
    piece->transform().setPosition(transform().position());
    piece->transform().setRotation(transform().rotation());
    piece->addComponent<MeshFilter>();
    auto* renderer = piece->addComponent<MeshRenderer>();
    if (const auto* original = getComponent<MeshRenderer>()) {
        renderer->receiveShadows = original->receiveShadows;
        renderer->materials = original->materials;
        renderer->color = original->color;
    } else if (const auto* skinned = getComponent<SkinnedMeshRenderer>()) {
        renderer->receiveShadows = skinned->receiveShadows;
        renderer->materials = skinned->materials;
        renderer->color = skinned->color;
    }
    // Physics pieces pass false here because explodePhysics gives them a TimedDestroyer instead.
    if (addFade && fadeTime != 0) {
        auto* fade = piece->addComponent<Fade>();
        fade->Delaystart();
        // Setting this after Delaystart is fine, since the throttle loop does not read `waitTime`;
        // the life routine does, and it begins with the component's start.
        fade->waitTime = fadeWaitTime;
    }
    // Has to follow the copying above, which would otherwise bring back the original's setting.
    if (!allowShadows) renderer->receiveShadows = false;
    return piece;
}

// Walks the preparation's per-triangle arrays in step: index t picks the mesh, centroid, rotation
// and direction of the same triangle. `first` is left untouched when there are no triangles.
void MeshExploder::explodePhysics(const std::string& name, const MeshExplosionPreparation& prep, GameObject*& first) {
    const Quat rotation = transform().rotation();
    const Vec3 scale = transform().lossyScale();
    for (std::size_t t = 0; t < prep.physicsMeshes.size(); ++t) {
        GameObject* piece = SetUpExplosionPiece(name, false);
        if (!first) first = piece;
        // The centroid is in the mesh's space, so it is scaled, then rotated, then moved. Without
        // rotation, a centroid of (1, 0, 0) at scale 2 on a prop at (5, 0, 0) puts the piece at
        // (7, 0, 0).
        piece->transform().setPosition(transform().position() + rotation * (prep.triangleCentroids[t] * scale));
        // The piece's vertices were stored with the inverse of `rotations[t]` applied, so this
        // product turns the triangle back to how it lay on the prop.
        piece->transform().setRotation(rotation * prep.rotations[t]);
        piece->transform().setLocalScale(scale);
        // Each piece gets its own copy, because the prepared mesh may sit in the cache and serve
        // later explosions.
        auto mesh = std::make_shared<Mesh>(*prep.physicsMeshes[t]);
        const Bounds bounds = mesh->bounds;
        piece->getComponent<MeshFilter>()->setMesh(std::move(mesh));
        auto* box = piece->addComponent<BoxCollider>();
        box->setCenter(bounds.center);
        // The triangle is flat in the piece's x-y plane, so its bounds have almost no depth and
        // `colliderThickness` stands in for z.
        box->setSize({bounds.size().x, bounds.size().y, colliderThickness});
        auto* body = piece->addComponent<Rigidbody>();
        // Density 1: the mass of the collider's volume.
        body->setMass(std::max(1e-3f, bounds.size().x * bounds.size().y * colliderThickness));
        body->setUseGravity(useGravity);
        // The default range of 90 to 360 degrees per second becomes about 1.57 to 6.28 radians per
        // second.
        const float spinSpeed = random().range(minRotationSpeed, maxRotationSpeed) * kDegreesToRadians;
        body->setAngularVelocity(random().onUnitSphere() * spinSpeed);
        // A triangle whose prepared direction is zero gets no launch speed, whatever the range.
        body->setVelocity(rotation * prep.triangleNormals[t] * random().range(minSpeed, maxSpeed));
        // Here `fadeTime` adds to the life instead of acting as a switch: the defaults give 0.5 +
        // 2 = 2.5 seconds.
        piece->addComponent<TimedDestroyer>()->destroyTime = fadeWaitTime + fadeTime;
    }
}

void MeshExploder::describe(ClassBuilder<MeshExploder>& c) {
    c.field("type", &MeshExploder::type);
    c.field("minSpeed", &MeshExploder::minSpeed);
    c.field("maxSpeed", &MeshExploder::maxSpeed);
    c.field("minRotationSpeed", &MeshExploder::minRotationSpeed);
    c.field("maxRotationSpeed", &MeshExploder::maxRotationSpeed);
    c.field("fadeWaitTime", &MeshExploder::fadeWaitTime);
    c.field("fadeTime", &MeshExploder::fadeTime);
    c.field("useGravity", &MeshExploder::useGravity);
    c.field("colliderThickness", &MeshExploder::colliderThickness);
    c.field("useNormals", &MeshExploder::useNormals);
    c.field("useMeshBoundsCenter", &MeshExploder::useMeshBoundsCenter);
    c.field("allowShadows", &MeshExploder::allowShadows);
    c.field("shadersAlreadyHandleTransparency", &MeshExploder::shadersAlreadyHandleTransparency);
    c.method("Explode", &MeshExploder::Explode);
}

}  // namespace duskfall
