/*
 * Turns a change of the pause flag into one walk over the object's children. Pausing fills lists
 * with what it stops, and resuming works from those lists alone, so a component added during a
 * pause is not touched when it ends. Destroyed entries are skipped through their Refs.
 */
#include "core/helper/Pausable.h"

#include "core/helper/ComponentExtensions.h"
#include "engine/scene/GameObject.h"

namespace {
template <class T>
std::vector<engine::Ref<T>> Refs(const std::vector<T*>& raw) {
    return {raw.begin(), raw.end()};
}
}  // namespace

void Pausable::Update() {
    if (pausing == prevPausing) return;
    if (pausing)
        Pause();
    else
        Resume();
    prevPausing = pausing;
}

bool Pausable::Ignored(const engine::GameObject& object) const {
    for (const auto& ignored : ignoreGameObjects)
        if (ignored.get() == &object) return true;
    return false;
}

void Pausable::Pause() {
    engine::GameObject& root = gameObject();
    // These two lists are cleared and filled together: entry i of one belongs to entry i of the
    // other.
    pausingRigidbodies.clear();
    rigidbodyVelocities.clear();
    for (engine::Rigidbody* body : root.GetComponentsInChildren<engine::Rigidbody>()) {
        // A body already asleep is not recorded, so Resume does not wake it.
        if (body->IsSleeping() || Ignored(body->gameObject())) continue;
        pausingRigidbodies.emplace_back(body);
        rigidbodyVelocities.emplace_back(*body);
        body->Sleep();
    }
    pausingMonoBehaviours.clear();
    for (engine::Component* c : root.GetComponentsInChildren<engine::Component>()) {
        // Skipping this component keeps its own Update from being switched off with the rest, and
        // skipping disabled ones keeps Resume from enabling them.
        if (c == this || !c->enabled() || !ComponentExtensions::IsScript(*c) ||
            Ignored(c->gameObject()))
            continue;
        pausingMonoBehaviours.emplace_back(c);
    }
    // Disabling starts once the list is complete, so every enabled() check above sees the state
    // from before the pause.
    for (auto& c : pausingMonoBehaviours)
        if (c) c->SetEnabled(false);
    animators = Refs(root.GetComponentsInChildren<engine::Animator>());
    particles = Refs(root.GetComponentsInChildren<engine::ParticleSystem>());
    PauseAnimators(&animators, true);
    PauseParticles(&particles, true);
}

void Pausable::Resume() {
    for (std::size_t i = 0; i < pausingRigidbodies.size(); ++i) {
        engine::Rigidbody* body = pausingRigidbodies[i].get();
        // The index still advances past a destroyed body, which keeps the later velocities matched
        // to their bodies.
        if (!body) continue;
        body->WakeUp();
        body->velocity = rigidbodyVelocities[i].velocity;
        body->angularVelocity = rigidbodyVelocities[i].angularVeloccity;
    }
    for (auto& c : pausingMonoBehaviours)
        if (c) c->SetEnabled(true);
    PauseAnimators(&animators, false);
    PauseParticles(&particles, false);
}

void Pausable::PauseAnimators(const std::vector<engine::Ref<engine::Animator>>* source,
                              bool isPause) {
    if (!source) return;
    for (const auto& a : *source)
        if (a) a->SetEnabled(!isPause);
}

void Pausable::PauseParticles(const std::vector<engine::Ref<engine::ParticleSystem>>* source,
                              bool isPause) {
    if (!source) return;
    for (const auto& p : *source) {
        if (!p) continue;
        if (isPause)
            p->Pause(true);
        else
            p->Play(true);
    }
}
