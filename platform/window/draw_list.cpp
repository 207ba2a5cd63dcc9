/*
 * Turns the engine's live objects into flat lists of shapes, meshes and texts, each carrying its
 * pose from this gathering and the one before, so that a drawing can be placed between the two.
 * gather() makes the current lists the last ones, then walks the enabled components;
 * gatherObject() picks a drawing by component type, and push() pairs each new item with its
 * predecessor by key and part. Colours worked out for colliders and characters travel along that
 * same pairing. The swap must come before the walk, since the pairing reads the last lists.
 */
#include "platform/window/draw_list.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/skinned_mesh_renderer.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/camera.h"
#include "platform/ui/text_mesh.h"

namespace duskfall {

namespace {

constexpr Color kStatic{0.62f, 0.60f, 0.56f, 1};
constexpr Color kMeshStatic{0.50f, 0.52f, 0.55f, 1};
constexpr Color kMoving{0.55f, 0.38f, 0.22f, 1};
constexpr Color kUsable{0.35f, 0.62f, 0.35f, 1};

// `kind` serves twice: npcKind() looks for a brain field of that name, and npcLook() matches the
// name it returned. The order of the table counts, as the first field that is true wins.
struct KindColour {
    std::string_view kind;
    Color color;
};
constexpr std::array<KindColour, 6> kKinds = {{
    {"robot", {0.60f, 0.65f, 0.72f, 1}},
    {"alien", {0.30f, 0.90f, 0.40f, 1}},
    {"morva", {0.58f, 0.22f, 0.70f, 1}},
    {"brian", {1.00f, 0.60f, 0.10f, 1}},
    {"golfcar", {0.95f, 0.88f, 0.20f, 1}},
    {"swat", {0.16f, 0.22f, 0.48f, 1}},
}};

Mat4 translation(const Vec3& v) { return glm::translate(Mat4(1.0f), v); }
Mat4 scaling(const Vec3& v) { return glm::scale(Mat4(1.0f), v); }

Pose poseOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

// The object itself counts as under the ancestor. The ancestor is only compared by address, never
// read, and a null one gives false.
bool isUnder(const GameObject& o, const void* ancestor) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

/// The object shows a mesh: an enabled renderer with one stands for its colliders.
bool showsMesh(const GameObject& o) {
    if (const auto* r = o.getComponent<MeshRenderer>(); r && r->enabled())
        if (const auto* f = o.getComponent<MeshFilter>(); f && f->mesh()) return true;
    const auto* s = o.getComponent<SkinnedMeshRenderer>();
    return s && s->enabled() && s->sharedMesh;
}

// Tells the colliders of a character from those of the scene: addNpc() already draws the body, so
// these would show twice. The brain counts here whether or not it is enabled.
bool underNpc(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        for (const auto& c : p->components())
            if (dynamic_cast<const NpcBrainLink*>(c.get())) return true;
    return false;
}

// The tag is tested before the rigidbody, so a usable object that can move shows as usable.
Color colliderColour(const Collider& c) {
    if (c.gameObject().compareTag(tags::kUsable)) return kUsable;
    if (c.attachedRigidbody()) return kMoving;
    return c.kind() == Collider::Kind::Mesh ? kMeshStatic : kStatic;
}

/// Rotation that takes the y axis to a capsule's axis (0 x, 1 y, 2 z).
Mat4 axisRotation(int direction) {
    // Turning by -90 degrees about z takes +y to +x; turning by +90 about x takes +y to +z. Any
    // other value of `direction` leaves the shape along y.
    if (direction == 0) return glm::rotate(Mat4(1.0f), glm::radians(-90.0f), Vec3{0, 0, 1});
    if (direction == 2) return glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3{1, 0, 0});
    return Mat4(1.0f);
}

Color weaponColour(int number) {
    // A hue per weapon number, so a switch shows.
    const float h = static_cast<float>((number * 47) % 360) / 60.0f;
    // Second strongest channel of the hue. Number 1: h = 47 / 60 = 0.78, x = 0.78, rgb = (1, 0.78,
    // 0), muted to about (0.70, 0.60, 0.25).
    const float x = 1 - std::abs(std::fmod(h, 2.0f) - 1);
    const Vec3 rgb = h < 1   ? Vec3{1, x, 0}
                     : h < 2 ? Vec3{x, 1, 0}
                     : h < 3 ? Vec3{0, 1, x}
                     : h < 4 ? Vec3{0, x, 1}
                     : h < 5 ? Vec3{x, 0, 1}
                             : Vec3{1, 0, x};
    const Vec3 muted = Vec3{0.25f} + rgb * 0.45f;
    return {muted.x, muted.y, muted.z, 1};
}

}  // namespace

