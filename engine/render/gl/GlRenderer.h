#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScale.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/ProgramCache.h"
#include "engine/scene/Ref.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class ParticleSystem;
struct Particle;
class Renderer;
class Texture;
class Scene;
struct UiDrawList;

namespace gl {

// Whether the renderer's context still exists; GPU resources check it before deleting.
// `readBack` lists the textures whose only copy is the GPU's (see Texture2D::pixelsReadBack),
// which the renderer reads back before its context goes.
struct ContextToken {
    Api api;
    bool alive = true;
    std::vector<const Texture2D*> readBack;
};

struct GlProgram;
struct GlMesh;
struct GlTexture;

// The GL renderer. Draws each camera from the enabled lists (EnabledList of cameras, lights,
// renderers and particle systems; no scene walk): one flat list per camera, sorted opaque
// first (by shader, front to back: lit with one directional light, hemisphere ambient and
// linear fog; deformed meshes baked on the CPU), then the sky, then transparent meshes, quads
// (sprites, world text) and particles by sorting order, back to front; then the UI canvases by
// sorting order over the screen. Objects outside a camera's view box are culled. Screen
// cameras draw at the render scale's share of the screen, upscaled before the UI.
// A steady frame allocates nothing: the lists and buffers are kept and reused.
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
        // The screen's framebuffer has a depth buffer. Without one, screen cameras always draw
        // into the scene's own picture, which is then put on the screen as a rectangle; a
        // software rasteriser fills a screen without depth on its fast path.
        bool screenDepth = true;
        // Where linked programs are kept between launches (ProgramCache); empty: nowhere,
        // every program is compiled.
        std::filesystem::path programCache;
    };
    explicit GlRenderer(const Options& options);
    ~GlRenderer() override;

    void RenderFrame() override;
    void RenderCamera(Camera& camera) override;
    void KeepSceneOnce() override { keepScene_ = true; }
    void PrepareTexture(const Texture& texture) override;
    Image ReadPixels(RenderTexture* source, const RectInt& rect) override;
    bool drawsPixels() const override { return true; }

    // "llvmpipe (LLVM 15...) | 4.5 (Core Profile) Mesa ...", for logs.
    std::string description() const;
    // Triangles drawn by the last RenderFrame (after culling), for tests and benchmarks.
    std::size_t trianglesDrawn() const { return triangles_; }
    std::size_t objectsCulled() const { return culled_; }
    // Waits until the GPU has finished the frame (benchmarks).
    void Finish();
    // The resolution of the 3D scene (default: full, fixed). An automatic scale starts from
    // a guess for this rasteriser and then follows the measured draw time (GL 3.3 timer
    // queries; on GLES 3.0, which has none, it keeps the guess).
    void SetRenderScale(const RenderScale& scale);
    const RenderScale& renderScale() const { return renderScale_; }
    // The textured UI program comes in a copy per kind of texture (see UiKind).
    static constexpr int kUiKinds = 8;
    static constexpr int kProgramCount = static_cast<int>(ShaderId::Count) + 5 + kUiKinds;

