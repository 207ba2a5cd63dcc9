#pragma once
// textures: gives a prop one of three looks each time it is enabled (so a pooled
// object may change its look): r is drawn uniformly from 1 to 3, the main texture of
// the object's material becomes `texture1`, `texture2` or `texture3`, and its
// "_BumpMap" the normal map `normal`. An object without a material is left alone.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/texture.h"

namespace duskfall {

class textures : public Component {
public:
    AssetRef<Texture> texture1;
    AssetRef<Texture> texture2;
    AssetRef<Texture> texture3;
    /// The normal map.
    AssetRef<Texture> normal;

    void onEnable() override;

    static void describe(ClassBuilder<textures>& c);
};

}  // namespace duskfall
