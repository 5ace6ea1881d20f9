#include "engine/platform/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <memory>

namespace engine {
namespace {
Image FromStb(unsigned char* pixels, int w, int h, const std::string& what) {
    if (!pixels)
        throw ImageError(what + ": cannot decode image (" + std::string(stbi_failure_reason()) + ")");
    std::unique_ptr<unsigned char, void (*)(void*)> owned(pixels, stbi_image_free);
    Image image(w, h);
    std::memcpy(image.rgba.data(), pixels, image.rgba.size());
    return image;
}
}  // namespace

Image ReadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    return FromStb(pixels, w, h, file.string());
}

Image DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                  &w, &h, &channels, 4);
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
