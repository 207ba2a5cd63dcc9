/*
 * Drives a reusable burst of pieces that is enabled for each use and switches itself off. start()
 * finds the decals and the player, then runs delaystart(), which gathers the pieces, waits and
 * arms the effect before deactivating it. Each later enable goes through onEnable(), which
 * rescales the object, lays out the decals, uses up one of them and has ApplyTransform2() throw
 * the pieces. The index of the current decal is kept in the player's `decalblood`, not in the
 * effect.
 */
#include "game/world/bloodspl.h"

#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace duskfall {
namespace {

// Tied to the five decal fields and the array size in decals(), so these have to change together.
constexpr int kDecalCount = 5;
/// Decals lie this far below the player object's origin (its feet), metres.
constexpr float kDecalDrop = 1;
/// Where the decals wait under their holder once all five have been used.
constexpr Vec3 kDecalRest{0, 0.2f, 0};
/// Seconds the effect stays on while it arms.
constexpr double kArmingTime = 2;

// Gives null for an index past the end, which lets callers handle an incomplete object by a plain
// null check.
GameObject* child(const GameObject& o, std::size_t i) { return i < o.children().size() ? o.children()[i] : nullptr; }

FPSPlayer* playerState(const Ref<GameObject>& player) { return player ? player->getComponent<FPSPlayer>() : nullptr; }

}  // namespace

// The order matters, because nextDecal() uses `decalblood` as an index into this array.
std::array<GameObject*, 5> bloodspl::decals() const {
    return {decal0.get(), decal1.get(), decal2.get(), decal3.get(), decal4.get()};
}

void bloodspl::start() {
    if (auto* source = getComponent<AudioSource>()) source->setEnabled(false);
    if (GameObject* holder = child(gameObject(), 0)) {
        Ref<GameObject>* slots[kDecalCount] = {&decal0, &decal1, &decal2, &decal3, &decal4};
        // A holder with only three children leaves `decal3` and `decal4` null, and later loops
        // skip them.
        for (std::size_t i = 0; i < kDecalCount; ++i) *slots[i] = child(*holder, i);
    }
    if (!playerObj)
        if (CameraRig* rig = CameraRig::find(engine())) playerObj = rig->playerObj;
    startRoutine("delaystart", delaystart());
}

void bloodspl::collectPieces() {
    bodies.clear();
    bodiestransform.clear();
    GameObject* root = child(gameObject(), 1);
    if (!root) return;
    for (Rigidbody* body : root->getComponentsInChildren<Rigidbody>(true)) bodies.emplace_back(body);
    // Walks the tree with an explicit stack. The root's own transform is collected too, so the
    // resets below also apply to the root.
    std::vector<GameObject*> open{root};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        bodiestransform.emplace_back(&o->transform());
        for (GameObject* c : o->children()) open.push_back(c);
    }
}

Routine bloodspl::delaystart() {
    collectPieces();
    // `Initdecal` limits this to the first run, so collisions are not switched off again later.
    if (!Initdecal)
        for (const Ref<Rigidbody>& body : bodies)
            if (body) body->setDetectCollisions(false);
    Initdecal = true;
    co_await wait(kArmingTime);
    // nextDecal() increments before it picks, so -1 makes the first burst use index 0.
    if (FPSPlayer* player = playerState(playerObj)) player->decalblood = -1;
    // Until this is set onEnable() returns early, so an enable during arming starts no burst.
    startyes = true;
    if (auto* source = getComponent<AudioSource>()) source->setEnabled(true);
    gameObject().setActive(false);
}

void bloodspl::onEnable() {
    if (!startyes) return;
    myTransform = &transform();
    // Without this reset the random factor below would multiply the scale left by the previous
    // burst.
    transform().setLocalScale(vec::one);
    if (auto* source = getComponent<AudioSource>()) {
        source->setEnabled(false);
        source->setPitch(random().range(0.85f, 1.0f));
        source->setEnabled(true);
    }
    const float k = random().range(1.0f, 1.5f);
    // With no scaled parent the world scale is one at this point, so the result is simply `k`,
    // between 1 and 1.5.
    transform().setLocalScale(transform().lossyScale() * k);
    placeDecals();
    nextDecal();
    startRoutine("ApplyTransform2", ApplyTransform2());
}

void bloodspl::placeDecals() {
    if (!playerObj) return;
    // A player origin at height 3 puts the decals at height 2. Only the height is replaced, and
    // decals detached by earlier bursts are included.
    const float y = playerObj->transform().position().y - kDecalDrop;
    for (GameObject* decal : decals()) {
        if (!decal) continue;
        Vec3 p = decal->transform().position();
        p.y = y;
        decal->transform().setPosition(p);
    }
}

void bloodspl::nextDecal() {
    FPSPlayer* player = playerState(playerObj);
    if (!player) return;
    ++player->decalblood;
    GameObject* holder = child(gameObject(), 0);
    // After index 4 the increment gives 5, so the count wraps to 0 and the decals are first
    // gathered back under this effect's holder.
    if (player->decalblood > kDecalCount - 1) {
        player->decalblood = 0;
        for (GameObject* decal : decals()) {
            if (!decal || !holder) continue;
            engine().reparent(*decal, holder, false);
            decal->transform().setLocalPosition(kDecalRest);
        }
    }
    // The index is within 0 to 4 as long as `decalblood` was at least -1 on entry, which
    // delaystart() sets up.
    if (GameObject* decal = decals()[static_cast<std::size_t>(player->decalblood)]) {
        decal->setActive(true);
        // Detached so that the decal stays in the level when this object is switched off.
        engine().reparent(*decal, nullptr, true);
    }
    decalbloodprivate = player->decalblood;
}

