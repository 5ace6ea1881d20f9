/*
 * Finds the main camera and converts points between world and pixel space. Enabling or disabling a
 * camera edits its world's EnabledList, whose version tells main() whether its cached answer still
 * holds. The matrices are worked out from the transform and fields on each call, and both point
 * conversions build on them and on pixelSize(), so a changed target texture or field shows at the
 * next call.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/loop/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/scene/EnabledList.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

constexpr std::string_view kMainTag = "MainCamera";

// What Camera::main found, and for which state of the camera list.
struct MainCameraCache {
    std::uint64_t listVersion = ~std::uint64_t{0};
    Camera* camera = nullptr;
    bool tagged = false;
};

}  // namespace

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    const EnabledList<Camera>& cameras = EnabledList<Camera>::Current();
    MainCameraCache& cache = world->state().Get<MainCameraCache>();
    // A cached null counts as an answer too. The tag is compared as well as the version, so a
    // fallback that gains the tag, or a tagged camera that loses it, brings a new search.
    if (cache.listVersion == cameras.version() &&
        (!cache.camera || (cache.camera->gameObject().tag == kMainTag) == cache.tagged))
        return cache.camera;
    cache = {cameras.version(), nullptr, false};
    for (Camera* c : cameras.items()) {
        if (c->gameObject().tag == kMainTag) {
            cache.camera = c;
            cache.tagged = true;
            break;
        }
        // The first camera is only a fallback: the loop goes on, and a tagged one found later
        // replaces it.
        if (!cache.camera) cache.camera = c;
    }
    return cache.camera;
}

void Camera::OnEnable() {
    EnabledList<Camera>::Of(*this).Add(this);
    // The slot main() keeps its answer in is made with a camera, not in the frame that first asks.
    gameObject().world().state().Get<MainCameraCache>();
}

void Camera::OnDisable() {
    EnabledList<Camera>::Of(*this).Remove(this);
}

void Camera::Render() {
    Graphics::Current().backend->RenderCamera(*this);
}

glm::ivec2 Camera::pixelSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    const Screen& s = Screen::Current();
    return {s.width, s.height};
}

float Camera::aspect() const {
    const glm::ivec2 size = pixelSize();
    // A height of 0 gives 1, which avoids a division by zero.
    return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    const glm::ivec2 size = pixelSize();
    // In perspective, w is 0 for a point level with the eye, which then lands at the picture's
    // centre. Behind the camera the returned depth is negative.
    const glm::vec2 ndc = clip.w != 0.0f ? glm::vec2(clip) / clip.w : glm::vec2(0.0f);
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(size.x),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(size.y), view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::ivec2 size = pixelSize();
    const glm::vec2 ndc(screen.x / static_cast<float>(size.x) * 2.0f - 1.0f,
                        screen.y / static_cast<float>(size.y) * 2.0f - 1.0f);
    const glm::mat4 invProj = glm::inverse(projectionMatrix());
    glm::vec4 dir = invProj * glm::vec4(ndc, 0.5f, 1.0f);
    dir /= dir.w;
    // Scale the view-space point so that its depth equals the requested distance.
    glm::vec3 view = glm::vec3(dir);
    // Orthographic rays run parallel to z, so only the depth is replaced. Perspective rays start
    // at the eye, so the whole point is scaled: (1, 2, 4) with a distance of 10 becomes (2.5, 5,
    // 10).
    if (orthographic)
        view.z = screen.z;
    else
        view *= screen.z / view.z;
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(view, 1.0f));
}

}  // namespace engine
