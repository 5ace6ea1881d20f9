#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <glm/common.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/loop/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/EnabledList.h"
#include "engine/scene/Transform.h"

namespace engine::gl {

namespace {

// Interleaved vertex: position 3, normal 3, uv 2, colour 4.
constexpr int kFloatsPerVertex = 12;
constexpr int kStride = kFloatsPerVertex * sizeof(float);

// Everything that varies smoothly over a triangle is worked out per vertex: on a software
// rasteriser the fragment shader is most of a frame, and per pixel it only samples, tints,
// lights and fogs. The light is diffuse and the fog linear in view depth (an affine function
// of position, so interpolating it is exact); a low-poly scene looks the same lit per vertex.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform float uMainFlip;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec3 uFog;   // start, end, on
out vec4 vColor;  // first: see kFragmentShader
out vec2 vUv;
#ifdef SKIN
out vec2 vTintUv;
#endif
#ifdef LIT
// The light on the front and on the back face: double-sided materials show either.
out vec3 vLightFront;
out vec3 vLightBack;
#endif
#ifndef NO_FOG
out float vFog;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vUv = vec2(aUv.x, mix(aUv.y, 1.0 - aUv.y, uMainFlip));
#ifdef SKIN
    vTintUv = aUv;
#endif
    vColor = uColor * aColor;
#ifdef LIT
    vec3 n = normalize(uNormalMat * aNormal);
    // Hemisphere ambient: full sky light from above, a little less from below.
    vLightFront = uAmbient * (0.75 + 0.25 * n.y) + uLightColor * max(dot(n, -uLightDir), 0.0);
    vLightBack = uAmbient * (0.75 - 0.25 * n.y) + uLightColor * max(dot(n, uLightDir), 0.0);
#endif
#ifndef NO_FOG
    float depth = dot(w.xyz - uCamPos, uCamFwd);
    vFog = (depth - uFog.x) / max(uFog.y - uFog.x, 0.001) * uFog.z;
#endif
    gl_Position = uViewProj * w;
}
)";

// The colour comes first among the inputs. Mesa 22's 8-bit fast path (a screen without depth:
// the UI) reads the second input where the colour should be when the uv comes first, so a
// picture times its colour came out black; in this order it fills the textured UI at about
// one and a half times the speed of the general path.
const char* kFragmentShader = R"(
in vec4 vColor;
in vec2 vUv;
#ifdef SKIN
in vec2 vTintUv;
uniform sampler2D uTintTex;
uniform float uTintPercent;
#endif
#ifdef LIT
in vec3 vLightFront;
in vec3 vLightBack;
#endif
#ifndef NO_FOG
in float vFog;
uniform vec3 uFogColor;
#endif
out vec4 fragColor;
uniform sampler2D uMainTex;
void main() {
#if defined(COPY)
    fragColor = texture(uMainTex, vUv);
#elif defined(FLAT)
    fragColor = vColor;
#else
#ifdef NO_TEXTURE
    vec4 base = vColor;
#else
    vec4 base = texture(uMainTex, vUv) * vColor;
#endif
#ifdef SKIN
    vec4 tint = texture(uTintTex, vTintUv);
    base.rgb = mix(base.rgb, tint.rgb, clamp(uTintPercent * tint.a, 0.0, 1.0));
#endif
#ifdef ALPHA_TEST
    if (base.a < 0.01) discard;
#endif
    vec3 c = base.rgb;
#ifdef LIT
    c *= gl_FrontFacing ? vLightFront : vLightBack;
#endif
#ifndef NO_FOG
    c = mix(c, uFogColor, clamp(vFog, 0.0, 1.0));
#endif
    fragColor = vec4(c, base.a);
#endif
}
)";

// The sky: one triangle over the screen; the view ray is linear across the screen, so it is
// computed per vertex and only normalised per pixel.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vRay;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
void main() {
    float t = clamp(normalize(vRay).y * 2.2, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uTop, sqrt(t)), 1.0);
}
)";

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

bool Visible(const Bounds& b, const std::array<glm::vec4, 6>& planes) {
    for (const glm::vec4& pl : planes) {
        const glm::vec3 n(pl);
        const float r = glm::dot(b.extents, glm::abs(n));
        if (glm::dot(n, b.center) + pl.w + r < 0.0f) return false;
    }
    return true;
}

std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& v : p) v /= glm::length(glm::vec3(v));
    return p;
}

}  // namespace

struct GlProgram {
    unsigned id = 0;
    int uModel = -1, uViewProj = -1, uNormalMat = -1, uColor = -1, uMainTex = -1, uMainFlip = -1,
        uTintTex = -1, uTintPercent = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1,
        uCamPos = -1, uCamFwd = -1, uFogColor = -1, uFog = -1, uInvViewProj = -1, uTop = -1,
        uHorizon = -1;
    bool lit = false, transparent = false, cull = true;
    std::uint64_t frameStamp = ~std::uint64_t{0};  // the camera its frame uniforms are for
};

struct GlMesh final : GpuResource {
    std::shared_ptr<ContextToken> owner;
    unsigned vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> submeshes;  // first index, count
    std::size_t vertexCount = 0;
    bool ownsIndices = true;  // false for a skinned copy, which borrows the shared mesh's
    ~GlMesh() override {
        if (!owner || !owner->alive) return;
        owner->api.DeleteBuffers(1, &vbo);
        if (ownsIndices) owner->api.DeleteBuffers(1, &ebo);
        owner->api.DeleteVertexArrays(1, &vao);
    }
};

struct GlTexture final : GpuResource {
    std::shared_ptr<ContextToken> owner;
    unsigned tex = 0, fbo = 0, depth = 0;
    int w = 0, h = 0;
    const Texture2D* readBack = nullptr;  // set while this is the texture's only copy
    std::shared_ptr<const GlTexture*> self = std::make_shared<const GlTexture*>(this);
    ~GlTexture() override {
        if (!owner || !owner->alive) return;
        if (readBack) std::erase(owner->readBack, readBack);
        owner->api.DeleteTextures(1, &tex);
        if (fbo) owner->api.DeleteFramebuffers(1, &fbo);
        if (depth) owner->api.DeleteRenderbuffers(1, &depth);
    }
};

