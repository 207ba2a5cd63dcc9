#pragma once
// MaterialTextures: the textures of the material its object's renderer draws with, by
// the material's property names: the main texture and named slots ("_BumpMap" for the
// normal map and the like). Game code that re-skins a prop sets them; headless they
// are kept as state, and a renderer that draws textures reads them from here.
//
//   { "type": "MaterialTextures", "fields": { "mainTexture": "crate1",
//       "slots": [ { "name": "_BumpMap", "texture": "crateNormal" } ] } }

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/texture.h"

namespace duskfall {

/// One named texture property of a material.
struct TextureSlot {
    std::string name;
    AssetRef<Texture> texture;

    static void describe(RecordBuilder<TextureSlot>& r) {
        r.field("name", &TextureSlot::name);
        r.field("texture", &TextureSlot::texture);
    }
};

class MaterialTextures : public Component {
public:
    const AssetRef<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(AssetRef<Texture> texture) { mainTexture_ = texture; }
    /// The texture of a named property; empty when the material has none.
    AssetRef<Texture> texture(std::string_view property) const;
    /// Sets a named property, adding it when the material has none of that name.
    void setTexture(std::string_view property, AssetRef<Texture> texture);

    static void describe(ClassBuilder<MaterialTextures>& c);

private:
    AssetRef<Texture> mainTexture_;
    std::vector<TextureSlot> slots_;
};

}  // namespace duskfall
