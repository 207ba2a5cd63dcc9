/*
 * Turns a font choice and text into pixels: a font file and face index are picked, UTF-8 is split
 * into code points, and each code point is rendered through FreeType into one shared grey picture.
 * A glyph request looks in the cache first and reaches the renderer only on a miss. The renderer
 * copies the bitmap to a pen position that runs along a row, then down to the next. New pixels set
 * a changed flag, which stays set until the caller reports its upload.
 */
#include "platform/window/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>

namespace duskfall {

namespace {

constexpr char kInstallHint[] =
    "install a Chinese font (Debian: fonts-noto-cjk or fonts-wqy-microhei) or name a font file with --font "
    "or DUSKFALL_FONT";

// Characters every screen of the game shows: a font without them is no use.
constexpr char32_t kProbe[] = {U'模', U'式', U'加', U'载'};

// fontconfig returns its closest font even when that lacks the wanted script, so the match is
// tested by its character set. The set belongs to the pattern and is not freed here.
bool fontconfigCovers(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
    for (char32_t c : kProbe)
        if (!FcCharSetHasChar(chars, static_cast<FcChar32>(c))) return false;
    return true;
}

}  // namespace

FontFile findCjkFont(const std::string& setting) {
    if (!setting.empty()) {
        // Opened only to learn that it can be read; whether it is a font shows when FreeType opens
        // it. A named file is not tested for Chinese glyphs, and its first face is used.
        std::ifstream probe(setting, std::ios::binary);
        if (!probe) throw FontError("font file " + setting + " cannot be read");
        return {setting, 0};
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) throw FontError(std::string("fontconfig could not be set up; ") + kInstallHint);
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    // FcFontMatch expects both substitutions to have been applied to the pattern.
    FcConfigSubstitute(config, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, want, &result);
    FontFile out;
    bool ok = false;
    if (found && result == FcResultMatch && fontconfigCovers(found)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The string belongs to `found`, so it is copied before the pattern is destroyed.
            // Failures just leave `ok` false, which lets the throw wait until after the cleanup.
            out.path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) out.faceIndex = index;
            ok = true;
        }
    }
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(want);
    FcConfigDestroy(config);
    if (!ok) throw FontError(std::string("no font with Chinese characters found; ") + kInstallHint);
    return out;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t c = lead;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) extra = 1, c = lead & 0x1F;
            else if ((lead & 0xF0) == 0xE0) extra = 2, c = lead & 0x0F;
            else if ((lead & 0xF8) == 0xF0) extra = 3, c = lead & 0x07;
            else extra = n;  // not a lead byte
        }
        // A sequence cut off by the end of the text fails here, and so does a byte that cannot
        // lead, since its `extra` of n always reaches past the end.
        bool ok = i + extra < n || extra == 0;
        // Each continuation byte adds six bits: E6 A8 A1 gives 0x6, then 0x1A8, then 0x6A21.
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // still read.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// The face must go before the library, which would otherwise free it first. Null handles are
// skipped, so a constructor that throws halfway still releases what it had opened.
struct GlyphAtlas::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

GlyphAtlas::GlyphAtlas(const FontFile& font, int pixelSize, int atlasSize)
    : face_(std::make_unique<Face>()),
      pixelSize_(pixelSize),
      atlasSize_(atlasSize),
      pixels_(static_cast<std::size_t>(atlasSize) * static_cast<std::size_t>(atlasSize), 0) {
    if (FT_Init_FreeType(&face_->library)) throw FontError("FreeType could not start");
    if (FT_New_Face(face_->library, font.path.c_str(), font.faceIndex, &face_->face))
        throw FontError("font file " + font.path.string() + " is not a font FreeType reads; " + kInstallHint);
    FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize));
    // Read after the size is set, because these metrics depend on it. They come in 1/64 pixel:
    // 3072 means 48 pixels.
    const FT_Size_Metrics& m = face_->face->size->metrics;
    lineHeight_ = static_cast<float>(m.height) / 64.0f;
    ascender_ = static_cast<float>(m.ascender) / 64.0f;
}

// Defined here because the unique_ptr can only destroy `Face` where the type is complete.
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::covers(char32_t codePoint) const { return FT_Get_Char_Index(face_->face, codePoint) != 0; }

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codePoint) {
    auto it = glyphs_.find(codePoint);
    // Empty results are cached too, so a failed or unplaced character is not tried again. Map
    // nodes do not move on a rehash, so returned references stay valid.
    if (it == glyphs_.end()) it = glyphs_.emplace(codePoint, render(codePoint)).first;
    return it->second;
}

GlyphAtlas::Glyph GlyphAtlas::render(char32_t codePoint) {
    Glyph g;
    FT_Face face = face_->face;
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER)) return g;
    const FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearingX = static_cast<float>(slot->bitmap_left);
    g.bearingY = static_cast<float>(slot->bitmap_top);
    const int w = static_cast<int>(slot->bitmap.width), h = static_cast<int>(slot->bitmap.rows);
    // A space has an advance but no bitmap, so it takes no room in the atlas.
    if (w == 0 || h == 0) return g;
    // With a 2048 atlas and a gap of 4, a glyph 40 wide starts a new row once the pen is past
    // 2004.
    if (penX_ + w + kGap > atlasSize_) {
        penX_ = kGap;
        penY_ += rowHeight_ + kGap;
        rowHeight_ = 0;
    }
    if (penY_ + h + kGap > atlasSize_) {
        if (!fullReported_)
            std::fprintf(stderr, "duskfall: the glyph atlas is full; further characters are not drawn\n");
        fullReported_ = true;
        // The glyph keeps its advance with zero width and height, so the text around it stays in
        // place.
        return g;
    }
    // Rows in FreeType's bitmap are `pitch` bytes apart, which can be more than the width. The
    // slot is reused by the next load, so the pixels are copied now.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            pixels_[static_cast<std::size_t>(penY_ + row) * static_cast<std::size_t>(atlasSize_) +
                    static_cast<std::size_t>(penX_ + col)] = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
    g.x = penX_;
    g.y = penY_;
    g.width = w;
    g.height = h;
    penX_ += w + kGap;
    rowHeight_ = std::max(rowHeight_, h);
    changed_ = true;
    return g;
}

}  // namespace duskfall
