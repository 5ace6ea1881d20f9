#include "engine/platform/Image.h"

#include "engine/platform/FileBytes.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace engine {
namespace {

// Larger than any picture the game has or makes; a damaged header declaring more would have
// the decoder allocate gigabytes before it finds the data missing.
constexpr int kMaxSide = 8192;

Image FromStb(unsigned char* pixels, int w, int h, const std::string& what) {
    if (!pixels)
        throw ImageError(what + ": cannot decode image (" + std::string(stbi_failure_reason()) + ")");
    std::unique_ptr<unsigned char, void (*)(void*)> owned(pixels, stbi_image_free);
    Image image;  // filled straight from the decoder's pixels, without clearing them first
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    return image;
}

}  // namespace

Image ReadPng(const std::filesystem::path& file) {
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file);
    if (!bytes) throw ImageError(file.string() + ": cannot be read");
    return DecodePng(*bytes, file.string());
}

void Image::Fill(const std::array<std::uint8_t, 4>& pixel) {
    if (width <= 0) return;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (rgba.size() < row) return;
    for (std::size_t i = 0; i < row; i += 4) std::memcpy(&rgba[i], pixel.data(), 4);
    for (std::size_t at = row; at + row <= rgba.size(); at += row)
        std::memcpy(&rgba[at], rgba.data(), row);
}

Image DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    if (bytes.empty()) throw ImageError(what + ": cannot decode image (the file is empty)");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ImageError(what + ": cannot decode image (the file is too large)");
    // PNG only: the decoder's other formats (PNM, PSD, ...) are never shipped, and some of
    // their readers run past the end of a damaged file.
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof kSignature ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        throw ImageError(what + ": cannot decode image (not a PNG file)");
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: its size is checked before the decoder allocates for it.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
        throw ImageError(what + ": cannot decode image (" + std::string(stbi_failure_reason()) + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        throw ImageError(what + ": cannot decode image (" + std::to_string(w) + " x " +
                         std::to_string(h) + " pixels; at most " + std::to_string(kMaxSide) +
                         " a side)");
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    return FromStb(pixels, w, h, what);
}

void WritePng(const std::filesystem::path& file, const Image& image) {
    if (image.width <= 0 || image.height <= 0)
        throw ImageError(file.string() + ": cannot write an empty image");
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4))
        throw ImageError(file.string() + ": cannot write PNG");
}

}  // namespace engine
