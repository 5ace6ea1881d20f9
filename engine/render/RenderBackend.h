#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/platform/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Camera;
class RenderTexture;
class World;

// What draws the scene: the GL renderer, or the null renderer that draws nothing (tests,
// headless runs without a GL context). One per World, in Graphics.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the frame: cameras with targets, then screen cameras by depth, then canvases.
    virtual void RenderFrame() = 0;
    // Draws one camera now (Camera::Render).
    virtual void RenderCamera(Camera& camera) = 0;
    // The next RenderFrame shows the screen cameras' scene as the last frame drew it, without
    // drawing it again; cameras with targets and the UI are drawn as usual. For a frame with
    // heavy drawing of its own (a photo from a second camera) or whose scene is hidden (under
    // a full-screen flash), so that it draws one scene, not two. Where there is no kept picture
    // of the last frame's scene (none drawn yet, or its size changed), the scene is drawn.
    virtual void KeepSceneOnce() {}
    // Makes a picture ready to draw now (its pixels uploaded), so that the frame that first
    // shows it does not pay for that: for pictures about to appear in a busy frame, made ready
    // in a calmer one. Backends that draw nothing do nothing.
    virtual void PrepareTexture(const Texture& /*texture*/) {}
    // Pixels of `source` (nullptr: the screen), rows from the top; `rect` is clipped to it.
    virtual Image ReadPixels(RenderTexture* source, const RectInt& rect) = 0;
    // A read-back that is one colour throughout, as ReadPixels would give it: its clipped size
    // and its pixel, without making the picture. Empty for backends that draw real pixels.
    struct SolidRead {
        int width = 0, height = 0;
        std::array<std::uint8_t, 4> pixel{};
    };
    virtual std::optional<SolidRead> ReadSolid(RenderTexture* /*source*/,
                                               const RectInt& /*rect*/) const {
        return std::nullopt;
    }
    virtual bool drawsPixels() const = 0;
};

// Draws nothing. Read-backs give pictures of the right size filled with the colour the
// camera last cleared to (black for the screen), so headless game code gets valid textures.
class NullRenderer final : public RenderBackend {
public:
    void RenderFrame() override {}
    void RenderCamera(Camera& camera) override;
    Image ReadPixels(RenderTexture* source, const RectInt& rect) override;
    std::optional<SolidRead> ReadSolid(RenderTexture* source, const RectInt& rect) const override;
    bool drawsPixels() const override { return false; }
};

// The current World's renderer and the active render target.
struct Graphics {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullRenderer>();
    RenderTexture* activeTarget = nullptr;

    static Graphics& Current();
    // Replaces the World's renderer and draws it in the World's Render phase from now on.
    // Returns the hook, which Uninstall removes (the renderer goes back to the null one).
    static void Install(World& world, std::unique_ptr<RenderBackend> backend);
    static void Uninstall(World& world);

private:
    std::uint64_t hook_ = 0;
};

}  // namespace engine