GlRenderer::GlRenderer(const Options& options)
    : options_(options), token_(std::make_shared<ContextToken>()), gl_(token_->api) {
    if (!options.getProc) throw std::invalid_argument("GlRenderer needs a GL function lookup");
    token_->api.Load(options.getProc);
    const std::string who = description();
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader"})
        if (who.find(name) != std::string::npos) softwareRasteriser_ = true;
    bgraTexels_ = softwareRasteriser_ && !options.es;
    uiProgramPerKind_ = who.find("llvmpipe") != std::string::npos;
    if (!options.programCache.empty() && gl_.ProgramBinary && gl_.GetProgramBinary &&
        gl_.ProgramParameteri) {
        GLint formats = 0;
        gl_.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats > 0) programCache_.emplace(options.programCache, who);
    }
    const auto makeTex = [&](int w, int h, const std::vector<std::uint8_t>& rgba) {
        unsigned t = 0;
        gl_.GenTextures(1, &t);
        gl_.BindTexture(GL_TEXTURE_2D, t);
        TexImageRgba(w, h, rgba.data());
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    };
    whiteTex_ = makeTex(1, 1, {255, 255, 255, 255});
    clearTex_ = makeTex(1, 1, {0, 0, 0, 0});
    // A soft round dot for particles without a texture.
    constexpr int kDot = 32;
    std::vector<std::uint8_t> dot(kDot * kDot * 4, 255);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            const float dx = (x + 0.5f) / kDot * 2 - 1, dy = (y + 0.5f) / kDot * 2 - 1;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            dot[static_cast<std::size_t>((y * kDot + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::pow(a, 0.8f) * 255.0f);
        }
    particleTex_ = makeTex(kDot, kDot, dot);

    gl_.GenVertexArrays(1, &skyVao_);
    gl_.GenVertexArrays(1, &streamVao_);
    gl_.GenBuffers(1, &streamVbo_);
    gl_.BindVertexArray(streamVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetVertexLayout();
    gl_.BindVertexArray(0);

    // Timer queries time the frame's drawing for the automatic render scale (core in GL 3.3,
    // not in GLES 3.0). A software rasteriser is timed on the CPU clock instead (RenderFrame).
    timersUsable_ = !options.es;
    if (timersUsable_ && !softwareRasteriser_)
        gl_.GenQueries(static_cast<GLsizei>(kTimerQueries), timerQueries_.data());
    if (softwareRasteriser_) {
        // Mesa's rasteriser runs LP_NUM_THREADS threads, one per core by default.
        unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        if (const char* env = std::getenv("LP_NUM_THREADS")) {
            const int n = std::atoi(env);
            if (n > 0) threads = static_cast<unsigned>(n);
        }
        rasterThreads_ = static_cast<float>(std::min(threads, 16u));
    }
}

void GlRenderer::SetRenderScale(const RenderScale& scale) {
    renderScale_ = scale;
}

// The one vertex layout of every buffer: position, normal, uv, colour, interleaved.
void GlRenderer::SetVertexLayout() {
    for (unsigned a = 0; a < 4; ++a) gl_.EnableVertexAttribArray(a);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(12));
    gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(24));
    gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(32));
}

GlRenderer::~GlRenderer() {
    // Textures kept only on the GPU take their pixels back while the context still exists.
    for (const Texture2D* t : std::vector<const Texture2D*>(token_->readBack)) t->image();
    token_->readBack.clear();
    for (auto& p : programs_)
        if (p) gl_.DeleteProgram(p->id);
    for (unsigned q : timerQueries_)
        if (q) gl_.DeleteQueries(1, &q);
    if (sceneFbo_) {
        gl_.DeleteFramebuffers(1, &sceneFbo_);
        gl_.DeleteTextures(1, &sceneColor_);
        gl_.DeleteRenderbuffers(1, &sceneDepth_);
    }
    skinned_.clear();
    const unsigned texes[] = {whiteTex_, clearTex_, particleTex_};
    gl_.DeleteTextures(3, texes);
    gl_.DeleteVertexArrays(1, &skyVao_);
    gl_.DeleteVertexArrays(1, &streamVao_);
    gl_.DeleteBuffers(1, &streamVbo_);
    if (screenFbo_) {
        gl_.DeleteFramebuffers(1, &screenFbo_);
        gl_.DeleteTextures(1, &screenColor_);
        gl_.DeleteRenderbuffers(1, &screenDepth_);
    }
    // Resources still held by meshes and textures outlive us: they must not touch GL.
    token_->alive = false;
}

std::string GlRenderer::description() const {
    const auto* r = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
    return std::string(r ? r : "?") + " | " + (v ? v : "?");
}

void GlRenderer::Finish() {
    gl_.Finish();
}

namespace {
// Program slots: the material shaders by ShaderId, then the renderer's own: the sky, the
// textured UI (a copy per kind of texture), the flat-colour UI, and the scene's upscale to the
// screen.
//
// Why copies: Mesa's software rasteriser compiles a variant of a program for each kind of
// texture it samples, and finds a variant in its shader cache on disk by a key that hashes the
// program's shader as it stands. Compiling a variant rewrites that shader in place, so a
// program's later variants are stored under keys that a launch finds again only when it
// compiled the same variants before them, in the same order. A program that only ever meets
// one kind of texture has one variant, always found again: the win screen's photo no longer
// compiles its pictures' variants on the first days after an install. Only there: on other
// drivers the copies would only cost a link each.
constexpr int kSkyProgram = static_cast<int>(ShaderId::Count);
constexpr int kUiProgram = kSkyProgram + 1;  // + UiKind
constexpr int kUiFlatProgram = kUiProgram + GlRenderer::kUiKinds;
constexpr int kUpscaleProgram = kUiFlatProgram + 1;
// "Lit" and "Transparent" for a material without a main texture (the road, the props, the gate
// panels): the same pixels as sampling the white texture, without a texture fetch per pixel:
// about a tenth of the time of drawing a scene of props on the software rasteriser.
constexpr int kLitPlainProgram = kUpscaleProgram + 1;
constexpr int kTransparentPlainProgram = kLitPlainProgram + 1;
constexpr const char* kProgramNames[] = {"Lit",  "Skin",    "Unlit",   "Transparent",
                                         "UnlitTransparent", "Sprite", "Particle",
                                         "Text", "#Sky",    "#Ui",     "#UiFlat", "#Upscale",
                                         "LitPlain", "TransparentPlain"};
static_assert(std::size(kProgramNames) ==
              static_cast<std::size_t>(GlRenderer::kProgramCount - GlRenderer::kUiKinds + 1));

const char* ProgramName(int slot) {
    if (slot >= kUiProgram && slot < kUiFlatProgram) return "#Ui";
    return kProgramNames[slot < kUiProgram ? slot : slot - GlRenderer::kUiKinds + 1];
}
}  // namespace

int GlRenderer::UiKind(const Texture* texture, unsigned id) const {
    // Elsewhere (a GPU, the browser) one program serves every kind: each copy would be linked.
    if (!uiProgramPerKind_) return 0;
    const auto pot = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    if (id == clearTex_) return 3;  // a target not drawn yet: 1 x 1, four bytes
    const bool oneByte = !texture->isRenderTarget() && options_.textureSwizzle &&
                         static_cast<const Texture2D*>(texture)->format() == TextureFormat::Alpha8;
    return (oneByte ? 4 : 0) + (pot(texture->width()) ? 2 : 0) + (pot(texture->height()) ? 1 : 0);
}

