#pragma once

#include <cstdint>

#include "engine/render/GpuResource.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

// Common part of pictures the renderer samples: a 2D texture or a render target.
class Texture {
public:
    virtual ~Texture() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    std::uint64_t version() const { return version_; }
    GpuSlot& gpu() const { return gpu_; }
    // Render targets hold their rows bottom-up (as GL draws them); 2D textures top-down.
    virtual bool isRenderTarget() const { return false; }

protected:
    Texture() = default;
    Texture(int w, int h) : width_(w), height_(h) {}
    int width_ = 0, height_ = 0;
    std::uint64_t version_ = 1;
    mutable GpuSlot gpu_;
};

}  // namespace engine
