#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetTraits.h"
#include "engine/platform/Color.h"
#include "engine/platform/Image.h"
#include "engine/render/Texture.h"

namespace engine {

// Alpha8 keeps only the alpha channel on the GPU (one byte a texel) and samples as white with
// that alpha: coverage masks such as glyph atlases.
enum class TextureFormat { RGBA32, RGB24, Alpha8 };

// A pixel rectangle: (x, y) its corner, in pixels.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
};

// A picture held in memory as 8-bit RGBA (rows from the top, as in the PNG) and uploaded to
// the GPU when it changes. Pixel writes take effect on screen after Apply().
// Coordinates: (0, 0) is the top-left pixel.
class Texture2D final : public Texture {
public:
    Texture2D() = default;
    // `mipChain` and `linear` are kept for callers that state them; the renderer samples
    // without mipmaps and treats every texture as linear.
    Texture2D(int w, int h, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false,
              bool linear = false);
    explicit Texture2D(Image image, TextureFormat format = TextureFormat::RGBA32);

    std::string name;
    TextureFormat format() const { return format_; }

    // Reading pixels that the renderer freed makes them again from their source. Writing them
    // (SetPixel, pixels(), SetImage, ReadPixels) ends the source: pixels changed here cannot
    // be made again, so they are kept from then on. Fill, and a ReadPixels that covers the
    // texture with one colour (the null renderer's), make the texture a picture of one colour
    // instead, whose source makes it again.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Fills every pixel; the colour is stored as 8-bit channels (the pixels are made when
    // something reads or writes them).
    void Fill(const Color& c);
    const Image& image() const { return Resident(); }
    Image& pixels();
    // Replaces size and pixels at once (the new size counts immediately).
    void SetImage(Image image);
    // Makes pixel changes visible to the renderer.
    void Apply() { ++version_; }

    // Copies `source` (a rectangle of the active render target, or of the screen when none is
    // active; y = 0 is the top row) into this texture at (destX, destY). Parts that fall
    // outside either picture are skipped. Call Apply() afterwards to show the result.
    void ReadPixels(const RectInt& source, int destX, int destY);

    // Pixels that can be made again (a font's glyph atlas, a picture read from a file, a
    // picture of one colour: a new texture, Fill, a read-back of the null renderer): with a
    // source, the renderer frees the CPU copy once it is on the GPU, and a later upload (a new
    // GL context) or read makes it again. Under the null renderer a picture read from a file
    // is decoded only when something reads its pixels.
    void SetPixelSource(std::function<Image()> source) { source_ = std::move(source); }
    bool hasPixelSource() const { return static_cast<bool>(source_); }
    // Whether the CPU copy is held now (false once freed after an upload).
    bool pixelsResident() const { return !image_.rgba.empty() || width_ <= 0 || height_ <= 0; }
    // For the renderer: the pixels to upload (made again from the source when freed), and
    // freeing them after the upload when the source can make them again.
    const Image& PixelsForUpload() const { return Resident(); }
    void ReleasePixels() const;
    // Whether the pixels were last written by ReadPixels from a drawn picture (the win screen's
    // photo). A renderer that can read its own copy back gives such a texture that read-back
    // as its source, so no CPU copy stays beside the GPU's; any other write ends it.
    bool pixelsReadBack() const { return readBack_; }
    // For such a renderer, once the texture is uploaded: `gpuCopy` reads its copy back and is
    // the source from now on (ignored unless pixelsReadBack()).
    void UseGpuCopy(std::function<Image()> gpuCopy) const;

private:
    // The pixels, made again from the source when they were freed.
    const Image& Resident() const;
    // Before a write: the pixels held, and no source any more.
    void TakeOwnership();
    // Every pixel `pixel` (RGBA), made from a source when read.
    void SetSolid(const std::array<std::uint8_t, 4>& pixel);

    TextureFormat format_ = TextureFormat::RGBA32;
    // Mutable: the renderer frees and remakes a copy that has a source through const access,
    // and makes its GPU copy the source of a read-back picture.
    mutable Image image_;
    mutable std::function<Image()> source_;
    bool readBack_ = false;
};

template <>
struct AssetTraits<Texture2D> {
    static std::vector<std::string> Extensions() { return {".png"}; }
    static std::shared_ptr<Texture2D> Load(const std::filesystem::path& file,
                                           std::string_view assetPath);
};

}  // namespace engine
