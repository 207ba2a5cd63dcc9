#pragma once
// MeshRenderer: draws the mesh of the object's MeshFilter, one material per sub-mesh.
// Headless it keeps its settings only; the window draws enabled renderers in `color`.
// Materials are names the content gives (there is no material asset yet).

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

class MeshRenderer : public Component {
public:
    std::vector<std::string> materials;
    Color color{0.62f, 0.52f, 0.40f, 1};
    bool castShadows = true;
    bool receiveShadows = true;

    static void describe(ClassBuilder<MeshRenderer>& c) {
        c.field("materials", &MeshRenderer::materials);
        c.field("color", &MeshRenderer::color);
        c.field("castShadows", &MeshRenderer::castShadows);
        c.field("receiveShadows", &MeshRenderer::receiveShadows);
    }
};

}  // namespace duskfall