Mat4 Pose::matrix() const { return translation(position) * glm::mat4_cast(rotation) * scaling(this->scale); }

// `t` is not clamped: 0 gives `a`, 1 gives `b`. slerp turns the shorter way round.
Pose lerpPose(const Pose& a, const Pose& b, float t) {
    return {a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t),
            a.scale + (b.scale - a.scale) * t};
}

// The kind overrides the faction's body colour, while the mark depends on the faction alone. So a
// "swat" of faction 2 has a dark blue body and a red mark. An empty or unknown kind keeps the
// faction's colour.
NpcLook npcLook(const std::string& kind, int faction) {
    NpcLook look;
    switch (faction) {
        case 1: look.body = {0.30f, 0.55f, 0.95f, 1}; break;
        case 2: look.body = {0.85f, 0.28f, 0.20f, 1}; break;
        case 3: look.body = {0.50f, 0.58f, 0.28f, 1}; break;
        default: look.body = {0.55f, 0.55f, 0.55f, 1}; break;
    }
    for (const KindColour& k : kKinds)
        if (k.kind == kind) look.body = k.color;
    look.mark = faction == 1 ? Color::white() : Color{0.95f, 0.05f, 0.05f, 1};
    return look;
}

// Reads the brain's fields by name through its class info, so no brain class need be known here.
// Fields that are absent, cannot be inspected or are not bool are passed over; the result is empty
// when none is true.
std::string npcKind(const Component& brain) {
    for (const KindColour& k : kKinds) {
        const FieldInfo* f = brain.classInfo().field(k.kind);
        if (!f || !f->inspect) continue;
        const Value v = f->inspect(brain);
        if (v.isBool() && v.asBool()) return std::string(k.kind);
    }
    return {};
}

// Forgets the history, so that the next gather() starts every item with equal previous and current
// poses, instead of sliding it from its old place, and works its colours out again.
void DrawList::reset() {
    last_.clear();
    lastTexts_.clear();
    items_.clear();
    texts_.clear();
    camera_.found = false;
}

void DrawList::gather(Engine& engine) {
    // After the swap, last_ holds the previous gathering. Its keys may belong to objects that are
    // gone by now, so they may be compared but not followed.
    std::swap(items_, last_);
    std::swap(texts_, lastTexts_);
    items_.clear();
    texts_.clear();
    hint_ = 0;

    CameraRig* rig = CameraRig::find(engine);
    const void* player = rig ? rig->playerObj.get() : nullptr;
    engine.forEachObject(
        [&](GameObject& o) {
            for (const auto& c : o.components())
                if (c->enabled()) gatherObject(engine, *c, player);
        },
        false);

    // Copied before `found` is cleared. If the previous gathering had no main camera, the view
    // starts at its current pose rather than sweeping over from an older one.
    const DrawCamera before = camera_;
    camera_.found = false;
    if (Camera* cam = Camera::main(engine)) {
        camera_.found = true;
        camera_.current = poseOf(cam->transform());
        camera_.previous = before.found ? before.current : camera_.current;
        camera_.fieldOfView = cam->fieldOfView();
        camera_.nearClip = cam->nearClipPlane();
        camera_.farClip = cam->farClipPlane();
    }
    addWeapon(engine);
}

