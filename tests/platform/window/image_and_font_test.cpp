// Screenshots as PNG files, text decoding, and the font the window finds.

#include <gtest/gtest.h>

#include "platform/window/font.h"
#include "platform/window/mesh_builder.h"
#include "platform/window/png_image.h"
#include "tests/support/temp_dir.h"

namespace duskfall {
namespace {

// Writes and reads back the same 7 by 3 image with and without transparency, each into its own
// file, since the two may take different paths through the encoder.
TEST(PngImageTest, WhatIsWrittenReadsBackPixelForPixel) {
    test::TempDir dir("duskfall-png");
    for (const bool opaque : {true, false}) {
        RgbaImage image;
        image.width = 7;
        image.height = 3;
        // Every pixel gets its own colour, so a swapped row, column or channel shows up. The
        // factors keep each value within a byte: the last index, 20, gives at most 240 in red.
        for (int i = 0; i < 21; ++i)
            image.pixels.insert(
                image.pixels.end(),
                {static_cast<std::uint8_t>(i * 12), static_cast<std::uint8_t>(255 - i),
                 static_cast<std::uint8_t>(i % 2 * 200), static_cast<std::uint8_t>(opaque ? 255 : i * 10)});
        const auto file = dir.path() / (opaque ? "rgb.png" : "rgba.png");
        writePng(image, file);
        const RgbaImage back = readPng(file);
        EXPECT_EQ(back.width, 7);
        EXPECT_EQ(back.height, 3);
        EXPECT_EQ(back.pixels, image.pixels) << (opaque ? "opaque" : "with alpha");
        // Pixel (6, 2) is index 2 * 7 + 6 = 20: red 20 * 12 = 240, green 255 - 20 = 235, blue 0
        // because 20 is even, alpha 20 * 10 = 200 when not opaque. This pins down row order apart
        // from the whole-buffer comparison.
        EXPECT_EQ(back.at(6, 2), (RgbaImage::Pixel{240, 235, 0, static_cast<std::uint8_t>(opaque ? 255 : 200)}));
    }
}

TEST(PngImageTest, ADamagedOrMissingFileIsAClearError) {
    test::TempDir dir("duskfall-png-bad");
    const auto bad = dir.path() / "bad.png";
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    // The eight signature bytes are right and only what follows is not PNG data, so a check of the
    // signature alone would let this file through.
    std::fputs("\x89PNG\r\n\x1a\nnot really", f);
    std::fclose(f);
    EXPECT_THROW(readPng(bad), ImageError);
    EXPECT_THROW(readPng(dir.path() / "missing.png"), ImageError);
    EXPECT_THROW(writePng(RgbaImage{}, dir.path() / "empty.png"), ImageError);
}

TEST(Utf8Test, CodePointsComeOutAndBrokenBytesReadAsReplacement) {
    // Broken input yields one U+FFFD per bad byte: the cut-off three-byte character "\xE6\xA8"
    // gives two. A valid byte after a bad one survives, as the "(" after "\xC3" does. The "b"
    // stands in a literal of its own because the hex escape would otherwise swallow it.
    const struct {
        std::string in;
        std::u32string out;
    } cases[] = {{"abc", U"abc"},
                 {"模式选择", U"模式选择"},
                 {"分数: 0\n时间", U"分数: 0\n时间"},
                 {"\xF0\x9F\x98\x80", U"\U0001F600"},
                 {"a\xE6\xA8", U"a\uFFFD\uFFFD"},
                 {"\xFF"
                  "b",
                  U"\uFFFD"
                  "b"},
                 {"\xC3(", U"\uFFFD("}};
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

TEST(FontTest, FontconfigFindsAFontWithChineseAndAMissingFileIsNamed) {
    FontFile font;
    try {
        font = findCjkFont("");
    } catch (const FontError& e) {
        // Whether a suitable font is installed depends on the machine, so its absence skips the
        // test instead of failing it.
        GTEST_SKIP() << e.what();
    }
    GlyphAtlas atlas(font, 32, 256);
    EXPECT_TRUE(atlas.covers(U'模'));
    const GlyphAtlas::Glyph& g = atlas.glyph(U'模');
    EXPECT_GT(g.width, 10);
    EXPECT_GT(g.advance, 20);
    EXPECT_TRUE(atlas.changed());
    try {
        findCjkFont("/nonexistent/font.ttf");
        // Reached only when nothing was thrown; ADD_FAILURE records the failure without throwing,
        // so the handler below does not run.
        ADD_FAILURE() << "a missing font file was taken";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos) << e.what();
    }
}

TEST(MeshBuilderTest, ShapesAreWholeTrianglesWithinTheirUnitBounds) {
    const struct {
        const char* name;
        std::vector<Vec3> triangles;
        float bound;
    } cases[] = {{"cube", cubeTriangles(), 0.5f},
                 {"sphere", sphereTriangles(12), 1.0f},
                 {"cylinder", cylinderTriangles(12), 1.0f},
                 {"mesh", indexedTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 9}), 1.0f}};
    for (const auto& c : cases) {
        EXPECT_FALSE(c.triangles.empty()) << c.name;
        EXPECT_EQ(c.triangles.size() % 3, 0u) << c.name;
        // The largest absolute coordinate is what is bounded, a box around the origin and not a
        // radius; 1e-5 allows for float rounding.
        for (const Vec3& v : c.triangles)
            EXPECT_LE(std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}), c.bound + 1e-5f) << c.name;
    }
    // Six faces of two triangles with three corners each, none shared: 6 * 2 * 3 = 36.
    EXPECT_EQ(cubeTriangles().size(), 36u);
    EXPECT_EQ(indexedTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 9}).size(), 3u)
        << "a bad index drops its triangle";
    EXPECT_GT(sphereTriangles(16).size(), sphereTriangles(8).size());
}

}  // namespace
}  // namespace duskfall
