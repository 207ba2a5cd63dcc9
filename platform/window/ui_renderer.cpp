/*
 * Draws text placed in the world and the UI widgets as one batch of coloured triangles in window
 * pixels. draw empties the vertex list, lets worldTexts and widget fill it through rect, frame and
 * text, then uploads it and issues a single draw call. There is no depth test, so whatever is
 * appended later covers what came before. The glyph atlas is copied to its texture after the text
 * has been laid out, so changes made by glyph lookups are there before drawing.
 */
#include "platform/window/ui_renderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/touch/touch_button.h"
#include "platform/touch/virtual_joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/window/draw_list.h"
#include "platform/window/font.h"
#include "platform/window/gl_program.h"

namespace duskfall {

namespace {

// Maps pixels counted from the top left to clip space, turning y over: in an 800 x 600 viewport
// (0, 0) becomes (-1, 1) and (400, 300) becomes (0, 0).
constexpr char kUiVertex[] = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
})";

// u < 0: a plain rectangle. Otherwise a glyph: its coverage in the text colour over
// the coverage of its neighbourhood in the outline colour.
constexpr char kUiFragment[] = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
uniform sampler2D uAtlas;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
    if (vUv.x < 0.0) { fragColor = vColor; return; }
    float a = texture(uAtlas, vUv).r;
    float o = 0.0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            o = max(o, texture(uAtlas, vUv + vec2(dx, dy) * uTexel * 1.5).r);
    vec3 rgb = mix(vOutline.rgb, vColor.rgb, a);
    fragColor = vec4(rgb, max(a, o * vOutline.a) * vColor.a);
})";

// The negative u by which the fragment shader knows a plain rectangle. A glyph's padded u must
// therefore not fall below 0, so glyphs need at least kPad atlas columns to their left.
constexpr float kNoUv = -1;
constexpr float kPad = 2;  // atlas pixels of outline room around a glyph (less than its gap)

// Picks the outline colour by brightness: pure red weighs 0.3 and gets a light outline, pure green
// weighs 0.59 and gets a black one.
Color contrast(const Color& c) {
    const float luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return luminance < 0.5f ? Color{0.85f, 0.85f, 0.85f, 0.9f} : Color{0, 0, 0, 0.9f};
}

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

/// Skips a rich-text tag (<color=red>, </b> ...) starting at `i`; returns the index after it.
std::size_t skipTag(const std::u32string& s, std::size_t i) {
    if (s[i] != U'<') return i;
    const std::size_t close = s.find(U'>', i);
    // Without a closing bracket within 24 characters, or with nothing between the brackets, the
    // '<' is ordinary text.
    if (close == std::u32string::npos || close - i > 24 || close == i + 1) return i;
    const char32_t first = s[i + 1];
    // Any lower-case letter or slash counts, so "<b>" is skipped as 3 characters, while "<3 you>"
    // is printed as it stands.
    const bool tagLike = first == U'/' || (first >= U'a' && first <= U'z');
    return tagLike ? close + 1 : i;
}

}  // namespace

struct UiRenderer::Gpu {
    GLuint program = 0, vao = 0, vbo = 0, texture = 0;
    GLint viewport = -1, texel = -1, atlas = -1;
    // Bytes allocated for the vertex buffer, which may be more than the last draw used.
    std::size_t capacity = 0;
    ~Gpu() {
        if (texture) glDeleteTextures(1, &texture);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
    }
};

UiRenderer::UiRenderer(GlyphAtlas& atlas) : atlas_(atlas), gpu_(std::make_unique<Gpu>()) {
    Gpu& g = *gpu_;
    g.program = linkProgram(kUiVertex, kUiFragment);
    g.viewport = uniformLocation(g.program, "uViewport");
    g.texel = uniformLocation(g.program, "uTexel");
    g.atlas = uniformLocation(g.program, "uAtlas");
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The attributes are recorded in the bound vertex array together with the bound buffer, so
    // draw needs only the vao. Their locations and component counts must match the inputs of
    // kUiVertex and the fields of Vertex.
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // GL takes the offsets into the bound buffer as pointers.
    // NOLINTBEGIN(performance-no-int-to-ptr)
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, outline)));
    // NOLINTEND(performance-no-int-to-ptr)
    glBindVertexArray(0);
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // Needed because the default minifying filter expects mipmaps, and this texture has only one
    // level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reserves one byte a texel and leaves the contents undefined; draw fills them once the atlas
    // reports a change.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.size(), atlas_.size(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

