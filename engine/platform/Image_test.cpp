/*
 * Checks that a picture written as PNG comes back with the same size and pixels, and that bytes
 * which are no usable PNG raise ImageError carrying the source's name and a reason. A helper
 * builds PNG headers by hand, so a case can declare any dimensions without holding pixel data. The
 * damaged cases are decoded straight from memory; the round trip and the missing file go through a
 * temporary directory.
 */
#include "engine/platform/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/TempDir.h"

namespace engine {
namespace {

std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                     0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores sizes with the most significant byte first: 10000 (0x2710) goes out as 0, 0,
    // 0x27, 0x10.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
    for (std::uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) png.push_back(b);  // RGBA, then a CRC
    return png;
}

TEST(Image, WrittenPngReadsBack) {
    TempDir dir;
    Image image(3, 2);
    image.Pixel(2, 1)[0] = 200;
    image.Pixel(2, 1)[3] = 255;
    WritePng(dir.path() / "x.png", image);
    const Image back = ReadPng(dir.path() / "x.png");
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
}

// Damaged bytes fail with ImageError naming the source; a header declaring a huge picture is
// refused before the decoder allocates for it.
TEST(Image, DamagedPngFailsNamingTheSource) {
    std::vector<std::uint8_t> truncated = PngHeader(4, 4);
    // 20 bytes are the 16 of signature, length and type plus the width, so the header ends before
    // its height.
    truncated.resize(20);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {"empty", {}, "empty"},
        {"text", {'n', 'o', 't', ' ', 'p', 'n', 'g'}, "not a PNG"},
        // Another format the decoder knows, cut short: refused before the decoder sees it.
        {"short PPM", {'P', '6', ' ', '6', '4', ' ', '4', ' ', '2', '5', '5', '\n', 0}, "not a PNG"},
        {"truncated header", truncated, "cannot decode"},
        {"header only", PngHeader(4, 4), "cannot decode"},
        {"huge", PngHeader(10000, 10000), "10000 x 10000"},
        {"zero width", PngHeader(0, 10), "cannot decode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodePng(c.bytes, "Pictures/Broken.png");
            // Reached when decoding returned normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ImageError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Pictures/Broken.png"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
    TempDir dir;
    EXPECT_THROW(ReadPng(dir.path() / "missing.png"), ImageError);
}

}  // namespace
}  // namespace engine
