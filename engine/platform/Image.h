#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA pixels, rows from the top of the picture down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    // Every pixel set to `pixel` (RGBA), a row at a time.
    void Fill(const std::array<std::uint8_t, 4>& pixel);
};

struct ImageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a PNG as RGBA; throws ImageError naming the file when it cannot be read, is not a PNG,
// is damaged or declares more than 8192 pixels a side.
Image ReadPng(const std::filesystem::path& file);
// Decodes PNG bytes held in memory; `what` names the source in errors.
Image DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& what);
// Writes a PNG; throws ImageError naming the file when it cannot be written.
void WritePng(const std::filesystem::path& file, const Image& image);

}  // namespace engine