Routine bloodspl::ApplyTransform2() {
    // Speeds are cleared first so that motion left from the last burst does not carry the pieces
    // off after they are put back.
    for (const Ref<Rigidbody>& body : bodies)
        if (body) body->setVelocity(vec::zero);
    for (const Ref<Transform>& t : bodiestransform) {
        if (!t) continue;
        t->setLocalPosition(vec::zero);
        t->setLocalEulerAngles(
            {random().range(-360.0f, 360.0f), random().range(-360.0f, 360.0f), random().range(-360.0f, 360.0f)});
    }
    co_await wait(0.1);
    for (const Ref<Rigidbody>& body : bodies) {
        if (!body) continue;
        const float a = random().range(8.5f, 11.5f);
        const float b = random().range(-3.5f, 3.5f);
        const float c = random().range(-3.5f, 3.5f);
        // The upward part dominates: even the weakest, 8.5, exceeds the strongest sideways push,
        // 3.5 on both axes or about 4.95 combined.
        body->addForce(vec::up * a + vec::forward * b + vec::right * c, ForceMode::VelocityChange);
    }
    co_await wait(2);
    // Comes about 2.1 s after the burst began and leaves the object ready for the next enable.
    gameObject().setActive(false);
}

Routine bloodspl::offie() {
    co_await wait(3);
    gameObject().setActive(false);
}

// Turns the pieces' box, sphere and capsule colliders into triggers for one second, so that they
// do not block anything meanwhile. Colliders of other kinds are left alone.
Routine bloodspl::ApplyDelayexplosion() {
    std::vector<Ref<Collider>> colliders;
    for (const Ref<Transform>& t : bodiestransform) {
        if (!t) continue;
        GameObject& o = t->gameObject();
        for (Collider* c : o.getComponents<Collider>())
            if (dynamic_cast<BoxCollider*>(c) || dynamic_cast<SphereCollider*>(c) || dynamic_cast<CapsuleCollider*>(c))
                colliders.emplace_back(c);
    }
    // No null check is needed, since the list was filled just above without a wait. After the wait
    // a collider may be gone, so the second loop checks.
    for (const Ref<Collider>& c : colliders) c->setTrigger(true);
    co_await wait(1);
    for (const Ref<Collider>& c : colliders)
        if (c) c->setTrigger(false);
}

Routine bloodspl::ApplyTransform() {
    for (const Ref<Transform>& t : bodiestransform)
        if (t) t->setLocalPosition(vec::up);
    for (const Ref<Rigidbody>& body : bodies) {
        if (!body) continue;
        // Holds the pieces in place; ApplyForce() is what makes them dynamic again.
        body->setKinematic(true);
        body->setVelocity(vec::zero);
    }
    co_await wait(0.02);
}

// The push of ApplyForce goes up and outward from the effect's centre, each piece a
// little aside, so the pieces spread like those of the burst.
Routine bloodspl::ApplyForce() {
    co_await wait(0.1);
    for (const Ref<Rigidbody>& body : bodies) {
        if (!body) continue;
        const Vec3 out = normalizedOrZero(body->transform().position() - transform().position());
        // For a piece level with the centre along x, `out` is (1, 0, 0) and the sum is (0.5, 1, 0)
        // before the random part. Normalizing leaves the strength of the push to the factor of 2.5
        // to 4.5 alone.
        const Vec3 direction = normalizedOrZero(vec::up + out * 0.5f + random().insideUnitSphere() * 0.25f);
        // Must come before the impulse, because a kinematic body does not respond to forces.
        body->setKinematic(false);
        body->addForce(direction * random().range(2.5f, 4.5f), ForceMode::Impulse);
    }
}

void bloodspl::describe(ClassBuilder<bloodspl>& c) {
    c.field("bodies", &bloodspl::bodies);
    c.field("bodiestransform", &bloodspl::bodiestransform);
    c.field("myTransform", &bloodspl::myTransform);
    c.field("decalbloodprivate", &bloodspl::decalbloodprivate);
    c.field("decal0", &bloodspl::decal0);
    c.field("decal1", &bloodspl::decal1);
    c.field("decal2", &bloodspl::decal2);
    c.field("decal3", &bloodspl::decal3);
    c.field("decal4", &bloodspl::decal4);
    c.field("playerObj", &bloodspl::playerObj);
    c.field("startyes", &bloodspl::startyes);
    c.field("Initdecal", &bloodspl::Initdecal);
    c.looksUp(CameraRig::lookup().into("playerObj"));
    c.method("delaystart", &bloodspl::delaystart);
    c.method("ApplyTransform2", &bloodspl::ApplyTransform2);
    c.method("offie", &bloodspl::offie);
    c.method("ApplyDelayexplosion", &bloodspl::ApplyDelayexplosion);
    c.method("ApplyTransform", &bloodspl::ApplyTransform);
    c.method("ApplyForce", &bloodspl::ApplyForce);
}

}  // namespace duskfall