GlProgram& GlRenderer::Program(int slot) {
    if (programs_[static_cast<std::size_t>(slot)]) return *programs_[static_cast<std::size_t>(slot)];
    const std::string shader = ProgramName(slot);
    auto p = std::make_unique<GlProgram>();
    std::string defines;
    const bool sky = slot == kSkyProgram;
    if (!sky) {
        if (shader == "Skin") defines += "#define SKIN\n";
        const bool screen = shader[0] == '#';  // drawn over the screen: no light, no fog
        const bool unlit = screen || shader == "Unlit" || shader == "UnlitTransparent" ||
                           shader == "Sprite" || shader == "Particle" || shader == "Text";
        if (!unlit) defines += "#define LIT\n";
        // World quads test alpha, so that their clear texels leave the depth alone.
        if (shader == "Sprite" || shader == "Text" || shader == "Particle")
            defines += "#define ALPHA_TEST\n";
        if (screen) defines += "#define NO_FOG\n";
        if (shader == "#UiFlat") defines += "#define FLAT\n";
        if (shader == "#Upscale") defines += "#define COPY\n";
        const bool plain = slot == kLitPlainProgram || slot == kTransparentPlainProgram;
        if (plain) defines += "#define NO_TEXTURE\n";
        p->lit = !unlit;
        p->transparent = plain ? slot == kTransparentPlainProgram : Material(shader).transparent();
    }
    const std::string header =
        options_.es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const std::string vertexSource = header + defines + (sky ? kSkyVertex : kVertexShader);
    const std::string fragmentSource = header + defines + (sky ? kSkyFragment : kFragmentShader);
    const auto compile = [&](GLenum type, const std::string& src) {
        const char* s = src.c_str();
        unsigned id = gl_.CreateShader(type);
        gl_.ShaderSource(id, 1, &s, nullptr);
        gl_.CompileShader(id);
        int ok = 0;
        gl_.GetShaderiv(id, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl_.GetShaderInfoLog(id, sizeof log, nullptr, log);
            throw std::runtime_error("shader '" + shader + "' does not compile: " + log);
        }
        return id;
    };
    int ok = 0;
    p->id = gl_.CreateProgram();
    // The binary this driver made of the same sources at an earlier launch, if it kept one; the
    // driver refuses one it cannot use (another build of it, a damaged file), and the program
    // is then compiled.
    if (programCache_) {
        if (const auto binary = programCache_->Find(vertexSource, fragmentSource)) {
            gl_.ProgramBinary(p->id, binary->format, binary->bytes.data(),
                              static_cast<GLsizei>(binary->bytes.size()));
            gl_.GetProgramiv(p->id, GL_LINK_STATUS, &ok);
            // A refused binary may leave an error behind; it is not the frame's.
            for (int i = 0; !ok && i < 8 && gl_.GetError() != GL_NO_ERROR; ++i) {
            }
        }
    }
    if (!ok) {
        const unsigned vs = compile(GL_VERTEX_SHADER, vertexSource);
        const unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
        gl_.AttachShader(p->id, vs);
        gl_.AttachShader(p->id, fs);
        if (programCache_)
            gl_.ProgramParameteri(p->id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        gl_.LinkProgram(p->id);
        gl_.DetachShader(p->id, vs);
        gl_.DetachShader(p->id, fs);
        gl_.DeleteShader(vs);
        gl_.DeleteShader(fs);
        gl_.GetProgramiv(p->id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl_.GetProgramInfoLog(p->id, sizeof log, nullptr, log);
            throw std::runtime_error("shader '" + shader + "' does not link: " + log);
        }
        if (programCache_) StoreProgram(p->id, vertexSource, fragmentSource);
    }
    const auto u = [&](const char* name) { return gl_.GetUniformLocation(p->id, name); };
    p->uModel = u("uModel");
    p->uViewProj = u("uViewProj");
    p->uNormalMat = u("uNormalMat");
    p->uColor = u("uColor");
    p->uMainTex = u("uMainTex");
    p->uMainFlip = u("uMainFlip");
    p->uTintTex = u("uTintTex");
    p->uTintPercent = u("uTintPercent");
    p->uLightDir = u("uLightDir");
    p->uLightColor = u("uLightColor");
    p->uAmbient = u("uAmbient");
    p->uCamPos = u("uCamPos");
    p->uCamFwd = u("uCamFwd");
    p->uFogColor = u("uFogColor");
    p->uFog = u("uFog");
    p->uInvViewProj = u("uInvViewProj");
    p->uTop = u("uTop");
    p->uHorizon = u("uHorizon");
    gl_.UseProgram(p->id);
    gl_.Uniform1i(p->uMainTex, 0);
    gl_.Uniform1i(p->uTintTex, 1);
    currentProgram_ = nullptr;
    GlProgram& ref = *p;
    programs_[static_cast<std::size_t>(slot)] = std::move(p);
    return ref;
}

void GlRenderer::StoreProgram(unsigned id, const std::string& vertex,
                              const std::string& fragment) {
    GLint length = 0;
    gl_.GetProgramiv(id, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    ProgramCache::Binary binary;
    binary.bytes.resize(static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    gl_.GetProgramBinary(id, length, &written, &format, binary.bytes.data());
    if (written <= 0) return;
    binary.bytes.resize(static_cast<std::size_t>(written));
    binary.format = format;
    programCache_->Store(vertex, fragment, binary);
}

GlMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuSlot& slot = mesh.gpu();
    auto* g = dynamic_cast<GlMesh*>(slot.resource.get());
    if (g && g->owner != token_) g = nullptr;
    if (!g) {
        auto fresh = std::make_unique<GlMesh>();
        fresh->owner = token_;
        gl_.GenVertexArrays(1, &fresh->vao);
        gl_.GenBuffers(1, &fresh->vbo);
        gl_.GenBuffers(1, &fresh->ebo);
        gl_.BindVertexArray(fresh->vao);
        gl_.BindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ebo);
        SetVertexLayout();
        gl_.BindVertexArray(0);
        g = fresh.get();
        g->version = 0;
        slot.resource = std::move(fresh);
    }
    if (g->version == mesh.version()) return *g;
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    scratch_.resize(pos.size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        float* v = &scratch_[i * kFloatsPerVertex];
        const glm::vec3 n = i < nrm.size() ? nrm[i] : glm::vec3(0, 1, 0);
        const glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
        const Color c = i < col.size() ? col[i] : Color::white();
        const float vals[kFloatsPerVertex] = {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z,
                                              t.x,      t.y,      c.r,      c.g, c.b, c.a};
        std::memcpy(v, vals, sizeof vals);
    }
    std::vector<std::uint32_t> indices;
    g->submeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        g->submeshes.emplace_back(static_cast<std::uint32_t>(indices.size()),
                                  static_cast<std::uint32_t>(tri.size()));
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
    gl_.BindVertexArray(g->vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, g->vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                   scratch_.data(), GL_STATIC_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    gl_.BindVertexArray(0);
    g->vertexCount = pos.size();
    g->version = mesh.version();
    return *g;
}

GlMesh& GlRenderer::SkinnedBuffer(Renderer& r, const Mesh& mesh) {
    // The index buffer and layout come from the shared mesh; the vertices are this renderer's
    // deformed copy, re-streamed every frame it is drawn.
    GlMesh& shared = Upload(mesh);
    SkinSlot& slot = skinned_[&r];
    if (!slot.mesh || slot.life.expired()) {
        slot.life = r.LifeToken();
        slot.mesh = std::make_unique<GlMesh>();
        GlMesh& m = *slot.mesh;
        m.owner = token_;
        m.ownsIndices = false;
        gl_.GenVertexArrays(1, &m.vao);
        gl_.GenBuffers(1, &m.vbo);
        gl_.BindVertexArray(m.vao);
        gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shared.ebo);
        SetVertexLayout();
        gl_.BindVertexArray(0);
        m.ebo = 0;  // owned by the shared mesh
    }
    GlMesh& m = *slot.mesh;
    if (slot.bakedFrame == frameId_ && m.ebo == shared.ebo) return m;
    slot.bakedFrame = frameId_;
    if (m.ebo != shared.ebo) {
        // The shared mesh made a new index buffer (first use or a re-created GPU copy).
        gl_.BindVertexArray(m.vao);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shared.ebo);
        gl_.BindVertexArray(0);
    }
    m.submeshes = shared.submeshes;
    r.BakeDrawnVertices(bakePositions_, bakeNormals_);
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    scratch_.resize(bakePositions_.size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < bakePositions_.size(); ++i) {
        const glm::vec3& p = bakePositions_[i];
        const glm::vec3& n = bakeNormals_[i];
        const glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
        const Color c = i < col.size() ? col[i] : Color::white();
        const float vals[kFloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z,
                                              t.x, t.y, c.r, c.g, c.b, c.a};
        std::memcpy(&scratch_[i * kFloatsPerVertex], vals, sizeof vals);
    }
    gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                   scratch_.data(), GL_STREAM_DRAW);
    m.ebo = shared.ebo;
    return m;
}

