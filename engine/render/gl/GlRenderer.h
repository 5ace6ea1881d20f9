#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlApi.h"
#include "engine/scene/Ref.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Renderer;
class Texture;
class Scene;

namespace gl {

// Whether the renderer's context still exists; GPU resources check it before deleting.
struct ContextToken {
    Api api;
    bool alive = true;
};

struct GlProgram;
struct GlMesh;

// The GL renderer. Draws each camera: sky or clear, opaque meshes (lit: one directional light,
// hemisphere ambient, linear fog; skinned meshes with blend shapes baked on the CPU), then
// transparent meshes, sprites, world text and particles back to front; then the UI canvases by
// sorting order over the screen. Objects outside a camera's view box are culled.
// The context must be current on this thread whenever the renderer is used.
class GlRenderer final : public RenderBackend {
public:
    struct Options {
        GetProcFn getProc = nullptr;
        bool es = false;  // GLSL ES 3.00 instead of GLSL 330 core
        // Draw the screen into an own framebuffer (surfaceless contexts have no default one).
        bool offscreenScreen = false;
        // Texture swizzles (GLES 3.0 and GL 3.3 have them, WebGL 2 has not): without them,
        // one-byte-a-texel textures go up as RGBA.
        bool textureSwizzle = true;
    };
    explicit GlRenderer(const Options& options);
    ~GlRenderer() override;

    void RenderFrame() override;
    void RenderCamera(Camera& camera) override;
    Image ReadPixels(RenderTexture* source, const RectInt& rect) override;
    bool drawsPixels() const override { return true; }

    // "llvmpipe (LLVM 15...) | 4.5 (Core Profile) Mesa ...", for logs.
    std::string description() const;
    // Triangles drawn by the last RenderFrame (after culling), for tests and benchmarks.
    std::size_t trianglesDrawn() const { return triangles_; }
    std::size_t objectsCulled() const { return culled_; }
    // Waits until the GPU has finished the frame (benchmarks).
    void Finish();

private:
    struct Item;
    void DrawCamera(Camera& camera, glm::ivec2 size);
    void BindTarget(RenderTexture* target, glm::ivec2 size);
    void DrawSky(const glm::mat4& invViewProj);
    void DrawUi(glm::ivec2 size);
    void DrawMeshItem(const Item& item, const glm::mat4& viewProj, const glm::vec3& camPos);
    void DrawBillboards(const std::vector<const Item*>& items, Camera& camera,
                        const glm::mat4& viewProj);
    GlProgram& Program(const std::string& shader);
    GlMesh& Upload(const Mesh& mesh);
    GlMesh& SkinnedBuffer(Renderer& r, const Mesh& mesh);
    unsigned TextureId(const Texture* texture, unsigned fallback);
    void ApplyMaterial(GlProgram& p, const Material& m);
    void SetFrameUniforms(GlProgram& p);
    // Describes the interleaved vertex format to the bound vertex array.
    void SetVertexLayout();
    // For geometry already in world (or screen) coordinates: identity model and normal matrices.
    void SetWorldSpaceTransform(GlProgram& p, const glm::mat4& viewProj);
    void EnsureScreenTarget(glm::ivec2 size);
    void StreamQuads(const std::vector<float>& vertices);

    Options options_;
    std::shared_ptr<ContextToken> token_;
    const Api& gl_;
    std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs_;
    unsigned whiteTex_ = 0, clearTex_ = 0, particleTex_ = 0;
    unsigned skyVao_ = 0, streamVao_ = 0, streamVbo_ = 0;
    unsigned screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    glm::ivec2 screenFboSize_{0};
    struct SkinSlot {
        std::weak_ptr<const void> life;
        std::unique_ptr<GlMesh> mesh;
        std::uint64_t bakedFrame = 0;  // skinned once per frame, whatever the cameras
    };
    std::uint64_t frameId_ = 0;
    const RenderTexture* currentTarget_ = nullptr;  // what the bound framebuffer draws into
    std::unordered_map<const Renderer*, SkinSlot> skinned_;
    std::vector<glm::vec3> bakePositions_, bakeNormals_;
    std::vector<float> scratch_;

    // Per-frame light and fog.
    glm::vec3 lightDir_{0.3f, -0.8f, 0.5f}, lightColor_{1.0f}, camPos_{0.0f};
    std::size_t triangles_ = 0, culled_ = 0;
};

}  // namespace gl
}  // namespace engine