private:
    // One draw of a camera's list: a submesh of a renderer, a renderer's quads, or particles.
    struct DrawItem {
        Renderer* renderer = nullptr;         // nullptr for particles
        ParticleSystem* particles = nullptr;  // set for particles
        const Mesh* mesh = nullptr;           // nullptr: quads
        Material* material = nullptr;
        float depth = 0.0f;
        std::uint32_t order = 0;  // place in the enabled lists, for a repeatable order
        int sortingOrder = 0;
        std::int16_t submesh = 0;
        std::uint8_t program = 0;
        bool transparent = false;
        bool deformed = false;
    };
    void DrawCamera(Camera& camera, glm::ivec2 size);
    void CollectDraws(const Camera& camera, const std::array<glm::vec4, 6>& planes);
    void BindTarget(RenderTexture* target, glm::ivec2 size);
    void DrawSky(const glm::mat4& invViewProj);
    void DrawUi(std::span<const UiDrawList> lists, glm::ivec2 size);
    void DrawMeshItem(const DrawItem& item, const glm::mat4& viewProj);
    void DrawQuadItem(const DrawItem& item, const QuadView& view, const glm::mat4& viewProj);
    void BuildParticleQuads(const ParticleSystem& ps, const QuadView& view);
    GlProgram& Program(int slot);
    // Keeps a freshly linked program's binary in the program cache.
    void StoreProgram(unsigned id, const std::string& vertex, const std::string& fragment);
    // Binds the program, setting the camera's light and fog on it once per camera.
    void UseProgram(GlProgram& p);
    GlMesh& Upload(const Mesh& mesh);
    GlMesh& SkinnedBuffer(Renderer& r, const Mesh& mesh);
    unsigned TextureId(const Texture* texture, unsigned fallback);
    // The kind of UI texture `texture` (uploaded as `id`): one or four bytes a texel, and
    // whether each side is a power of two, 0 to kUiKinds - 1.
    int UiKind(const Texture* texture, unsigned id) const;
    void ApplyMaterial(GlProgram& p, const Material& m);
    void SetFrameUniforms(GlProgram& p);
    // Describes the interleaved vertex format to the bound vertex array.
    void SetVertexLayout();
    // For geometry already in world (or screen) coordinates: identity model and normal matrices.
    void SetWorldSpaceTransform(GlProgram& p, const glm::mat4& viewProj);
    void EnsureScreenTarget(glm::ivec2 size);
    // The scene's picture for a scene of `size` pixels on a screen of `screen`: kept while it
    // holds the scene and is no larger than the screen, made again otherwise.
    void EnsureSceneTarget(glm::ivec2 size, glm::ivec2 screen);
    // Makes (once) and sizes a frame buffer with a colour texture and, when `depth` is given,
    // a depth buffer.
    void SizeColourDepthTarget(unsigned& fbo, unsigned& colour, unsigned* depth, glm::ivec2 size,
                               bool linear, const char* what);
    // Puts the scene's picture on the screen: one textured rectangle, at any scale, or the
    // bands around `cover` (x0, y0, x1, y1 in whole pixels), which the UI paints over whole.
    void CompositeScene(glm::ivec2 size, glm::ivec4 cover = glm::ivec4(0));
    // Gives the bound texture width x height 8-bit RGBA texels: `rgba`, or undefined ones.
    void TexImageRgba(int width, int height, const std::uint8_t* rgba);
    void StreamQuads(const std::vector<float>& vertices);
    // Feeds finished timer queries to the automatic render scale.
    void ReadSceneTime();
    // The texels of a texture's GPU copy (RGBA, rows as uploaded); empty if not this context's.
    Image ReadTexture(const GlTexture& copy);

    Options options_;
    std::optional<ProgramCache> programCache_;  // when the options name one and the GL has binaries
    std::shared_ptr<ContextToken> token_;
    const Api& gl_;
    std::array<std::unique_ptr<GlProgram>, kProgramCount> programs_;
    GlProgram* currentProgram_ = nullptr;
    std::uint64_t cameraStamp_ = 0;  // changes with every camera drawn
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
    // Per-frame lists, kept between frames so that a steady frame allocates nothing.
    std::vector<DrawItem> draws_;
    std::vector<Camera*> cameras_;
    QuadBatch quads_;
    std::vector<std::pair<float, const Particle*>> particleOrder_;

    // The scaled scene picture, and what steers its size.
    RenderScale renderScale_;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    glm::ivec2 sceneFboSize_{0};   // the picture's size
    glm::ivec2 sceneDrawSize_{0};  // the part the scene is drawn in, from its lower-left corner
    bool sceneFboActive_ = false;
    bool keepScene_ = false;  // asked for by KeepSceneOnce
    bool sceneKept_ = false;  // the scene picture holds the last frame's screen cameras
    static constexpr std::size_t kTimerQueries = 4;
    std::array<unsigned, kTimerQueries> timerQueries_{};
    std::array<bool, kTimerQueries> timerPending_{};
    std::size_t timerNext_ = 0;
    bool timersUsable_ = false;
    bool softwareRasteriser_ = false;
    bool uiProgramPerKind_ = false;  // Mesa's llvmpipe: see UiKind
    bool bgraTexels_ = false;  // colour textures and targets stored blue first (TexImageRgba)
    float rasterThreads_ = 1.0f;  // of a software rasteriser, for the first guess

    // Per-frame light and fog.
    glm::vec3 lightDir_{0.3f, -0.8f, 0.5f}, lightColor_{1.0f}, camPos_{0.0f},
        camFwd_{0.0f, 0.0f, 1.0f};
    std::size_t triangles_ = 0, culled_ = 0;
};

}  // namespace gl
}  // namespace engine
