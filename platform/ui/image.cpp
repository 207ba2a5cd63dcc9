/*
 * Registers the image's fields for scene files; fillAmount is clamped by its getter, not here.
 */
#include "platform/ui/image.h"

#include "platform/core/reflection.h"

namespace duskfall {

void Image::describe(ClassBuilder<Image>& c) {
    c.field("fillAmount", &Image::fillAmount_);
    c.field("color", &Image::color_);
    c.field("sprite", &Image::sprite_);
}

}  // namespace duskfall
