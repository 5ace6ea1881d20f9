/*
 * Converts between local placement, which is stored, and world placement, which is derived through
 * the parent chain. Setters of world values solve for the local value and then call Moved, which
 * advances an epoch shared by all transforms. A world matrix is reused only while its stamp equals
 * that epoch, so any code that changes a placement or a parent must call Moved.
 */
#include "engine/scene/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {
namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign: -90 stays -90 and becomes 270 below, while 725 becomes 5.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    // Values a hair below zero come back as 360 after the fmod; report them as 0.
    if (d > 359.9999f) d = 0.0f;
    return d;
}
}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts on a vector first, hence roll, pitch, yaw.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
    // M = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // This element is -sin(pitch). The others read below are sines and cosines of yaw or roll
    // times cos(pitch), which cancels in atan2 while it is positive.
    const float m12 = m[2][1];
    float x, y, z;
    // Beyond these limits, within about 0.26 degrees of vertical, cos(pitch) is too near 0 for
    // those ratios to be reliable.
    if (m12 < 0.99999f && m12 > -0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it in yaw.
        x = m12 <= -0.99999f ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Pitch 90 with yaw 30 and roll 10 comes back as yaw 20 and roll 0, the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
    // keptAt_ starts at 0 and the epoch at 1, so the first read always computes.
    if (keptAt_ == epoch_) return world_;
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                            glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* p = parent();
    // The recursion also refreshes each ancestor's kept matrix, which siblings then reuse.
    world_ = p ? p->localToWorldMatrix() * local : local;
    keptAt_ = epoch_;
    return world_;
}

glm::vec3 Transform::position() const {
    // The local position is in the parent's space, so this object's own rotation and scale play no
    // part.
    if (const Transform* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (const Transform* p = parent())
        localPosition_ = p->InverseTransformPoint(world);
    else
        localPosition_ = world;
    Moved();
}

glm::quat Transform::rotation() const {
    if (const Transform* p = parent()) return p->rotation() * localRotation_;
    return localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    if (const Transform* p = parent())
        localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
    else
        localRotation_ = glm::normalize(q);
    Moved();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::lossyScale() const {
    if (const Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target closer than 1e-6 units gives no usable direction, so the rotation is left alone.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 right = glm::cross(worldUp, dir);
    // The cross product vanishes when looking along worldUp; with the default worldUp, the x axis
    // is perpendicular to that direction.
    if (glm::dot(right, right) < 1e-12f) right = glm::vec3(1, 0, 0);
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(dir, right);
    // The columns are where local x, y and z end up, so forward() then returns dir.
    SetRotation(glm::quat_cast(glm::mat3(right, up, dir)));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    owner_.SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::childCount() const { return owner_.childCount(); }

Transform& Transform::GetChild(std::size_t index) const {
    return owner_.GetChild(index)->transform();
}

Transform* Transform::Find(std::string_view path) const {
    const GameObject* current = &owner_;
    // An empty path returns this transform, and a trailing slash is ignored.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (std::size_t i = 0; i < current->childCount(); ++i) {
            if (current->GetChild(i)->name == head) {
                next = current->GetChild(i);
                // The first child of that name wins with no backtracking: if it lacks the rest of
                // the path, a later namesake is not tried.
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return &const_cast<GameObject*>(current)->transform();
}

}  // namespace engine
