#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/loop/World.h"

namespace engine {
namespace {

// A picture from the asset folder keeps no CPU copy once uploaded: the file makes it again
// for a read or a new GL context, and a write keeps the pixels from then on.
TEST(Texture2D, PictureFromAFileIsFreedAfterUploadAndMadeAgainFromTheFile) {
    World world;
    const auto dir = std::filesystem::temp_directory_path() / "flexrun_texture2d_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Textures");
    Image picture(3, 2);
    picture.Pixel(2, 1)[0] = 200;
    picture.Pixel(2, 1)[3] = 255;
    WritePng(dir / "Textures/Spot.png", picture);
    Assets::SetRoots({dir});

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

}  // namespace
}  // namespace engine
