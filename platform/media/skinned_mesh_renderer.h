#pragma once
// SkinnedMeshRenderer: draws a mesh deformed by bones. Headless there is no skinning,
// so the pose is the mesh's bind pose: `bakeMesh` hands out a copy of that.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/media/mesh.h"

namespace duskfall {

class SkinnedMeshRenderer : public Component {
public:
    AssetRef<Mesh> sharedMesh;
    std::vector<std::string> materials;
    Color color{0.62f, 0.52f, 0.40f, 1};
    bool receiveShadows = true;

    /// A new mesh with the current pose, or null without a mesh.
    std::shared_ptr<Mesh> bakeMesh() const { return sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : nullptr; }

    static void describe(ClassBuilder<SkinnedMeshRenderer>& c) {
        c.field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
        c.field("materials", &SkinnedMeshRenderer::materials);
        c.field("color", &SkinnedMeshRenderer::color);
        c.field("receiveShadows", &SkinnedMeshRenderer::receiveShadows);
    }
};

}  // namespace duskfall
