#pragma once
// MeshFilter: which mesh an object shows. `sharedMesh` names a mesh asset shared by
// every object that uses it; `setMesh` gives the object a mesh of its own instead (a
// working copy that code edits, such as the shattered copy of a prop), which the
// filter keeps alive and which `mesh()` then returns.
//
// Copies made by instantiate share the asset and start without a mesh of their own.

#include <memory>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/media/mesh.h"

namespace duskfall {

class MeshFilter : public Component {
public:
    AssetRef<Mesh> sharedMesh;

    /// The object's own mesh when it has one, else the shared asset; may be null.
    const Mesh* mesh() const { return own_ ? own_.get() : sharedMesh.get(); }
    /// The object's own mesh, or null.
    Mesh* ownMesh() const { return own_.get(); }
    void setMesh(std::shared_ptr<Mesh> mesh) { own_ = std::move(mesh); }

    static void describe(ClassBuilder<MeshFilter>& c) { c.field("sharedMesh", &MeshFilter::sharedMesh); }

private:
    std::shared_ptr<Mesh> own_;
};

}  // namespace duskfall
