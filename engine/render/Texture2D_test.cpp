#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/platform/FileBytes.h"

namespace engine {
namespace {

// A fresh asset folder `name` under the temporary folder holding `picture` as PNG `file`, made
// the asset store's only root.
std::filesystem::path AssetFolderWith(const char* name, const char* file, const Image& picture) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories((dir / file).parent_path());
    WritePng(dir / file, picture);
    Assets::SetRoots({dir});
    return dir;
}

// A picture from the asset folder keeps no CPU copy once uploaded: the file makes it again
// for a read or a new GL context, and a write keeps the pixels from then on.
TEST(Texture2D, PictureFromAFileIsFreedAfterUploadAndMadeAgainFromTheFile) {
    World world;
    Image picture(3, 2);
    picture.Pixel(2, 1)[0] = 200;
    picture.Pixel(2, 1)[3] = 255;
    const auto dir = AssetFolderWith("flexrun_texture2d_test", "Textures/Spot.png", picture);

    auto texture = Assets::Load<Texture2D>("Textures/Spot");
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->hasPixelSource());
    // As the renderer uploads it.
    EXPECT_EQ(texture->PixelsForUpload().rgba, picture.rgba);
    texture->ReleasePixels();
    EXPECT_FALSE(texture->pixelsResident());
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->GetPixel(2, 1).r, Color::FromBytes(200, 0, 0, 255).r);
    EXPECT_TRUE(texture->pixelsResident());

    // A written texture differs from its file: its pixels stay after the next upload.
    texture->ReleasePixels();
    texture->SetPixel(0, 0, Color::white());
    EXPECT_FALSE(texture->hasPixelSource());
    texture->PixelsForUpload();
    texture->ReleasePixels();
    EXPECT_TRUE(texture->pixelsResident());
    EXPECT_EQ(texture->GetPixel(0, 0).g, 1.0f);
    EXPECT_EQ(texture->GetPixel(2, 1).r, Color::FromBytes(200, 0, 0, 255).r);

    // A file damaged after the load makes transparent pixels of the same size, not a crash.
    Assets::ClearCache();
    auto fresh = Assets::Load<Texture2D>("Textures/Spot");
    ASSERT_NE(fresh, nullptr);
    fresh->ReleasePixels();
    std::ofstream(dir / "Textures/Spot.png") << "no longer a picture";
    const Image& remade = fresh->PixelsForUpload();
    EXPECT_EQ(remade.width, 3);
    EXPECT_EQ(remade.height, 2);
    EXPECT_EQ(fresh->GetPixel(2, 1).a, 0.0f);
    std::filesystem::remove_all(dir);
}

// A picture of one colour (a new texture, Fill) holds no pixels until something reads or writes
// them, and reads as if it did.
TEST(Texture2D, OneColourPicturesReadAsFilledAndKeepWrites) {
    World world;
    Texture2D clear(3, 2), black(3, 2, TextureFormat::RGB24);
    EXPECT_FALSE(clear.pixelsResident());
    EXPECT_EQ(clear.GetPixel(2, 1), Color::clear());
    EXPECT_EQ(black.GetPixel(0, 0), Color::black());
    EXPECT_EQ(black.image().rgba.size(), 3u * 2u * 4u);

    Texture2D filled(3, 2, TextureFormat::RGB24);
    filled.Fill(Color(1.0f, 0.0f, 0.0f, 0.25f));  // RGB keeps its pixels opaque
    EXPECT_EQ(filled.GetPixel(1, 1), Color::red());
    filled.SetPixel(0, 0, Color::blue());
    EXPECT_FALSE(filled.hasPixelSource());
    filled.ReleasePixels();
    EXPECT_EQ(filled.GetPixel(0, 0), Color::blue());
    EXPECT_EQ(filled.GetPixel(2, 1), Color::red());
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// Under the null renderer a picture's file is checked and sized when it loads and decoded only
// when its pixels are read; a file that is not a whole PNG still fails where it loads.
TEST(Texture2D, NullRendererLoadsPicturesWithoutDecodingAndRejectsDamagedFiles) {
    World world;
    Image picture(5, 3);
    picture.Pixel(4, 2)[1] = 255;
    picture.Pixel(4, 2)[3] = 255;
    const auto dir = AssetFolderWith("flexrun_texture2d_lazy_test", "Textures/Good.png", picture);
    const std::vector<std::uint8_t> good = ReadFileBytes(dir / "Textures/Good.png").value();

    auto texture = Assets::Load<Texture2D>("Textures/Good");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 5);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_FALSE(texture->pixelsResident());
    EXPECT_EQ(texture->GetPixel(4, 2), Color::green());
    EXPECT_EQ(texture->image().rgba, picture.rgba);

    std::vector<std::uint8_t> wide = good;
    wide[16] = 0;  // the header's width, big-endian at bytes 16 to 19: 9000 pixels
    wide[17] = 0;
    wide[18] = 0x23;
    wide[19] = 0x28;
    std::vector<std::uint8_t> noData(good.begin(), good.begin() + 33);  // signature and header
    const std::vector<std::uint8_t> iend(good.end() - 12, good.end());
    noData.insert(noData.end(), iend.begin(), iend.end());
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    } damaged[] = {
        {"Empty", {}, "the file is empty"},
        {"Text", {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G', '!'}, "not a PNG file"},
        {"Truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 20), "truncated"},
        {"Headless", std::vector<std::uint8_t>(good.begin(), good.begin() + 8), "truncated"},
        {"Wide", wide, "9000 x 3 pixels"},
        {"NoData", noData, "no image data"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "Textures" / (std::string(c.name) + ".png");
        WriteBytes(file, c.bytes);
        try {
            Assets::Load<Texture2D>(std::string("Textures/") + c.name);
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
