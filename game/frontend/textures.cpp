/*
 * Picks a random main texture for the object's material on each enable and sets the shared normal
 * map beside it.
 */
#include "game/frontend/textures.h"

#include "platform/core/engine.h"
#include "platform/ui/material_textures.h"

namespace duskfall {

namespace {

constexpr char normalMapProperty[] = "_BumpMap";

}  // namespace

void textures::onEnable() {
    // The upper bound is exclusive, so 3 is the highest draw and falls to the last branch below.
    // The draw comes before the material check, so it uses up a random number even without a
    // material.
    const int r = random().range(1, 4);
    auto* material = gameObject().getComponent<MaterialTextures>();
    if (!material) return;
    material->setMainTexture(r == 1 ? texture1 : r == 2 ? texture2 : texture3);
    material->setTexture(normalMapProperty, normal);
}

void textures::describe(ClassBuilder<textures>& c) {
    c.field("texture1", &textures::texture1);
    c.field("texture2", &textures::texture2);
    c.field("texture3", &textures::texture3);
    c.field("normal", &textures::normal);
}

}  // namespace duskfall
