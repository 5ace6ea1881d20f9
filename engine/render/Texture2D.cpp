#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FileBytes.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// As the decoder (ReadPng) allows.
constexpr std::uint32_t kMaxPngSide = 8192;

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

bool ValidPngDepth(std::uint8_t colourType, std::uint8_t depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

// The size of the picture in a PNG file, without decoding it: checks that the file is a whole
// PNG (signature, a valid header chunk first, chunks that fit in the file, image data, the end
// chunk), so that a missing, truncated or mislabelled file fails where it is loaded. Throws
// AssetError naming the file.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    const std::string what = file.string();
    const auto fail = [&](const std::string& why) -> AssetError {
        return AssetError(what + ": cannot decode image (" + why + ")");
    };
    const std::optional<std::vector<std::uint8_t>> read = ReadFileBytes(file);
    if (!read) throw AssetError(what + ": cannot be read");
    const std::vector<std::uint8_t>& bytes = *read;
    if (bytes.empty()) throw fail("the file is empty");
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof kSignature ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        throw fail("not a PNG file");
    std::uint32_t width = 0, height = 0;
    bool header = false, palette = false, data = false;
    for (std::size_t at = sizeof kSignature;;) {
        if (bytes.size() - at < 12) throw fail("the file is truncated");
        const std::uint32_t length = BigEndian32(&bytes[at]);
        const std::uint8_t* type = &bytes[at + 4];
        if (length > bytes.size() - at - 12) throw fail("the file is truncated");
        const std::uint8_t* body = &bytes[at + 8];
        const auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!header) {
            if (!is("IHDR") || length != 13) throw fail("the file does not start with a header");
            width = BigEndian32(body);
            height = BigEndian32(body + 4);
            if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide)
                throw fail(std::to_string(width) + " x " + std::to_string(height) +
                           " pixels; at most " + std::to_string(kMaxPngSide) + " a side");
            if (!ValidPngDepth(body[9], body[8]) || body[10] != 0 || body[11] != 0 ||
                body[12] > 1)
                throw fail("an unknown pixel layout");
            palette = body[9] == 3;
            header = true;
        } else if (is("PLTE")) {
            palette = false;
        } else if (is("IDAT")) {
            if (palette) throw fail("image data before its palette");
            data = true;
        } else if (is("IEND")) {
            if (!data) throw fail("no image data");
            break;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}
}  // namespace

Texture2D::Texture2D(int w, int h, TextureFormat format, bool /*mipChain*/, bool /*linear*/)
    : Texture(std::max(w, 0), std::max(h, 0)), format_(format) {
    // A new texture reads as opaque black in RGB formats and transparent black in RGBA; the
    // pixels are made when something reads or writes them.
    SetSolid({0, 0, 0, static_cast<std::uint8_t>(format_ == TextureFormat::RGBA32 ? 0 : 255)});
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
    SetSolid({ToByte(c.r), ToByte(c.g), ToByte(c.b),
              format_ == TextureFormat::RGB24 ? std::uint8_t{255} : ToByte(c.a)});
}

void Texture2D::SetSolid(const std::array<std::uint8_t, 4>& pixel) {
    image_ = Image();
    readBack_ = false;
    source_ = [w = width_, h = height_, pixel] {
        Image image(w, h);
        image.Fill(pixel);
        return image;
    };
}

Image& Texture2D::pixels() {
    TakeOwnership();
    return image_;
}

void Texture2D::SetImage(Image image) {
    source_ = nullptr;
    readBack_ = false;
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
    readBack_ = false;
}

void Texture2D::UseGpuCopy(std::function<Image()> gpuCopy) const {
    if (readBack_) source_ = std::move(gpuCopy);
}

void Texture2D::ReleasePixels() const {
    if (!source_) return;
    image_.rgba = std::vector<std::uint8_t>();
}

void Texture2D::ReadPixels(const RectInt& source, int destX, int destY) {
    Graphics& g = Graphics::Current();
    if (const auto solid = g.backend->ReadSolid(g.activeTarget, source)) {
        // One colour over the whole texture (the null renderer's read-back of a photo): the
        // texture becomes that colour, made into pixels only if something reads them.
        if (destX <= 0 && destY <= 0 && destX + solid->width >= width_ &&
            destY + solid->height >= height_) {
            std::array<std::uint8_t, 4> pixel = solid->pixel;
            if (format_ == TextureFormat::RGB24) pixel[3] = 255;
            SetSolid(pixel);
            return;
        }
    }
    Image src = g.backend->ReadPixels(g.activeTarget, source);
    if (destX == 0 && destY == 0 && src.width == width_ && src.height == height_) {
        // The whole texture: the read-back becomes its pixels, with no second copy made.
        if (format_ == TextureFormat::RGB24)
            for (std::size_t i = 3; i < src.rgba.size(); i += 4) src.rgba[i] = 255;
        image_ = std::move(src);
        source_ = nullptr;
        readBack_ = true;
        return;
    }
    TakeOwnership();
    readBack_ = true;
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
    std::shared_ptr<Texture2D> t;
    if (Graphics::Current().backend->drawsPixels()) {
        // Decoded now, while the game loads, rather than at its first draw.
        try {
            t = std::make_shared<Texture2D>(ReadPng(file));
        } catch (const ImageError& e) {
            throw AssetError(e.what());
        }
    } else {
        // Nothing draws it: only its size is read now, and its pixels when something reads
        // them. A file whose picture data is damaged then gives transparent pixels, with an
        // error in the log.
        const auto [w, h] = PngSize(file);
        t = std::make_shared<Texture2D>(w, h);
    }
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
}

RenderTexture* RenderTexture::active() {
    return Graphics::Current().activeTarget;
}
void RenderTexture::SetActive(RenderTexture* target) {
    Graphics::Current().activeTarget = target;
}

}  // namespace engine