UiRenderer::~UiRenderer() = default;

// Appends two triangles, six vertices, and draws nothing yet.
void UiRenderer::rect(float x0, float y0, float x1, float y1, const Color& c) {
    const Color none{0, 0, 0, 0};
    vertices_.insert(vertices_.end(), {{x0, y0, kNoUv, 0, c, none},
                                       {x1, y0, kNoUv, 0, c, none},
                                       {x1, y1, kNoUv, 0, c, none},
                                       {x0, y0, kNoUv, 0, c, none},
                                       {x1, y1, kNoUv, 0, c, none},
                                       {x0, y1, kNoUv, 0, c, none}});
}

void UiRenderer::frame(float x0, float y0, float x1, float y1, float t, const Color& c) {
    rect(x0, y0, x1, y0 + t, c);
    rect(x0, y1 - t, x1, y1, c);
    // The upright sides stop short of the top and bottom bars, so no corner of a translucent frame
    // is blended twice.
    rect(x0, y0 + t, x0 + t, y1 - t, c);
    rect(x1 - t, y0 + t, x1, y1 - t, c);
}

// Centres text in the box both ways, first splitting it into lines and then placing the glyphs.
// Both passes skip tags in the same way, or the measured widths would not fit what is drawn. Lines
// break at any character, not at words, and text too tall for the box runs over its edges.
void UiRenderer::text(const std::string& utf8, float pixelHeight, float x0, float y0, float x1, float y1,
                      const Color& c) {
    if (utf8.empty() || pixelHeight <= 0) return;
    const std::u32string s = decodeUtf8(utf8);
    // Glyph measures are in the atlas's own pixel size; this brings them to the height asked for.
    const float scale = pixelHeight / static_cast<float>(atlas_.pixelSize());
    const float lineHeight = atlas_.lineHeight() * scale;
    const float boxWidth = std::max(1.0f, x1 - x0);

    // Lines: [start, end) of `s`, and their widths.
    struct Line {
        std::size_t start, end;
        float width;
    };
    std::vector<Line> lines;
    Line line{0, 0, 0};
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t after = skipTag(s, i); after != i) {
            i = after;
            continue;
        }
        if (s[i] == U'\n') {
            line.end = i;
            lines.push_back(line);
            // The next line starts after the newline, which belongs to neither line.
            line = {++i, 0, 0};
            continue;
        }
        const float advance = atlas_.glyph(s[i]).advance * scale;
        // In a box 100 wide, a line of 95 breaks before a glyph of 10. A glyph at the very start
        // of a line is placed even when it is too wide, as breaking before it would leave an empty
        // line.
        if (line.width + advance > boxWidth && i > line.start) {
            line.end = i;
            lines.push_back(line);
            // The glyph at i is not used up: it opens the new line, and its advance is added just
            // below.
            line = {i, 0, 0};
        }
        line.width += advance;
        ++i;
    }
    // Closes the last line. After a final newline this is an empty line, which still counts when
    // the block is centred.
    line.end = s.size();
    lines.push_back(line);

    const Color outline = contrast(c);
    const float atlasSize = static_cast<float>(atlas_.size());
    // Half the block's height above the box's middle, then down by the ascender: for a box from
    // 100 to 200, two lines of 20 and an ascender of 15, the first baseline is 150 - 20 + 15 =
    // 145.
    float baseline = (y0 + y1) / 2 - lineHeight * static_cast<float>(lines.size()) / 2 + atlas_.ascender() * scale;
    for (const Line& l : lines) {
        float pen = (x0 + x1) / 2 - l.width / 2;
        for (std::size_t i = l.start; i < l.end;) {
            if (const std::size_t after = skipTag(s, i); after != i) {
                i = after;
                continue;
            }
            const GlyphAtlas::Glyph& g = atlas_.glyph(s[i++]);
            // Glyphs without width, such as a space, get no quad but still move the pen.
            if (g.width > 0) {
                // The quad grows by kPad atlas pixels on each side, and the texture coordinates
                // below by the same amount, so the glyph keeps its size while the outline gets
                // room. A glyph 10 wide at scale 2 takes (10 + 4) * 2 = 28 pixels.
                const float gx0 = pen + (g.bearingX - kPad) * scale, gy0 = baseline - (g.bearingY + kPad) * scale;
                const float gx1 = gx0 + (static_cast<float>(g.width) + 2 * kPad) * scale;
                const float gy1 = gy0 + (static_cast<float>(g.height) + 2 * kPad) * scale;
                const float u0 = (static_cast<float>(g.x) - kPad) / atlasSize,
                            v0 = (static_cast<float>(g.y) - kPad) / atlasSize;
                const float u1 = (static_cast<float>(g.x + g.width) + kPad) / atlasSize;
                const float v1 = (static_cast<float>(g.y + g.height) + kPad) / atlasSize;
                vertices_.insert(vertices_.end(), {{gx0, gy0, u0, v0, c, outline},
                                                   {gx1, gy0, u1, v0, c, outline},
                                                   {gx1, gy1, u1, v1, c, outline},
                                                   {gx0, gy0, u0, v0, c, outline},
                                                   {gx1, gy1, u1, v1, c, outline},
                                                   {gx0, gy1, u0, v1, c, outline}});
            }
            pen += g.advance * scale;
        }
        baseline += lineHeight;
    }
}

