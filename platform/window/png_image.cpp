/*
 * Writes and reads RgbaImage pixels as PNG files through libpng's C interface. writePng and
 * readPng own the file handle, the libpng structs and the pixels, and call writeRows, readHeader
 * and readRows for the work libpng may jump out of. Those helpers turn a jump into false; the
 * public pair then frees the structs and throws ImageError. Reading takes two steps, because the
 * pixel buffer can be sized only once the header is known.
 */
#include "platform/window/png_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace duskfall {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp to the setjmp of the calling function: these keep
// every C++ object out of the frames it jumps over.
void quietWarning(png_structp, png_const_charp) {}
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool writeRows(png_structp png, png_infop info, std::FILE* f, const RgbaImage& image, bool opaque) {
    // Each helper sets its own jump target before its first libpng call: the target of an earlier
    // helper is dead once that helper has returned.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Comes after the header and before the first row: the header already declares three channels,
    // while the rows in memory still hold four bytes a pixel.
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drop the alpha byte on the way out
    for (int y = 0; y < image.height; ++y)
        png_write_row(png,
                      image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4);
    png_write_end(png, nullptr);
    return true;
}

bool readHeader(png_structp png, png_infop info, std::FILE* f, int& width, int& height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_read_info(png, info);
    // These four bring palette, grey, low-bit and 16-bit files to 8-bit RGBA, with alpha 255 where
    // the file has none, so a row is width * 4 bytes, as readRows assumes.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    // Bounds the buffer readPng allocates next: 16384 x 16384 x 4 bytes is 1 GiB.
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

bool readRows(png_structp png, std::uint8_t* pixels, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = 0; y < height; ++y)
        png_read_row(png, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4, nullptr);
    return true;
}

}  // namespace

RgbaImage::Pixel RgbaImage::at(int x, int y) const {
    // At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void writePng(const RgbaImage& image, const std::filesystem::path& file) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        throw ImageError("not an image to write: " + file.string());
    File f(std::fopen(file.c_str(), "wb"));
    if (!f) throw ImageError("cannot write " + file.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool opaque = true;
    // Looks at the alpha bytes 3, 7, 11 and so on, and stops at the first that is not 255.
    for (std::size_t i = 3; i < image.pixels.size() && opaque; i += 4) opaque = image.pixels[i] == 255;
    const bool ok = info && writeRows(png, info, f.get(), image, opaque);
    png_destroy_write_struct(&png, &info);
    // The flush brings out errors of buffered writes here; FileCloser ignores what fclose returns.
    if (!ok || std::fflush(f.get()) != 0) throw ImageError("cannot write " + file.string());
}

RgbaImage readPng(const std::filesystem::path& file) {
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) throw ImageError("cannot read " + file.string());
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    RgbaImage image;
    bool ok = info && readHeader(png, info, f.get(), image.width, image.height);
    if (ok) {
        image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
        ok = readRows(png, image.pixels.data(), image.width, image.height);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) throw ImageError(file.string() + " is not a PNG image this program reads");
    return image;
}

}  // namespace duskfall
