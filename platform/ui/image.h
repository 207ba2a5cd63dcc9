#pragma once
// Image: a UI picture (a sprite texture tinted by a colour), shown partly by its fill
// amount: health and progress bars are images whose fill amount is their value.
// Headless it keeps state only.
//
// The fill amount is always read in 0..1: values outside, from code or a scene file,
// read as the nearest bound.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/texture.h"

namespace duskfall {

template <class T>
class ClassBuilder;

class Image : public Component {
public:
    static void describe(ClassBuilder<Image>& c);

    /// Shown fraction, 0..1.
    float fillAmount() const { return clamp01(fillAmount_); }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    /// The picture; empty shows a plain rectangle of `color`.
    const AssetRef<Texture>& sprite() const { return sprite_; }
    void setSprite(AssetRef<Texture> sprite) { sprite_ = sprite; }

private:
    float fillAmount_ = 1;
    Color color_ = Color::white();
    AssetRef<Texture> sprite_;
};

}  // namespace duskfall
