#pragma once
// Texture: an image asset (a sprite of a UI image, a reticle) listed in
// content/assets.json under "Texture": {"reticle": {"width": 64, "height": 64}}.
// Headless only its size is known.

#include "platform/core/asset.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Texture : public Asset {
public:
    /// Pixels.
    int width = 0;
    int height = 0;

    static void describe(RecordBuilder<Texture>& r) {
        r.field("width", &Texture::width);
        r.field("height", &Texture::height);
    }
};

}  // namespace duskfall