// Draws a widget with simple shapes according to its kind. The static casts are valid because
// UiLayout::walk set the kind from a dynamic_cast of the same component.
void UiRenderer::widget(const UiWidget& w, const CanvasMapping& m) {
    // UI y points up and window y down, so the top left corner comes from the rectangle's upper
    // edge, y + height.
    const Vec2 topLeft = m.toWindow({w.rect.x, w.rect.y + w.rect.height});
    const Vec2 bottomRight = m.toWindow({w.rect.x + w.rect.width, w.rect.y});
    const float x0 = topLeft.x, y0 = topLeft.y, x1 = bottomRight.x, y1 = bottomRight.y;
    // Two UI units, but at least a pixel: 1.33 in a window 720 high, 1 in one 360 high.
    const float line = std::max(1.0f, 2 * m.scale);
    switch (w.kind) {
        case UiWidget::Kind::Image: {
            const auto* image = static_cast<const Image*>(w.component);
            // An image with a sprite shows as a frame with a dot in the middle, not as the
            // sprite's picture. Without one it is a solid bar filled from the left: a fill of 0.25
            // covers 50 of 200 pixels.
            if (image->sprite()) {
                frame(x0, y0, x1, y1, line, image->color());
                const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, dot = 2 * line;
                rect(cx - dot, cy - dot, cx + dot, cy + dot, image->color());
            } else {
                rect(x0, y0, x0 + (x1 - x0) * image->fillAmount(), y1, image->color());
            }
            break;
        }
        case UiWidget::Kind::Text: {
            const auto* t = static_cast<const Text*>(w.component);
            text(t->text(), static_cast<float>(t->fontSize()) * m.scale, x0, y0, x1, y1, t->color());
            break;
        }
        case UiWidget::Kind::Button: {
            // A button that cannot be pressed is drawn fainter.
            const bool on = static_cast<const Button*>(w.component)->interactable();
            rect(x0, y0, x1, y1, {0.1f, 0.1f, 0.12f, on ? 0.55f : 0.3f});
            frame(x0, y0, x1, y1, line, {0.9f, 0.9f, 0.9f, on ? 0.8f : 0.3f});
            break;
        }
        case UiWidget::Kind::Scrollbar: {
            const auto* bar = static_cast<const Scrollbar*>(w.component);
            rect(x0, y0, x1, y1, {0.2f, 0.2f, 0.22f, 0.6f});
            // The longer side sets the direction; a square bar runs across.
            const bool across = (x1 - x0) >= (y1 - y0);
            const float length = across ? x1 - x0 : y1 - y0;
            // The handle keeps at least a twentieth of the length, so it stays visible. For a
            // length of 200, size 0.2 and value 0.5, it is 40 long and starts at (200 - 40) * 0.5
            // = 80.
            const float handle = length * std::max(0.05f, bar->size());
            const float at = (length - handle) * bar->value();
            // An upright bar measures from the bottom, so value 0 puts its handle at the lower
            // end.
            if (across) rect(x0 + at, y0, x0 + at + handle, y1, {0.8f, 0.8f, 0.8f, 0.8f});
            else rect(x0, y1 - at - handle, x1, y1 - at, {0.8f, 0.8f, 0.8f, 0.8f});
            break;
        }
        case UiWidget::Kind::TouchButton: {
            const bool held = static_cast<const TouchButton*>(w.component)->held();
            rect(x0, y0, x1, y1, withAlpha(Color::white(), held ? 0.35f : 0.15f));
            frame(x0, y0, x1, y1, line, withAlpha(Color::white(), 0.5f));
            break;
        }
        case UiWidget::Kind::Joystick: {
            const auto* stick = static_cast<const VirtualJoystick*>(w.component);
            rect(x0, y0, x1, y1, withAlpha(Color::white(), 0.12f));
            // A full push moves the knob a third of the width, and the knob reaches a sixth to
            // each side: in a square of 120 that is 40 + 20 = 60, just touching the edge. y is
            // subtracted because window y points down.
            const float cx = (x0 + x1) / 2 + stick->value().x * (x1 - x0) / 3;
            const float cy = (y0 + y1) / 2 - stick->value().y * (y1 - y0) / 3;
            const float knob = std::min(x1 - x0, y1 - y0) / 6;
            rect(cx - knob, cy - knob, cx + knob, cy + knob, withAlpha(Color::white(), 0.45f));
            break;
        }
    }
}