void GlRenderer::PrepareTexture(const Texture& texture) {
    // An upload binds the texture; the frame's drawing binds what it draws with anyway.
    gl_.ActiveTexture(GL_TEXTURE0);
    TextureId(&texture, 0);
}

unsigned GlRenderer::TextureId(const Texture* texture, unsigned fallback) {
    if (!texture) return fallback;
    GpuSlot& slot = texture->gpu();
    auto* g = dynamic_cast<GlTexture*>(slot.resource.get());
    if (g && g->owner != token_) g = nullptr;
    if (texture->isRenderTarget()) {
        // Targets get their storage when first rendered to; until then they read as clear.
        // A target never samples itself while drawn into (GL leaves that undefined).
        if (texture == currentTarget_) return clearTex_;
        return g ? g->tex : fallback;
    }
    const auto* t2 = static_cast<const Texture2D*>(texture);
    if (t2->width() <= 0 || t2->height() <= 0) return fallback;
    if (!g) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->owner = token_;
        gl_.GenTextures(1, &fresh->tex);
        g = fresh.get();
        g->version = 0;
        slot.resource = std::move(fresh);
    }
    if (g->version != texture->version()) {
        const Image& pixels = t2->PixelsForUpload();
        if (pixels.rgba.size() < static_cast<std::size_t>(t2->width()) * t2->height() * 4)
            return fallback;
        gl_.BindTexture(GL_TEXTURE_2D, g->tex);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t2->format() == TextureFormat::Alpha8 && options_.textureSwizzle) {
            // A quarter of the memory: one byte a texel, read back as white with that alpha.
            std::vector<std::uint8_t> alpha(pixels.rgba.size() / 4);
            for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = pixels.rgba[i * 4 + 3];
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, t2->width(), t2->height(), 0, GL_RED,
                           GL_UNSIGNED_BYTE, alpha.data());
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        } else {
            TexImageRgba(t2->width(), t2->height(), pixels.rgba.data());
        }
        if (t2->pixelsReadBack() && t2->format() != TextureFormat::Alpha8) {
            // A picture read back from a drawn one (the photo): the GPU's copy is exact, so it
            // is the pixels' source from now on, until the context goes (see ~GlRenderer).
            if (!g->readBack) token_->readBack.push_back(t2);
            g->readBack = t2;
            // Held weakly: a copy of the texture must not read a GPU copy that has gone.
            t2->UseGpuCopy([owner = std::weak_ptr<ContextToken>(token_), this,
                            gpu = std::weak_ptr<const GlTexture*>(g->self)] {
                const auto live = owner.lock();
                const auto copy = gpu.lock();
                return live && live->alive && copy ? ReadTexture(**copy) : Image();
            });
        }
        // Pixels that can be made again (glyph atlases) need no copy beside the GPU's.
        t2->ReleasePixels();
        const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap =
            texture->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g->w = t2->width();
        g->h = t2->height();
        g->version = texture->version();
    }
    return g->tex;
}

void GlRenderer::SetWorldSpaceTransform(GlProgram& p, const glm::mat4& viewProj) {
    const glm::mat4 identity(1.0f);
    const glm::mat3 normalMat(1.0f);
    gl_.UniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(identity));
    gl_.UniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl_.UniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
}

void GlRenderer::SetFrameUniforms(GlProgram& p) {
    const RenderSettings& rs = RenderSettings::Current();
    gl_.Uniform3f(p.uLightDir, lightDir_.x, lightDir_.y, lightDir_.z);
    gl_.Uniform3f(p.uLightColor, lightColor_.x, lightColor_.y, lightColor_.z);
    gl_.Uniform3f(p.uAmbient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    gl_.Uniform3f(p.uCamPos, camPos_.x, camPos_.y, camPos_.z);
    gl_.Uniform3f(p.uCamFwd, camFwd_.x, camFwd_.y, camFwd_.z);
    gl_.Uniform3f(p.uFogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    gl_.Uniform3f(p.uFog, rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f);
}

void GlRenderer::ApplyMaterial(GlProgram& p, const Material& m) {
    const glm::vec4 c = ToVec(m.color());
    gl_.Uniform4f(p.uColor, c.x, c.y, c.z, c.w);
    const Texture* main = m.FindTexture(Material::MainTexId());
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, TextureId(main, whiteTex_));
    gl_.Uniform1f(p.uMainFlip, main && main->isRenderTarget() ? 1.0f : 0.0f);
    if (p.uTintTex >= 0) {
        const Texture* tint = m.overlay ? m.FindTexture(m.overlay->texture) : nullptr;
        gl_.ActiveTexture(GL_TEXTURE1);
        gl_.BindTexture(GL_TEXTURE_2D, TextureId(tint, clearTex_));
        gl_.Uniform1f(p.uTintPercent, m.overlay ? m.GetFloat(m.overlay->percent) : 0.0f);
        gl_.ActiveTexture(GL_TEXTURE0);
    }
    const bool cull = !m.HasProperty(Material::CullId()) || m.GetFloat(Material::CullId()) != 0.0f;
    if (cull)
        gl_.Enable(GL_CULL_FACE);
    else
        gl_.Disable(GL_CULL_FACE);
}

void GlRenderer::EnsureScreenTarget(glm::ivec2 size) {
    if (!options_.offscreenScreen) return;
    if (screenFbo_ && screenFboSize_ == size) return;
    SizeColourDepthTarget(screenFbo_, screenColor_, options_.screenDepth ? &screenDepth_ : nullptr,
                          size, false, "the offscreen frame buffer");
    screenFboSize_ = size;
}

void GlRenderer::SizeColourDepthTarget(unsigned& fbo, unsigned& colour, unsigned* depth,
                                       glm::ivec2 size, bool linear, const char* what) {
    if (!fbo) {
        gl_.GenFramebuffers(1, &fbo);
        gl_.GenTextures(1, &colour);
        if (depth) gl_.GenRenderbuffers(1, depth);
    }
    gl_.BindTexture(GL_TEXTURE_2D, colour);
    TexImageRgba(size.x, size.y, nullptr);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (depth) {
        gl_.BindRenderbuffer(GL_RENDERBUFFER, *depth);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
    }
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error(std::string(what) + " is incomplete");
}

void GlRenderer::BindTarget(RenderTexture* target, glm::ivec2 size) {
    currentTarget_ = target;
    if (!target) {
        EnsureScreenTarget(size);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
        gl_.Viewport(0, 0, size.x, size.y);
        return;
    }
    GpuSlot& slot = target->gpu();
    auto* g = dynamic_cast<GlTexture*>(slot.resource.get());
    if (g && g->owner != token_) g = nullptr;
    if (!g || g->w != target->width() || g->h != target->height()) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->owner = token_;
        fresh->w = target->width();
        fresh->h = target->height();
        gl_.GenTextures(1, &fresh->tex);
        gl_.BindTexture(GL_TEXTURE_2D, fresh->tex);
        TexImageRgba(fresh->w, fresh->h, nullptr);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.GenRenderbuffers(1, &fresh->depth);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, fresh->w, fresh->h);
        gl_.GenFramebuffers(1, &fresh->fbo);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->tex,
                                 0);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                    fresh->depth);
        if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("render target " + std::to_string(fresh->w) + "x" +
                                     std::to_string(fresh->h) + " is incomplete");
        // A new target reads as transparent black until a camera draws into it.
        gl_.Viewport(0, 0, fresh->w, fresh->h);
        gl_.Disable(GL_SCISSOR_TEST);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_.DepthMask(GL_TRUE);
        gl_.ClearColor(0, 0, 0, 0);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g = fresh.get();
        slot.resource = std::move(fresh);
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, g->fbo);
    gl_.Viewport(0, 0, g->w, g->h);
}