void DrawList::gatherObject(Engine& engine, const Component& c, const void* playerObject) {
    (void)engine;
    if (const auto* brain = dynamic_cast<const NpcBrainLink*>(&c)) return addNpc(c, brain->npcFaction());
    if (const auto* text = dynamic_cast<const TextMesh*>(&c)) {
        if (text->text().empty()) return;
        DrawText t{text, poseOf(c.transform()), poseOf(c.transform())};
        // Texts are paired by address; one that was not in the last gathering keeps previous equal
        // to current.
        for (const DrawText& last : lastTexts_)
            if (last.text == text) t.previous = last.current;
        texts_.push_back(t);
        return;
    }
    if (const auto* renderer = dynamic_cast<const MeshRenderer*>(&c)) {
        const auto* filter = c.gameObject().getComponent<MeshFilter>();
        if (renderer->isActiveAndEnabled() && filter && filter->mesh()) addMesh(c, *filter->mesh(), renderer->color);
        return;
    }
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&c)) {
        if (skinned->isActiveAndEnabled() && skinned->sharedMesh) addMesh(c, *skinned->sharedMesh, skinned->color);
        return;
    }
    const auto* collider = dynamic_cast<const Collider*>(&c);
    if (!collider || collider->isTrigger()) return;
    if (playerObject && isUnder(c.gameObject(), playerObject)) return;
    if (underNpc(c.gameObject())) return;
    if (showsMesh(c.gameObject())) return;
    addCollider(c);
}

void DrawList::addMesh(const Component& renderer, const Mesh& mesh, const Color& color) {
    if (mesh.triangleCount() == 0) return;
    // Unlike a collider's, the colour is taken from the renderer at each gathering, over the
    // carried one, so a change shows at once. The mesh's address stays the same when its contents
    // change, which is why the version goes with it.
    DrawItem& item = push(&renderer, 0, Shape::Mesh, poseOf(renderer.transform()), Mat4(1.0f));
    item.meshAsset = &mesh;
    item.meshVersion = mesh.version();
    item.meshKey = reinterpret_cast<std::uintptr_t>(&mesh);
    item.color = color;
}

// Objects mostly come in the same order each time, so the match is usually at hint_. With A, B, C
// last time and B now gone, C misses at B's place, is found by the scan, and hint_ moves past it.
// A new object costs a full scan but leaves hint_ alone, so the next one matches directly again.
const DrawItem* DrawList::previousOf(const void* key, int part) {
    auto same = [&](const DrawItem& i) { return i.key == key && i.part == part; };
    if (hint_ < last_.size() && same(last_[hint_])) return &last_[hint_++];
    for (std::size_t i = 0; i < last_.size(); ++i)
        if (same(last_[i])) {
            hint_ = i + 1;
            return &last_[i];
        }
    return nullptr;
}

// The returned reference holds only until the next push, which may move the items. `local` is the
// newest value and has no previous counterpart, unlike the pose.
DrawItem& DrawList::push(const void* key, int part, Shape shape, const Pose& pose, const Mat4& local) {
    DrawItem item;
    item.key = key;
    item.part = part;
    item.shape = shape;
    item.local = local;
    item.current = pose;
    if (const DrawItem* before = previousOf(key, part)) {
        item.previous = before->current;
        item.color = before->color;  // carried: worked out once
    } else {
        item.previous = pose;
        // A negative alpha asks the caller to choose a colour; the callers here all do so before
        // the item is left.
        item.color.a = -1;  // not worked out yet
    }
    items_.push_back(item);
    return items_.back();
}

void DrawList::addCollider(const Component& c) {
    const auto& collider = static_cast<const Collider&>(c);
    const Pose pose = poseOf(c.transform());
    // The centre and sizes are in the object's own space; the pose adds its scale, rotation and
    // position on top.
    const Mat4 at = translation(collider.center());
    auto paint = [&](DrawItem& item) {
        if (item.color.a < 0) item.color = colliderColour(collider);
    };
    switch (collider.kind()) {
        case Collider::Kind::Box:
            paint(push(&c, 0, Shape::Box, pose, at * scaling(static_cast<const BoxCollider&>(c).size())));
            break;
        case Collider::Kind::Sphere:
            paint(push(&c, 0, Shape::Sphere, pose, at * scaling(Vec3{static_cast<const SphereCollider&>(c).radius()})));
            break;
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float r = cap.radius();
            // Height 2 and radius 0.5 leave a straight part of 1 with spheres at +0.5 and -0.5
            // along the axis. A height below twice the radius gives 0, and the two spheres
            // coincide.
            const float straight = std::max(0.0f, cap.height() - 2 * r);
            const Mat4 axis = at * axisRotation(cap.direction());
            paint(push(&c, 0, Shape::Cylinder, pose, axis * scaling({r, straight, r})));
            paint(push(&c, 1, Shape::Sphere, pose, axis * translation({0, straight / 2, 0}) * scaling(Vec3{r})));
            paint(push(&c, 2, Shape::Sphere, pose, axis * translation({0, -straight / 2, 0}) * scaling(Vec3{r})));
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            if (mesh.triangles().empty()) return;
            DrawItem& item = push(&c, 0, Shape::Mesh, pose, Mat4(1.0f));
            item.mesh = &mesh;
            item.meshKey = reinterpret_cast<std::uintptr_t>(mesh.vertices().data()) ^ (mesh.triangles().size() << 1);
            paint(item);
            break;
        }
    }
}