// Projects each text's position by hand and draws it flat on the screen, so it always faces the
// viewer and shrinks with distance. The text's own rotation has no effect.
void UiRenderer::worldTexts(const DrawList& world, float alpha, int width, int height) {
    const DrawCamera& cam = world.camera();
    if (!cam.found || world.texts().empty()) return;
    const Pose eye = lerpPose(cam.previous, cam.current, alpha);
    // No z mirror here, unlike in the scene's view matrix: depth ahead stays positive and can be
    // divided by directly.
    const Mat4 view = glm::inverse(glm::translate(Mat4(1.0f), eye.position) * glm::mat4_cast(eye.rotation));
    const float tanHalf = std::tan(glm::radians(cam.fieldOfView) / 2);
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    for (const DrawText& t : world.texts()) {
        const Vec3 p = Vec3(view * Vec4(lerpPose(t.previous, t.current, alpha).position, 1));  // +z ahead
        // Leaves out texts behind the eye or before the near plane, which the division by depth
        // would otherwise project wrongly.
        if (p.z <= cam.nearClip) continue;
        const float sx = (p.x / (p.z * tanHalf * aspect) + 1) / 2 * static_cast<float>(width);
        const float sy = (1 - p.y / (p.z * tanHalf)) / 2 * static_cast<float>(height);
        // A font size of 0 or less counts as 10, which at character size 1 makes the text 0.1 * 1
        // * 10 = 1 unit high.
        const int size = t.text->fontSize() > 0 ? t.text->fontSize() : 10;
        const float worldHeight = 0.1f * t.text->characterSize() * static_cast<float>(size);
        // The view is 2 * z * tanHalf units high at depth z. With a 90 degree field of view and a
        // depth of 10 that is 20 units, so text 1 unit high takes 36 of 720 pixels.
        const float pixels = worldHeight / (2 * p.z * tanHalf) * static_cast<float>(height);
        if (pixels < 2) continue;
        // The box is 40 text heights wide, so only very long lines wrap; its height matters only
        // for centring.
        const float half = pixels * 20;
        text(t.text->text(), pixels, sx - half, sy - pixels, sx + half, sy + pixels, t.text->color());
    }
}

void UiRenderer::draw(const UiLayout& layout, const DrawList& world, float alpha, const CanvasMapping& mapping,
                      int width, int height) {
    vertices_.clear();
    // World texts go in first, so the widgets cover them.
    worldTexts(world, alpha, width, height);
    for (const UiWidget& w : layout.widgets()) widget(w, mapping);
    if (vertices_.empty()) return;

    Gpu& g = *gpu_;
    glBindTexture(GL_TEXTURE_2D, g.texture);
    if (atlas_.changed()) {
        // Rows are one byte a texel and tightly packed; GL's default of 4-byte rows would misread
        // an atlas whose size is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas_.size(), atlas_.size(), GL_RED, GL_UNSIGNED_BYTE,
                        atlas_.pixels().data());
        atlas_.markUploaded();
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > g.capacity) {
        // Allocates twice what is needed, so a slowly growing UI does not reallocate each frame:
        // 10000 bytes reserve 20000. Smaller batches reuse the buffer.
        g.capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glViewport(0, 0, width, height);
    // The scene pass turns blending off and uses depth, so the state the UI needs is set here
    // again on each draw.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.program);
    glUniform2f(g.viewport, static_cast<float>(width), static_cast<float>(height));
    glUniform2f(g.texel, 1.0f / static_cast<float>(atlas_.size()), 1.0f / static_cast<float>(atlas_.size()));
    glUniform1i(g.atlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace duskfall