void GlRenderer::DrawSky(const glm::mat4& invViewProj) {
    const RenderSettings& rs = RenderSettings::Current();
    GlProgram& p = Program(kSkyProgram);
    UseProgram(p);
    gl_.UniformMatrix4fv(p.uInvViewProj, 1, GL_FALSE, glm::value_ptr(invViewProj));
    gl_.Uniform3f(p.uTop, rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
    gl_.Uniform3f(p.uHorizon, rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
    // At the far plane with a less-or-equal test: it fills only what nothing covers.
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Disable(GL_CULL_FACE);
    gl_.DepthMask(GL_FALSE);
    gl_.BindVertexArray(skyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    gl_.DepthMask(GL_TRUE);
}

void GlRenderer::StreamQuads(const std::vector<float>& vertices) {
    if (vertices.empty()) return;
    gl_.BindVertexArray(streamVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                   vertices.data(), GL_STREAM_DRAW);
    gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / kFloatsPerVertex));
    triangles_ += vertices.size() / kFloatsPerVertex / 3;
}

void GlRenderer::UseProgram(GlProgram& p) {
    if (currentProgram_ != &p) {
        gl_.UseProgram(p.id);
        currentProgram_ = &p;
    }
    // Light, fog and the camera's position change per camera, not per draw.
    if (p.frameStamp != cameraStamp_) {
        p.frameStamp = cameraStamp_;
        SetFrameUniforms(p);
    }
}

void GlRenderer::DrawMeshItem(const DrawItem& item, const glm::mat4& viewProj) {
    Renderer& r = *item.renderer;
    GlMesh& gm = item.deformed ? SkinnedBuffer(r, *item.mesh) : Upload(*item.mesh);
    const Material& m = *item.material;
    GlProgram& p = Program(item.program);
    UseProgram(p);
    const glm::mat4 model = r.transform().localToWorldMatrix();
    const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(model));
    gl_.UniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(model));
    gl_.UniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl_.UniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    ApplyMaterial(p, m);
    // A mirrored object (negative scale) turns its winding round.
    gl_.FrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
    gl_.BindVertexArray(gm.vao);
    const auto [first, count] = gm.submeshes[static_cast<std::size_t>(item.submesh)];
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * 4));
    gl_.FrontFace(GL_CW);
    triangles_ += count / 3;
}

void GlRenderer::BuildParticleQuads(const ParticleSystem& ps, const QuadView& view) {
    const bool local = ps.simulationSpace == ParticleSpace::Local;
    const glm::mat4 m = ps.transform().localToWorldMatrix();
    // Farthest first, so soft edges blend over the particles behind them.
    particleOrder_.clear();
    for (const Particle& q : ps.particles()) {
        const glm::vec3 w = local ? glm::vec3(m * glm::vec4(q.position, 1)) : q.position;
        particleOrder_.emplace_back(glm::dot(w - view.position, view.forward), &q);
    }
    std::sort(particleOrder_.begin(), particleOrder_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [d, q] : particleOrder_) {
        const glm::vec3 c = local ? glm::vec3(m * glm::vec4(q->position, 1)) : q->position;
        const glm::vec3 r = view.right * (q->size * 0.5f), u = view.up * (q->size * 0.5f);
        quads_.AddQuad({c - r - u, c - r + u, c + r + u, c + r - u},
                       {glm::vec2(0, 1), glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1)},
                       q->color);
    }
}

void GlRenderer::DrawQuadItem(const DrawItem& item, const QuadView& view,
                              const glm::mat4& viewProj) {
    quads_.Clear();
    const Texture* texture = nullptr;
    if (item.particles)
        BuildParticleQuads(*item.particles, view);
    else
        texture = item.renderer->BuildQuads(quads_, view);
    if (quads_.empty()) return;
    scratch_.resize(quads_.vertices().size() * kFloatsPerVertex);
    float* out = scratch_.data();
    for (const QuadVertex& v : quads_.vertices()) {
        const float vals[kFloatsPerVertex] = {v.position.x, v.position.y, v.position.z, 0.0f,
                                              0.0f,         -1.0f,        v.uv.x,       v.uv.y,
                                              v.color.r,    v.color.g,    v.color.b,    v.color.a};
        std::memcpy(out, vals, sizeof vals);
        out += kFloatsPerVertex;
    }
    GlProgram& p = Program(item.program);
    UseProgram(p);
    SetWorldSpaceTransform(p, viewProj);
    const glm::vec4 c = item.material ? ToVec(item.material->color()) : glm::vec4(1.0f);
    gl_.Uniform4f(p.uColor, c.x, c.y, c.z, c.w);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D,
                    item.particles ? particleTex_ : TextureId(texture, whiteTex_));
    gl_.Uniform1f(p.uMainFlip, texture && texture->isRenderTarget() ? 1.0f : 0.0f);
    gl_.Disable(GL_CULL_FACE);
    StreamQuads(scratch_);
}

void GlRenderer::CollectDraws(const Camera& camera, const std::array<glm::vec4, 6>& planes) {
    draws_.clear();
    const auto& renderers = EnabledList<Renderer>::Current().items();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        Renderer* r = renderers[i];
        if (!r->visible) continue;
        if (!(camera.cullingMask & (1u << (r->gameObject().layer & 31)))) continue;
        const Mesh* mesh = r->drawnMesh();
        if (mesh && mesh->vertexCount() == 0) continue;
        // Out of view too: a label that comes into view later then finds its glyphs.
        if (!mesh) r->PrepareQuads();
        const Bounds b = r->worldBounds();
        if (!Visible(b, planes)) {
            ++culled_;
            continue;
        }
        DrawItem item;
        item.renderer = r;
        item.depth = glm::dot(b.center - camPos_, camFwd_);
        item.order = static_cast<std::uint32_t>(i);
        item.sortingOrder = r->sortingOrder;
        if (r->sharedMaterials.empty())
            r->sharedMaterials.push_back(std::make_shared<Material>(r->defaultShader()));
        if (!mesh) {
            // Quads (sprites, text): transparent, drawn unlit ("Lit" means the quad default).
            item.material = r->sharedMaterials[0].get();
            if (!item.material) continue;
            const ShaderId id = item.material->shader.id();
            item.program = static_cast<std::uint8_t>(id == ShaderId::Lit ? ShaderId::Sprite : id);
            item.transparent = true;
            draws_.push_back(item);
            continue;
        }
        item.mesh = mesh;
        item.deformed = r->deformsMesh();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (mesh->GetTriangles(s).empty()) continue;
            const std::size_t mi =
                std::min(static_cast<std::size_t>(s), r->sharedMaterials.size() - 1);
            Material* mat = r->sharedMaterials[mi].get();
            if (!mat) continue;
            item.submesh = static_cast<std::int16_t>(s);
            item.material = mat;
            const ShaderId id = mat->shader.id();
            int program = static_cast<int>(id);
            if (!mat->FindTexture(Material::MainTexId())) {
                if (id == ShaderId::Lit) program = kLitPlainProgram;
                if (id == ShaderId::Transparent) program = kTransparentPlainProgram;
            }
            item.program = static_cast<std::uint8_t>(program);
            item.transparent = mat->transparent();
            draws_.push_back(item);
        }
    }
    const auto& systems = EnabledList<ParticleSystem>::Current().items();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        ParticleSystem* ps = systems[i];
        if (ps->particles().empty()) continue;
        if (!(camera.cullingMask & (1u << (ps->gameObject().layer & 31)))) continue;
        DrawItem item;
        item.particles = ps;
        item.depth = glm::dot(ps->transform().position() - camPos_, camFwd_);
        item.order = static_cast<std::uint32_t>(renderers.size() + i);
        item.program = static_cast<std::uint8_t>(ShaderId::Particle);
        item.transparent = true;
        draws_.push_back(item);
    }
    // One list: opaque first, grouped by shader and front to back within a shader (saves
    // fill); then transparent by sorting order, back to front. List order breaks ties, so
    // the order is the same every frame (std::sort allocates nothing, unlike stable_sort).
    std::sort(draws_.begin(), draws_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (!a.transparent) {
            if (a.program != b.program) return a.program < b.program;
            if (a.depth != b.depth) return a.depth < b.depth;
        } else {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            if (a.depth != b.depth) return a.depth > b.depth;
        }
        if (a.order != b.order) return a.order < b.order;
        return a.submesh < b.submesh;
    });
}

