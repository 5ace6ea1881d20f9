// Feeds outside bytes to the picture decoder. Every input must either give an image of the
// size it declares or fail with ImageError, within the fuzzer's memory limit.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        const engine::Image image = engine::DecodePng(bytes, "Fuzz.png");
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
            std::abort();
    } catch (const engine::ImageError&) {
    }
    return 0;
}