void DrawList::addNpc(const Component& c, int faction) {
    float radius = 0.4f, height = 1.8f;
    if (const auto* agent = c.gameObject().getComponent<NavMeshAgent>()) {
        radius = agent->radius();
        height = agent->height();
    }
    // These floors keep the straight part from going negative, whatever the agent's sizes are.
    radius = std::max(0.05f, radius);
    height = std::max(2 * radius, height);
    // Upright whatever the body leans: the yaw of the object, unit scale.
    const Vec3 f = c.transform().forward();
    // Forward along +x gives a yaw of 90 degrees, along +z gives 0.
    Pose pose{c.transform().position(), glm::angleAxis(std::atan2(f.x, f.z), vec::up), vec::one};
    // The object's position is taken as the feet. With the default 0.4 and 1.8, the straight part
    // is 1.0 around height 0.9, the spheres sit at 0.4 and 1.4, and the body spans 0 to 1.8. The
    // mark lies at height 1.53, from 0.21 to 0.51 ahead, so it sticks out of the body and shows
    // the facing.
    const float straight = height - 2 * radius;
    const std::size_t first = items_.size();  // (pushing may move the items: index them)
    push(&c, 0, Shape::Cylinder, pose, translation({0, height / 2, 0}) * scaling({radius, straight, radius}));
    push(&c, 1, Shape::Sphere, pose, translation({0, radius, 0}) * scaling(Vec3{radius}));
    push(&c, 2, Shape::Sphere, pose, translation({0, height - radius, 0}) * scaling(Vec3{radius}));
    push(&c, 3, Shape::Box, pose,
         translation({0, height * 0.85f, radius * 0.9f}) * scaling({radius * 0.7f, 0.12f, 0.3f}));
    // The four parts are pushed together under one key, so the first tells for all of them whether
    // colours were carried. This keeps the field lookups of npcKind() to characters newly in the
    // list.
    if (items_[first].color.a < 0) {
        const NpcLook look = npcLook(npcKind(c), faction);
        for (std::size_t i = first; i < first + 3; ++i) items_[i].color = look.body;
        items_[first + 3].color = look.mark;
    }
}

void DrawList::addWeapon(Engine& engine) {
    // Cleared first, so that each early return below leaves no weapon to draw. A non-null
    // inventory implies a rig, which makes the later uses of `rig` valid.
    weapon_.key = nullptr;
    CameraRig* rig = CameraRig::find(engine);
    WeaponInventory* inventory = rig ? rig->inventory() : nullptr;
    if (!inventory || !rig->weaponObj || !rig->weaponObj->activeInHierarchy() || !inventory->currentWeapon()) return;
    // Held low to the right; put away (lower still) while switching.
    const float drop = inventory->switching ? -0.25f : 0;
    weapon_.key = inventory->currentWeapon();
    weapon_.shape = Shape::Box;
    // The pose is a fixed offset, not a place in the world, and both poses are equal, so switching
    // jumps from y -0.17 to -0.42 without blending.
    weapon_.current = weapon_.previous = Pose{{0.2f, -0.17f + drop, 0.6f}, identityRotation(), vec::one};
    weapon_.local = scaling({0.05f, 0.06f, 0.36f});
    weapon_.color = weaponColour(inventory->currentWeaponNumber);
}

}  // namespace duskfall
