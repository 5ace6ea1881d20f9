#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetTraits.h"

#include "engine/platform/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// A picture cameras render into (colour plus a depth buffer). Its pixels live on the GPU;
// read them back with Texture2D::ReadPixels while it is the active target.
class RenderTexture final : public Texture {
public:
    RenderTexture(int w, int h, int depthBits = 24) : Texture(w, h), depth(depthBits) {}

    int depth;
    bool isRenderTarget() const override { return true; }

    // Frees the target's GPU copy (its colour and depth); a camera that draws into it again
    // makes a new one. What was drawn is lost: read it back first.
    void Release() const { gpu().resource.reset(); }

    // The target that ReadPixels reads from; nullptr means the screen. Not owned.
    static RenderTexture* active();
    static void SetActive(RenderTexture* target);

    // Without a GPU renderer the target remembers the colour its last camera cleared it to,
    // so read-backs in headless runs give a picture of the right size and that colour.
    Color nullRendererClear = Color::clear();
};

// An authored render target (".rendertexture.json"): {"width": 512, "height": 512,
// "depth": 24}; sizes from 1 to 8192.
template <>
struct AssetTraits<RenderTexture> {
    static std::vector<std::string> Extensions() { return {".rendertexture.json"}; }
    static std::shared_ptr<RenderTexture> Load(const std::filesystem::path& file,
                                               std::string_view assetPath);
};

}  // namespace engine
