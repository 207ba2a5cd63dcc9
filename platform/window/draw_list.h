#pragma once
// DrawList: what the window draws of the world, gathered from the engine once after
// every simulated frame, with where each thing was one frame before, so a drawing
// between two frames can place it in between (`poseAt`).
//
// What is drawn:
//  - colliders that are not triggers: boxes, spheres, capsules (a cylinder and two
//    spheres) and mesh colliders, coloured by what they are (static geometry, a
//    body that moves, something the player can use). Colliders of NPCs and of the
//    player's own body are left out: NPCs are drawn whole, the player is the eye.
//  - NPCs (every component that is an NpcBrainLink) as a capsule of their navigation
//    agent's size, coloured by kind (the brain's `robot`, `alien`, `morva`, `brian`,
//    `golfcar`, `swat` flags) or else by faction, with a mark at eye height on the
//    side they face: white for the player's side, red for hostile ones.
//  - the player's current weapon as a box in view space, below right of the centre.
//  - 3D texts (TextMesh) are listed for the UI pass, which draws their glyphs.
//  - enabled mesh renderers with a mesh (their MeshFilter's, or a skinned renderer's
//    own) in the renderer's colour. An object that shows a mesh is drawn by its mesh,
//    not by its colliders.
// Meshes are Shape::Mesh: identified by `meshKey` and drawn from the vertices the
// renderer uploads once for that key; a mesh asset's item also carries the mesh and
// its `version`, and the renderer uploads it again when that changes (the flying
// pieces of a shattered prop, every frame).
//
// Gathering walks the loaded scenes once a simulated frame; the lists keep their
// storage, so a steady frame allocates nothing. A thing's colour is worked out when
// it first shows and carried from frame to frame after.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace duskfall {

class Component;
class Engine;
class Mesh;
class MeshCollider;
class TextMesh;

/// Position, rotation and scale in the world.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    Mat4 matrix() const;
};

/// `a` at t = 0, `b` at t = 1; rotations turn the short way.
Pose lerpPose(const Pose& a, const Pose& b, float t);

enum class Shape { Box, Sphere, Cylinder, Mesh };

struct DrawItem {
    Shape shape = Shape::Box;
    /// Shape placement inside the pose (collider centre, size, radius...).
    Mat4 local{1.0f};
    Pose previous, current;
    Color color;
    /// What the item stands for (a component), matched from frame to frame.
    const void* key = nullptr;
    int part = 0;                        ///< which piece of a thing drawn in several
    const MeshCollider* mesh = nullptr;  ///< Shape::Mesh of a mesh collider
    const Mesh* meshAsset = nullptr;     ///< Shape::Mesh of a mesh renderer
    std::uint64_t meshVersion = 0;       ///< the mesh's version when gathered
    /// Shape::Mesh: the mesh data's identity; a new key means new vertices.
    std::uintptr_t meshKey = 0;
};

struct DrawCamera {
    Pose previous, current;
    float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
    bool found = false;
};

/// A 3D text to draw.
struct DrawText {
    const TextMesh* text = nullptr;
    Pose previous, current;
};

/// Colours by NPC kind and faction. `kind` is the first kind flag set ("" for none).
struct NpcLook {
    Color body;
    Color mark;
};
NpcLook npcLook(const std::string& kind, int faction);
/// The first of the kind flags an NPC brain's described fields set, or "".
std::string npcKind(const Component& brain);

class DrawList {
public:
    /// Gathers what to draw now; the previous frame's poses become `previous`.
    void gather(Engine& engine);
    /// Forgets the previous frame (after a scene load nothing is to be blended).
    void reset();

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<DrawText>& texts() const { return texts_; }
    const DrawCamera& camera() const { return camera_; }
    /// The weapon in view space (pose relative to the camera); none when `weapon.key` is null.
    const DrawItem& weapon() const { return weapon_; }

private:
    void gatherObject(Engine& engine, const Component& c, const void* playerObject);
    void addCollider(const Component& c);
    void addMesh(const Component& renderer, const Mesh& mesh, const Color& color);
    void addNpc(const Component& c, int faction);
    void addWeapon(Engine& engine);
    DrawItem& push(const void* key, int part, Shape shape, const Pose& pose, const Mat4& local);
    const DrawItem* previousOf(const void* key, int part);

    std::vector<DrawItem> items_, last_;
    std::vector<DrawText> texts_, lastTexts_;
    std::size_t hint_ = 0;
    DrawCamera camera_;
    DrawItem weapon_;
};

}  // namespace duskfall