void GlRenderer::DrawCamera(Camera& camera, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return;
    if (!camera.targetTexture && sceneFboActive_) {
        // Screen cameras draw into the scaled scene picture, upscaled to the screen later.
        currentTarget_ = nullptr;
        gl_.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        gl_.Viewport(0, 0, sceneDrawSize_.x, sceneDrawSize_.y);
    } else {
        BindTarget(camera.targetTexture.get(), size);
    }

    const glm::mat4 view = camera.worldToCameraMatrix();
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    glm::mat4 proj;
    if (camera.orthographic) {
        const float h = camera.orthographicSize, w = h * aspect;
        proj = glm::orthoLH_NO(-w, w, -h, h, camera.nearClipPlane, camera.farClipPlane);
    } else {
        proj = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, camera.nearClipPlane,
                                     camera.farClipPlane);
    }
    const glm::mat4 viewProj = proj * view;
    camPos_ = camera.transform().position();
    camFwd_ = camera.transform().forward();
    ++cameraStamp_;

    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_SCISSOR_TEST);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // The sky is drawn after the opaque objects, only where they left the far depth.
            gl_.Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor;
            gl_.ClearColor(c.r, c.g, c.b, c.a);
            gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            gl_.Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // The first light enabled; without one a soft light from above and behind.
    lightDir_ = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
    lightColor_ = glm::vec3(1.0f);
    const auto& lights = EnabledList<Light>::Current().items();
    if (!lights.empty()) {
        const Light& l = *lights.front();
        lightDir_ = glm::normalize(l.transform().forward());
        lightColor_ = glm::vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
    }

    CollectDraws(camera, FrustumPlanes(viewProj));
    const QuadView quadView{camPos_, camera.transform().right(), camera.transform().up(),
                            camera.transform().forward()};

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Disable(GL_BLEND);
    gl_.FrontFace(GL_CW);
    gl_.CullFace(GL_BACK);
    bool skyPending = camera.clearFlags == CameraClearFlags::Skybox;
    bool blending = false;
    for (const DrawItem& item : draws_) {
        if (item.transparent && !blending) {
            if (skyPending) DrawSky(glm::inverse(viewProj));
            skyPending = false;
            blending = true;
            gl_.Enable(GL_BLEND);
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                  GL_ONE_MINUS_SRC_ALPHA);
            gl_.DepthMask(GL_FALSE);
        }
        if (item.mesh)
            DrawMeshItem(item, viewProj);
        else
            DrawQuadItem(item, quadView, viewProj);
    }
    if (skyPending) DrawSky(glm::inverse(viewProj));
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
}

namespace {
// The largest rectangle of whole pixels that one opaque, untextured, upright UI quad paints
// over completely (x0, y0, x1, y1; empty when there is none worth leaving out): the scene's
// picture need not be copied there. A pixel is painted when its centre is inside the quad, so
// the rectangle is the quad's shrunk to whole pixels (and to its clip).
glm::ivec4 OpaqueCover(std::span<const UiDrawList> lists, glm::ivec2 size) {
    glm::ivec4 best(0);
    long bestArea = 0;
    for (const UiDrawList& list : lists)
        for (const UiQuad& q : list.quads) {
            if (q.texture) continue;
            const UiVertex* v = q.v;
            if (v[0].color.a < 1.0f || v[1].color.a < 1.0f || v[2].color.a < 1.0f ||
                v[3].color.a < 1.0f)
                continue;
            // Corners lower-left, upper-left, upper-right, lower-right: upright when the sides
            // share their coordinates.
            if (v[0].position.x != v[1].position.x || v[2].position.x != v[3].position.x ||
                v[0].position.y != v[3].position.y || v[1].position.y != v[2].position.y)
                continue;
            glm::vec4 r(std::min(v[0].position.x, v[2].position.x),
                        std::min(v[0].position.y, v[1].position.y),
                        std::max(v[0].position.x, v[2].position.x),
                        std::max(v[0].position.y, v[1].position.y));
            const glm::vec4& k = q.clipRect;
            if (q.clip && !(std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.z) &&
                            std::isfinite(k.w)))
                continue;  // the scissor it is drawn with is not a clip to rely on
            if (q.clip)
                r = {std::max(r.x, k.x), std::max(r.y, k.y), std::min(r.z, k.x + k.z),
                     std::min(r.w, k.y + k.w)};
            // Whole pixels inside the screen (a quad far off it, or not a number, covers none).
            const glm::vec2 screen(size);
            r = glm::clamp(r, glm::vec4(0.0f), glm::vec4(screen, screen));
            if (!(r.x < r.z && r.y < r.w)) continue;
            const glm::ivec4 c(static_cast<int>(std::ceil(r.x)), static_cast<int>(std::ceil(r.y)),
                               static_cast<int>(std::floor(r.z)), static_cast<int>(std::floor(r.w)));
            const long area = static_cast<long>(std::max(0, c.z - c.x)) * std::max(0, c.w - c.y);
            if (area > bestArea) {
                bestArea = area;
                best = c;
            }
        }
    // A small panel saves less than the extra rectangles cost to set up.
    return bestArea * 16 >= static_cast<long>(size.x) * size.y ? best : glm::ivec4(0);
}
}  // namespace

