#pragma once

#include <memory>

namespace engine {

// Base of everything the scene owns (game objects and components). It carries the liveness
// token that Ref<T> watches: the token dies when the object is really destroyed, which for
// Destroy() is at the end of the frame, not at the call.
class Object {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<const void> LifeToken() const { return life_; }
    // True until the object is destroyed (and already false inside the destructor).
    bool IsAlive() const { return static_cast<bool>(life_); }
    // Destroy() was called on it (or on an ancestor) and it awaits the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    Object() : life_(std::make_shared<char>(0)) {}
    void KillToken() { life_.reset(); }

private:
    friend class World;
    friend class GameObject;
    std::shared_ptr<const void> life_;
    bool destroyPending_ = false;
};

}  // namespace engine
