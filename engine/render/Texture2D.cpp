#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int w, int h, TextureFormat format, bool /*mipChain*/, bool /*linear*/)
    : Texture(std::max(w, 0), std::max(h, 0)), format_(format), image_(width_, height_) {
    // A new texture reads as opaque black in RGB formats and transparent black in RGBA.
    if (format_ != TextureFormat::RGBA32) image_.Fill({0, 0, 0, 255});
}

Texture2D::Texture2D(Image image, TextureFormat format)
    : Texture(image.width, image.height), format_(format), image_(std::move(image)) {}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, std::max(width_ - 1, 0));
    y = std::clamp(y, 0, std::max(height_ - 1, 0));
    const Image& image = Resident();
    if (image.rgba.empty()) return Color::clear();
    const std::uint8_t* p = image.Pixel(x, y);
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    TakeOwnership();
    if (image_.rgba.empty()) return;
    std::uint8_t* p = image_.Pixel(x, y);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = format_ == TextureFormat::RGB24 ? 255 : ToByte(c.a);
}

void Texture2D::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

Image& Texture2D::pixels() {
    TakeOwnership();
    return image_;
}

void Texture2D::SetImage(Image image) {
    source_ = nullptr;
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    ++version_;
}

const Image& Texture2D::Resident() const {
    if (source_ && image_.rgba.empty() && width_ > 0 && height_ > 0) {
        image_ = source_();
        // A source that no longer makes the same size gives transparent pixels instead.
        if (image_.width != width_ || image_.height != height_) image_ = Image(width_, height_);
    }
    return image_;
}

void Texture2D::TakeOwnership() {
    Resident();
    source_ = nullptr;
}

void Texture2D::ReleasePixels() const {
    if (!source_) return;
    image_.rgba = std::vector<std::uint8_t>();
}

void Texture2D::ReadPixels(const RectInt& source, int destX, int destY) {
    Graphics& g = Graphics::Current();
    const Image src = g.backend->ReadPixels(g.activeTarget, source);
    TakeOwnership();
    if (image_.rgba.empty()) return;
    // The columns of `src` that land inside this texture, copied a row at a time.
    const int x0 = std::max(0, -destX), x1 = std::min(src.width, width_ - destX);
    if (x1 <= x0) return;
    const std::size_t count = static_cast<std::size_t>(x1 - x0);
    for (int y = 0; y < src.height; ++y) {
        const int ty = destY + y;
        if (ty < 0 || ty >= height_) continue;
        const std::uint8_t* s = src.Pixel(x0, y);
        std::uint8_t* d = image_.Pixel(destX + x0, ty);
        std::memcpy(d, s, count * 4);
        if (format_ == TextureFormat::RGB24)
            for (std::size_t i = 0; i < count; ++i) d[i * 4 + 3] = 255;
    }
}

std::shared_ptr<Texture2D> AssetTraits<Texture2D>::Load(const std::filesystem::path& file,
                                                        std::string_view assetPath) {
    try {
        auto t = std::make_shared<Texture2D>(ReadPng(file));
        t->name = std::string(assetPath);
        // The file makes the pixels again, so no copy stays beside the GPU's. A file that has
        // since gone or been damaged gives transparent pixels, with an error in the log.
        t->SetPixelSource([file = std::filesystem::path(file), what = t->name] {
            try {
                return ReadPng(file);
            } catch (const ImageError& e) {
                Log::Error("Render", "texture '" + what + "' cannot be read again: " + e.what());
                return Image();
            }
        });
        return t;
    } catch (const ImageError& e) {
        throw AssetError(e.what());
    }
}

RenderTexture* RenderTexture::active() {
    return Graphics::Current().activeTarget;
}
void RenderTexture::SetActive(RenderTexture* target) {
    Graphics::Current().activeTarget = target;
}

}  // namespace engine