void GlRenderer::DrawUi(std::span<const UiDrawList> lists, glm::ivec2 size) {
    if (lists.empty()) return;
    BindTarget(nullptr, size);
    const glm::mat4 proj =
        glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1.0f, 1.0f);
    // Untextured quads (panels, the white flash) take the flat program, which a software
    // rasteriser fills much faster. Each program is set up on its first batch.
    std::array<bool, kUiKinds + 1> ready{};
    const auto use = [&](int slot) -> GlProgram& {
        GlProgram& p = Program(slot);
        UseProgram(p);
        if (!ready[static_cast<std::size_t>(slot - kUiProgram)]) {
            ready[static_cast<std::size_t>(slot - kUiProgram)] = true;
            SetWorldSpaceTransform(p, proj);
            gl_.Uniform4f(p.uColor, 1, 1, 1, 1);
        }
        return p;
    };
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.ActiveTexture(GL_TEXTURE0);

    // Batch consecutive quads with the same texture and clip.
    scratch_.clear();
    const Texture* batchTex = nullptr;
    bool batchClip = false;
    glm::vec4 batchRect(0.0f);
    const auto flush = [&] {
        if (scratch_.empty()) return;
        // A texture that cannot be drawn yet (an empty target) reads as white, as before.
        const unsigned tex = TextureId(batchTex, whiteTex_);
        GlProgram& p = use(tex != whiteTex_ ? kUiProgram + UiKind(batchTex, tex) : kUiFlatProgram);
        if (tex != whiteTex_) {
            gl_.BindTexture(GL_TEXTURE_2D, tex);
            gl_.Uniform1f(p.uMainFlip, batchTex->isRenderTarget() ? 1.0f : 0.0f);
        }
        if (batchClip) {
            gl_.Enable(GL_SCISSOR_TEST);
            gl_.Scissor(static_cast<GLint>(std::floor(batchRect.x)),
                        static_cast<GLint>(std::floor(batchRect.y)),
                        static_cast<GLsizei>(std::ceil(std::max(batchRect.z, 0.0f))),
                        static_cast<GLsizei>(std::ceil(std::max(batchRect.w, 0.0f))));
        } else {
            gl_.Disable(GL_SCISSOR_TEST);
        }
        StreamQuads(scratch_);
        scratch_.clear();
    };
    for (const UiDrawList& list : lists)
        for (const UiQuad& q : list.quads) {
            if (q.texture.get() != batchTex || q.clip != batchClip ||
                (q.clip && q.clipRect != batchRect)) {
                flush();
                batchTex = q.texture.get();
                batchClip = q.clip;
                batchRect = q.clipRect;
            }
            // A see-through quad (a touch catcher, a panel faded out) adds nothing to the
            // picture, but blending it would cost a pass over its pixels: it is drawn with no
            // area. It is still drawn, so its texture is uploaded and the driver has prepared
            // its state on the screen's first frame, not in the middle of a fade.
            const bool clear = q.v[0].color.a <= 0.0f && q.v[1].color.a <= 0.0f &&
                               q.v[2].color.a <= 0.0f && q.v[3].color.a <= 0.0f;
            static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
            for (int i : kOrder) {
                const UiVertex& v = q.v[clear ? 0 : i];
                scratch_.insert(scratch_.end(),
                                {v.position.x, v.position.y, 0.0f, 0.0f, 0.0f, 1.0f, v.uv.x, v.uv.y,
                                 v.color.r, v.color.g, v.color.b, v.color.a});
            }
        }
    flush();
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_BLEND);
}


void GlRenderer::RenderCamera(Camera& camera) {
    ++frameId_;
    const bool scene = sceneFboActive_;
    const glm::ivec2 size = camera.pixelSize();
    // Drawn now, straight into its target, or into the screen: through the scene's picture at
    // full size where the screen has no depth buffer.
    sceneFboActive_ = !camera.targetTexture && !options_.screenDepth && size.x > 0 && size.y > 0;
    if (sceneFboActive_) {
        EnsureSceneTarget(size, size);
        sceneKept_ = false;  // its picture is now this camera's alone
    }
    DrawCamera(camera, size);
    if (sceneFboActive_) CompositeScene(size);
    sceneFboActive_ = scene;
}

void GlRenderer::TexImageRgba(int width, int height, const std::uint8_t* rgba) {
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!bgraTexels_) {
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       rgba);
        return;
    }
    // Stored blue first, which Mesa's 8-bit fast path needs to read or write a picture; an
    // unsized format given BGRA texels makes it keep them in that order. Every colour texture
    // and target shares the one format, so a shader is prepared for it once, not per format.
    std::vector<std::uint8_t> bgra;
    if (rgba) {
        bgra.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    }
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   rgba ? bgra.data() : nullptr);
}

void GlRenderer::CompositeScene(glm::ivec2 size, glm::ivec4 cover) {
    BindTarget(nullptr, size);
    // One textured rectangle at any scale (or the bands around an opaque panel), not blended:
    // Mesa's software rasteriser fills that on its 8-bit fast path (BGRA pictures, no depth on
    // the screen) in under half the time of a scaling blit, and at full size as fast as a copy,
    // to the same pixels. With a copy at
    // full size, the rectangle's shader would first be prepared in the middle of a day, when
    // the automatic scale first drops; and into a window the copy is a blit with an internal
    // shader of the driver, which its shader cache does not keep (compiled at every launch,
    // 50 ms).
    GlProgram& p = Program(kUpscaleProgram);
    UseProgram(p);
    SetWorldSpaceTransform(p, glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
    gl_.Uniform4f(p.uColor, 1, 1, 1, 1);
    gl_.Uniform1f(p.uMainFlip, 0.0f);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, sceneColor_);
    scratch_.clear();
    // Where a screen coordinate (in pixels, along an axis of `screen` pixels) samples the
    // picture, as a share of the picture's `whole` texels of which the scene filled `drawn`.
    // A scene that fills its picture spans it edge to edge. One drawn in a corner of a larger
    // picture maps the first and last pixel centres onto its first and last texel centres, so
    // that filtering never reaches the texels beyond it, which hold older frames.
    const auto texel = [](int at, int screen, int drawn, int whole) {
        const float x = static_cast<float>(at);
        if (drawn >= whole) return x / static_cast<float>(screen);
        const float step =
            screen > 1 ? static_cast<float>(drawn - 1) / static_cast<float>(screen - 1) : 0.0f;
        return (0.5f + (x - 0.5f) * step) / static_cast<float>(whole);
    };
    // Rectangles in pixels; the screen spans 0 to 1.
    const auto rect = [&](int x0, int y0, int x1, int y1) {
        if (x1 <= x0 || y1 <= y0) return;
        const float px0 = static_cast<float>(x0) / static_cast<float>(size.x);
        const float px1 = static_cast<float>(x1) / static_cast<float>(size.x);
        const float py0 = static_cast<float>(y0) / static_cast<float>(size.y);
        const float py1 = static_cast<float>(y1) / static_cast<float>(size.y);
        const float u0 = texel(x0, size.x, sceneDrawSize_.x, sceneFboSize_.x);
        const float u1 = texel(x1, size.x, sceneDrawSize_.x, sceneFboSize_.x);
        const float v0 = texel(y0, size.y, sceneDrawSize_.y, sceneFboSize_.y);
        const float v1 = texel(y1, size.y, sceneDrawSize_.y, sceneFboSize_.y);
        const float corners[6][4] = {{px0, py0, u0, v0}, {px1, py0, u1, v0},
                                     {px1, py1, u1, v1}, {px0, py0, u0, v0},
                                     {px1, py1, u1, v1}, {px0, py1, u0, v1}};
        for (const auto& c : corners)
            scratch_.insert(scratch_.end(), {c[0], c[1], 0.0f, 0.0f, 0.0f, 1.0f, c[2], c[3],
                                             1.0f, 1.0f, 1.0f, 1.0f});
    };
    if (cover.z <= cover.x || cover.w <= cover.y) {
        rect(0, 0, size.x, size.y);
    } else {
        rect(0, 0, size.x, cover.y);
        rect(0, cover.w, size.x, size.y);
        rect(0, cover.y, cover.x, cover.w);
        rect(cover.z, cover.y, size.x, cover.w);
    }
    const std::size_t drawn = triangles_;  // the count is of what the frame shows, not this
    StreamQuads(scratch_);
    triangles_ = drawn;
    scratch_.clear();
}

