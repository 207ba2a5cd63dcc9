#pragma once
// MeshExploder: makes a breaking prop fly apart. It answers the "Explode" message a
// breakable prop sends itself (and its children) just before it is destroyed, by
// spawning a stand-alone copy of the prop whose triangles fly apart and spin:
//
//  - `Visual` (default): one copy with the prepared mesh, animated by MeshExplosion
//    and limited in life and number by Fade;
//  - `Physics`: one rigid piece per triangle, removed after `fadeWaitTime` +
//    `fadeTime` seconds.
//
// The mesh is prepared when the component starts (a mesh filter's mesh, through the
// engine's cache) or, for a skinned mesh, at the moment it explodes. The copy stands
// where the prop stood, turned as it was, and takes over its renderer's look.
//
// Set-up faults (no mesh, no mesh filter or skinned renderer, a mesh that cannot be
// read) are logged once and the component does nothing.
//
// Sources: mesh_exploder.cpp (start, the explosion, pieces), mesh_exploder_prepare.cpp
// (the preparation).

#include <memory>
#include <string>

#include "game/world/mesh_explosion_preparation.h"
#include "platform/core/component.h"
#include "platform/core/named_enum.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Mesh;

enum class ExplosionType { Visual = 0, Physics = 1 };

template <>
struct EnumNames<ExplosionType> {
    static constexpr std::pair<std::string_view, ExplosionType> entries[] = {{"Visual", ExplosionType::Visual},
                                                                             {"Physics", ExplosionType::Physics}};
};

class MeshExploder : public Component {
public:
    /// The class name, as messages and log lines name it.
    static constexpr const char* ComponentName = "MeshExploder";

    ExplosionType type = ExplosionType::Visual;
    /// Triangle speed range, m/s, and spin range, degrees per second.
    float minSpeed = 1;
    float maxSpeed = 5;
    float minRotationSpeed = 90;
    float maxRotationSpeed = 360;
    /// Seconds the copy lives, and the life limit switch (0: no limit).
    float fadeWaitTime = 0.5f;
    float fadeTime = 2;
    bool useGravity = false;
    /// Depth of each piece's box collider (physics explosions), metres.
    float colliderThickness = 0.125f;
    /// Fly along the corner normals instead of away from the centre.
    bool useNormals = false;
    /// Fly away from the centre of the mesh bounds instead of the origin.
    bool useMeshBoundsCenter = false;
    bool allowShadows = false;
    bool shadersAlreadyHandleTransparency = false;
    std::shared_ptr<const MeshExplosionPreparation> preparation;

    /// The preparation of `mesh`, from the engine's cache when `cachePreparation` and
    /// stored there when new; null (and a log line) when the mesh cannot be read.
    std::shared_ptr<const MeshExplosionPreparation> Prepare(const Mesh& mesh, bool cachePreparation = true);
    std::shared_ptr<const MeshExplosionPreparation> PrepareWithoutCaching(const Mesh& mesh);
    /// The answer to "Explode": the spawned copy (the first piece for physics
    /// explosions), or null when there is nothing to explode.
    GameObject* Explode();
    /// A new object at the prop's pose that draws like the prop; with `addFade`, a
    /// Fade limits its life to `fadeWaitTime` (unless `fadeTime` is 0).
    GameObject* SetUpExplosionPiece(const std::string& name, bool addFade);

    void start() override;

    static void describe(ClassBuilder<MeshExploder>& c);

private:
    std::shared_ptr<MeshExplosionPreparation> build(const Mesh& mesh) const;
    void buildPhysicsPieces(MeshExplosionPreparation& prep, const Mesh& source) const;
    void explodePhysics(const std::string& name, const MeshExplosionPreparation& prep, GameObject*& first);
};

}  // namespace duskfall
