#pragma once
// Fonts for the window's texts: a font that has Chinese glyphs, found through
// fontconfig unless a setting names the file, and a glyph atlas that renders each
// character once, on first use, into one grey-level picture the UI pass samples.
//
// Which font: `--font FILE` (or $DUSKFALL_FONT) when given, else fontconfig's best
// sans-serif match for Simplified Chinese, taken only if it really covers Chinese (a
// desktop without CJK fonts would otherwise hand back a Latin font that draws empty
// boxes). Debian's fonts-noto-cjk and fonts-wqy-microhei both serve. No font: a
// FontError that says what to install or set.
//
// Glyphs are rendered at `pixelSize` and scaled when drawn. The atlas never grows;
// a character that no longer fits draws as nothing (a log line says so once).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace duskfall {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontFile {
    std::filesystem::path path;
    int faceIndex = 0;  ///< the face inside a collection (.ttc)
};

/// `setting` when not empty (it must be a readable file), else fontconfig's choice
/// as above. Throws FontError.
FontFile findCjkFont(const std::string& setting);

/// UTF-8 to code points; a malformed sequence reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

class GlyphAtlas {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  ///< in the atlas, pixels
        float bearingX = 0, bearingY = 0;         ///< pen to bitmap's top left, pixels (y up)
        float advance = 0;                        ///< pixels
    };

    /// Throws FontError when FreeType cannot open the file.
    explicit GlyphAtlas(const FontFile& font, int pixelSize = 48, int atlasSize = 2048);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph of a code point, rendered now if it is new.
    const Glyph& glyph(char32_t codePoint);
    /// The font has a glyph of its own for the code point (not the empty box).
    bool covers(char32_t codePoint) const;

    int pixelSize() const { return pixelSize_; }
    /// Distance between lines and from a line's top to its baseline, pixels.
    float lineHeight() const { return lineHeight_; }
    float ascender() const { return ascender_; }

    int size() const { return atlasSize_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// True when glyphs were added since `markUploaded`.
    bool changed() const { return changed_; }
    void markUploaded() { changed_ = false; }

private:
    struct Face;
    Glyph render(char32_t codePoint);

    std::unique_ptr<Face> face_;
    int pixelSize_;
    int atlasSize_;
    float lineHeight_ = 0, ascender_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    /// Empty pixels around each glyph, room for the outline the UI draws.
    static constexpr int kGap = 4;
    int penX_ = kGap, penY_ = kGap, rowHeight_ = 0;
    bool changed_ = true;
    bool fullReported_ = false;
};

}  // namespace duskfall