void GlRenderer::EnsureSceneTarget(glm::ivec2 size, glm::ivec2 screen) {
    if (size != sceneDrawSize_) sceneKept_ = false;
    sceneDrawSize_ = size;
    // The picture keeps the largest size the automatic scale has asked for, and a smaller scale
    // draws in its corner: a picture of megabytes is not made and freed each time the scale
    // steps up and down, which left the heap fragmented (a day's peak at 540 x 960 was up to
    // 5 MB higher). It is made again when it is too small, or larger than the screen (the
    // window shrank).
    const bool fits = sceneFbo_ && size.x <= sceneFboSize_.x && size.y <= sceneFboSize_.y &&
                      sceneFboSize_.x <= screen.x && sceneFboSize_.y <= screen.y;
    if (fits) return;
    SizeColourDepthTarget(sceneFbo_, sceneColor_, &sceneDepth_, size, true,
                          "the scene's frame buffer");
    sceneFboSize_ = size;
}

void GlRenderer::ReadSceneTime() {
    // Results arrive a frame or two late; a query is read only once it is ready, never waited on.
    for (std::size_t n = 0; n < timerQueries_.size(); ++n) {
        const std::size_t i = (timerNext_ + n) % timerQueries_.size();
        if (!timerPending_[i]) continue;
        GLuint ready = 0;
        gl_.GetQueryObjectuiv(timerQueries_[i], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) break;
        GLuint ns = 0;
        gl_.GetQueryObjectuiv(timerQueries_[i], GL_QUERY_RESULT, &ns);
        timerPending_[i] = false;
        renderScale_.Report(static_cast<float>(ns) * 1e-6f);
    }
}

void GlRenderer::RenderFrame() {
    World* world = World::CurrentOrNull();
    if (!world) return;
    triangles_ = 0;
    culled_ = 0;
    ++frameId_;
    // Forget deformed copies of skinned renderers that are gone.
    std::erase_if(skinned_, [](const auto& kv) { return kv.second.life.expired(); });
    currentProgram_ = nullptr;

    const Screen& screen = Screen::Current();
    const glm::ivec2 size(screen.width, screen.height);
    renderScale_.FitScreen(size);
    if (renderScale_.automatic() && !renderScale_.seeded() && size.x > 0 && size.y > 0) {
        // A GPU starts at full resolution; a software rasteriser from what its threads fill
        // in a frame's budget (measured: about 300,000 lit pixels a thread).
        float guess = 1.0f;
        if (softwareRasteriser_)
            guess = std::sqrt(300000.0f * rasterThreads_ /
                              (static_cast<float>(size.x) * static_cast<float>(size.y)));
        renderScale_.Seed(guess);
    }
    // How the frame's drawing is timed for the automatic scale. A GPU answers timer queries a
    // frame or two late, without waiting. Mesa's software rasteriser draws markedly slower
    // while a query runs (measured at 1080 x 1920 and the same scale: 11 to 12 ms a running
    // frame against 6.5), and its drawing is work on this machine's cores anyway: it is timed
    // on the clock, from here until the GL has finished the frame. Its buffer swap would wait
    // for that finish, so waiting here costs nothing.
    const bool timed = timersUsable_ && renderScale_.automatic();
    const bool clockTimed = timed && softwareRasteriser_;
    const bool queryTimed = timed && !softwareRasteriser_;
    const auto drawStart = std::chrono::steady_clock::now();
    if (queryTimed) ReadSceneTime();
    const glm::ivec2 sceneSize = renderScale_.SceneSize(size);
    // Without a depth buffer on the screen the scene is always drawn into its own picture.
    sceneFboActive_ = (sceneSize != size || !options_.screenDepth) && size.x > 0 && size.y > 0;
    if (sceneFboActive_) EnsureSceneTarget(sceneSize, size);
    const bool keepScene = keepScene_ && sceneKept_ && sceneFboActive_;
    keepScene_ = false;

    // Cameras with a target first, then the screen's by depth; ties keep the enabling order
    // (an insertion sort: stable, few cameras, and no allocation).
    cameras_.clear();
    for (Camera* c : EnabledList<Camera>::Current().items()) {
        const auto before = [c](const Camera* o) {
            const bool ct = c->targetTexture != nullptr, ot = o->targetTexture != nullptr;
            if (ct != ot) return ct;
            return c->depth < o->depth;
        };
        auto at = cameras_.end();
        while (at != cameras_.begin() && before(*(at - 1))) --at;
        cameras_.insert(at, c);
    }
    // The whole frame's drawing is timed: a heavy UI (a full-screen card) leaves the scene
    // less time, and the scene is what the scale can make cheaper.
    // A frame that keeps the last scene says nothing about what the scene costs.
    const bool querying = queryTimed && !keepScene && !timerPending_[timerNext_];
    if (querying) gl_.BeginQuery(GL_TIME_ELAPSED, timerQueries_[timerNext_]);
    bool screenDrawn = false;
    for (Camera* c : cameras_) {
        const bool screen = !c->targetTexture;
        if (!(screen && keepScene))
            World::SafeCall(c, "Render", [&] { DrawCamera(*c, c->pixelSize()); });
        if (screen) screenDrawn = true;
    }
    sceneKept_ = screenDrawn && sceneFboActive_;
    if (!screenDrawn) {
        // No camera on the screen: clear it, as a black frame says "nothing to see".
        BindTarget(nullptr, size);
        gl_.ClearColor(0, 0, 0, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::span<const UiDrawList> ui;
    World::SafeCall(nullptr, "Render UI", [&] { ui = UiRenderQueue::Current().Build(size); });
    if (screenDrawn && sceneFboActive_) CompositeScene(size, OpaqueCover(ui, size));
    World::SafeCall(nullptr, "Render UI", [&] { DrawUi(ui, size); });
    if (querying) {
        gl_.EndQuery(GL_TIME_ELAPSED);
        timerPending_[timerNext_] = true;
        timerNext_ = (timerNext_ + 1) % timerQueries_.size();
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    // Hand the frame to the GL now: without a buffer swap (offscreen runs) nothing else ends
    // the driver's frame, and its queue of commands and released buffers grows without bound.
    if (clockTimed && !keepScene) {
        gl_.Finish();
        renderScale_.Report(
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - drawStart)
                .count());
    } else {
        gl_.Flush();
    }
}

Image GlRenderer::ReadPixels(RenderTexture* source, const RectInt& rect) {
    const Screen& screen = Screen::Current();
    glm::ivec2 size(screen.width, screen.height);
    if (source) {
        BindTarget(source, {source->width(), source->height()});
        size = {source->width(), source->height()};
    } else {
        BindTarget(nullptr, size);
    }
    const int x0 = std::clamp(rect.x, 0, size.x), y0 = std::clamp(rect.y, 0, size.y);
    const int x1 = std::clamp(rect.x + rect.width, 0, size.x);
    const int y1 = std::clamp(rect.y + rect.height, 0, size.y);
    Image out(x1 - x0, y1 - y0);
    if (out.width == 0 || out.height == 0) return out;
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows run bottom-up; rect.y counts from the top: turned over in place, a row at a time.
    gl_.ReadPixels(x0, size.y - y1, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE,
                   out.rgba.data());
    const auto stride = static_cast<std::ptrdiff_t>(out.width) * 4;
    for (int y = 0, down = out.height - 1; y < down; ++y, --down)
        std::swap_ranges(out.rgba.begin() + y * stride, out.rgba.begin() + (y + 1) * stride,
                         out.rgba.begin() + down * stride);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    return out;
}

Image GlRenderer::ReadTexture(const GlTexture& copy) {
    const GlTexture* g = &copy;
    if (g->owner != token_ || g->w <= 0 || g->h <= 0) return Image();
    GLint bound = 0;
    gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    unsigned fbo = 0;
    gl_.GenFramebuffers(1, &fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->tex, 0);
    Image out(g->w, g->h);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, g->w, g->h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(bound));
    gl_.DeleteFramebuffers(1, &fbo);
    return out;
}

}  // namespace engine::gl
