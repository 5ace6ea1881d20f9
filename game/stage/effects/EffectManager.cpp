/*
 * Plays particle effects from four pools, one for each template. The public create calls all go
 * through Spawn, which reuses an inactive top-level copy or has AddCopy make one, while Prewarm
 * fills a pool ahead of time. A copy is free when it is inactive and has no parent; no separate
 * flag is kept, so changing either from outside changes what the pool may hand out. Awake
 * registers the manager in a process-state slot, and OnDestroy settles what the pools still hold.
 */
#include "game/stage/effects/EffectManager.h"

#include <stdexcept>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace {

struct LiveEffectManager {
    engine::Ref<EffectManager> instance;
};

LiveEffectManager& Live() {
    return engine::ProcessState::Current().Get<LiveEffectManager>();
}

const engine::ComponentRegistrar<EffectManager> registrar(
    "EffectManager", [](EffectManager& c, engine::FieldReader& r) {
        r.Read("coinEffect", c.coinEffect)
            .Read("confettiEffect", c.confettiEffect)
            .Read("dirtyCloud", c.dirtyCloud)
            .Read("puffCloud", c.puffCloud);
    });

}  // namespace

EffectManager* EffectManager::Instance() {
    const engine::Ref<EffectManager>& live = Live().instance;
    return live ? live.get() : nullptr;
}

EffectManager* EffectManager::Create(engine::GameObject* parent) {
    auto* manager = engine::InstantiateTemplate<EffectManager>(kPath, parent);
    return manager;
}

void EffectManager::Awake() {
    LiveEffectManager& live = Live();
    // The comparison keeps a manager that is already registered from destroying itself.
    if (live.instance && live.instance.get() != this)
        engine::DestroyImmediate(&live.instance->gameObject());
    live.instance = engine::Ref<EffectManager>(this);
    engine::DontDestroyOnLoad(&gameObject());
}

engine::ParticleSystem* EffectManager::CreateCoinEffect(const glm::vec3& position) {
    return Spawn(coinEffect, coinPool, "coinEffect", position);
}

engine::ParticleSystem* EffectManager::CreateConfettiEffect(const glm::vec3& position) {
    return Spawn(confettiEffect, confettiPool, "confettiEffect", position);
}

engine::ParticleSystem* EffectManager::CreateDirtyCloud(const glm::vec3& position) {
    return Spawn(dirtyCloud, dirtyPool, "dirtyCloud", position);
}

engine::ParticleSystem* EffectManager::CreatePuffCloud(const glm::vec3& position) {
    return Spawn(puffCloud, puffPool, "puffCloud", position);
}

void EffectManager::PrewarmPuffClouds(int count) {
    Prewarm(puffCloud, puffPool, count);
}

void EffectManager::PrewarmConfetti(int count) {
    Prewarm(confettiEffect, confettiPool, count);
}

void EffectManager::Prewarm(const std::shared_ptr<engine::ParticleSystem>& effect, Pool& pool,
                            int count) {
    // A missing template is passed over here, while Spawn throws for it, so building a stage does
    // not fail for an effect that may never be asked for.
    if (!effect) return;
    // Dead Refs must go first, because the loop below dereferences every copy.
    std::erase_if(pool.copies, [](const auto& copy) { return !copy; });
    int idle = 0;
    for (const auto& copy : pool.copies)
        if (!copy->gameObject().activeSelf() && !copy->gameObject().parent()) ++idle;
    // Counting goes on from the idle copies found: with one idle and a count of 3 it adds two, and
    // with three or more idle it adds none. Surplus copies are left alone.
    for (; idle < count; ++idle) AddCopy(*effect, pool, true);
}

engine::ParticleSystem* EffectManager::AddCopy(const engine::ParticleSystem& effect, Pool& pool,
                                               bool idle) {
    engine::ParticleSystem* copy = engine::Instantiate(effect, nullptr);
    // Ending goes back to the pool instead of removing the copy.
    for (auto* ps : copy->gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        if (ps->stopAction == engine::ParticleStopAction::Destroy) {
            // Only systems that would have destroyed themselves are changed, and each is noted in
            // `recycled`, so that OnDestroy can give back exactly the action it had. Systems with
            // another stop action keep it.
            ps->stopAction = engine::ParticleStopAction::Disable;
            pool.recycled.emplace_back(ps);
        }
    if (idle) {
        // Nothing has been emitted yet (particles are born in Update); waking it plays it anew.
        copy->gameObject().SetActive(false);
        copy->Stop(true, true);
    }
    pool.copies.emplace_back(copy);
    return copy;
}

void EffectManager::OnDestroy() {
    // Idle copies go with the manager; playing ones end as their templates say.
    for (Pool* pool : {&coinPool, &confettiPool, &dirtyPool, &puffPool}) {
        for (const auto& copy : pool->copies) {
            // A copy with a parent belongs to that object now, so it is not removed here.
            if (!copy || copy->gameObject().parent()) continue;
            if (!copy->gameObject().activeSelf()) {
                engine::Destroy(&copy->gameObject());
                continue;
            }
        }
        // No manager will reuse these copies, so systems still playing get their Destroy action
        // back; left on Disable they would stay in the scene, inactive, after ending. This has to
        // run before `recycled` is cleared.
        for (const auto& ps : pool->recycled)
            if (ps && ps->gameObject().activeInHierarchy())
                ps->stopAction = engine::ParticleStopAction::Destroy;
        pool->copies.clear();
        pool->recycled.clear();
    }
}

engine::ParticleSystem* EffectManager::Spawn(const std::shared_ptr<engine::ParticleSystem>& effect,
                                             Pool& pool, const char* field,
                                             const glm::vec3& position) {
    if (!effect)
        throw std::logic_error(std::string("EffectManager on ") + gameObject().Path() + ": " +
                               field + " is not set");
    // Dropping dead copies lets the scan below dereference without checking, and dropping parented
    // ones keeps it from taking an effect that another object owns. Once dropped, a copy does not
    // come back to the pool, even if it is later moved to the top level.
    std::erase_if(pool.copies,
                  [](const auto& copy) { return !copy || copy->gameObject().parent() != nullptr; });
    std::erase_if(pool.recycled, [](const auto& ps) { return !ps; });
    for (const auto& copy : pool.copies) {
        engine::GameObject& object = copy->gameObject();
        if (object.activeSelf()) continue;
        copy->transform().SetPosition(position);
        object.SetActive(true);  // plays again from the start, as its template does on waking
        return copy.get();
    }
    // Every pooled copy is in use, so the pool grows by one; there is no upper limit. With two
    // puffs playing, a third request makes a third copy.
    engine::ParticleSystem* copy = AddCopy(*effect, pool, false);
    // Particles are born in Update, so moving the copy now places its first burst here.
    copy->transform().SetPosition(position);
    return copy;
}
