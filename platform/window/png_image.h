#pragma once
// RgbaImage: 8-bit RGBA pixels, rows from the top, and PNG files of them: what the
// window's screenshots are, and what tests read back.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace duskfall {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  ///< width * height * 4, rows top first

    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        friend bool operator==(const Pixel&, const Pixel&) = default;
    };
    /// x from the left, y from the top. [Limit: inside the image]
    Pixel at(int x, int y) const;
};

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes the image as a PNG (colour type RGB when every pixel is opaque, else RGBA).
/// Throws ImageError.
void writePng(const RgbaImage& image, const std::filesystem::path& file);
/// Reads any PNG as 8-bit RGBA. Throws ImageError.
RgbaImage readPng(const std::filesystem::path& file);

}  // namespace duskfall
