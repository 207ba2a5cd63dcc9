/*
 * Keeps named textures in a list that is searched front to back by exact, case-sensitive name.
 */
#include "platform/ui/material_textures.h"

namespace duskfall {

void MaterialTextures::describe(ClassBuilder<MaterialTextures>& c) {
    c.field("mainTexture", &MaterialTextures::mainTexture_);
    c.field("slots", &MaterialTextures::slots_);
}

AssetRef<Texture> MaterialTextures::texture(std::string_view property) const {
    // The first match wins, and setTexture changes that same entry, so a later duplicate from a
    // scene file is not read.
    for (const TextureSlot& s : slots_)
        if (s.name == property) return s.texture;
    return {};
}

void MaterialTextures::setTexture(std::string_view property, AssetRef<Texture> texture) {
    for (TextureSlot& s : slots_)
        if (s.name == property) {
            s.texture = texture;
            return;
        }
    slots_.push_back({std::string(property), texture});
}

}  // namespace duskfall
