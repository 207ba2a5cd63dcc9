#pragma once
// UiRenderer: draws the canvas over the 3D view: images (their colour, cut by their
// fill amount from the left; an image with a sprite shows as a frame with a dot, as
// the sprites' pixels are not part of the content), scroll bars (bar and handle),
// the touch kit's buttons and sticks that have a place on the screen (translucent
// pads), and texts. Needs a current OpenGL 3.3 core context for its whole life.
//
// Texts: the widget's string in its colour, `fontSize` UI units high, lines broken at
// "\n" and wherever the next character would leave the rectangle, the block centred
// in the rectangle both ways, with a one-pixel outline in a contrasting shade so that
// dark text reads on the dark fog. 3D texts (TextMesh) are drawn the same way,
// centred on their point in the view and sized by their distance.
//
// Everything of one frame goes to the GPU in one buffer and one draw call.

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/window/ui_layout.h"

namespace duskfall {

class DrawList;
class GlyphAtlas;

class UiRenderer {
public:
    /// Throws GraphicsError when a shader does not build.
    explicit UiRenderer(GlyphAtlas& atlas);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws `layout`'s widgets, and the 3D texts of `world` (seen from its camera at
    /// `alpha`), over a `width` x `height` window.
    void draw(const UiLayout& layout, const DrawList& world, float alpha, const CanvasMapping& mapping, int width,
              int height);

private:
    struct Gpu;
    struct Vertex {
        float x, y, u, v;
        Color color, outline;
    };
    void rect(float x0, float y0, float x1, float y1, const Color& c);
    void frame(float x0, float y0, float x1, float y1, float thickness, const Color& c);
    /// Lays `text` out at `pixelHeight` per line, centred in the window-pixel box.
    void text(const std::string& text, float pixelHeight, float x0, float y0, float x1, float y1, const Color& c);
    void widget(const UiWidget& w, const CanvasMapping& mapping);
    void worldTexts(const DrawList& world, float alpha, int width, int height);

    GlyphAtlas& atlas_;
    std::unique_ptr<Gpu> gpu_;
    std::vector<Vertex> vertices_;
};

}  // namespace duskfall
