/*
 * Builds tweens, advances them once per tween phase and ends them. A factory function fills a
 * TweenData in pooled memory and gives it to the runner, which owns it and returns a weak handle.
 * On each phase the runner steps its list in order: a step uses up the delay, captures the start
 * value, then applies eased values until the last loop ends the tween. Ending only marks a tween;
 * the list is swept once no walk is in progress, so callbacks can add and kill tweens freely. The
 * runner and the memory pool both live in the process state.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/loop/World.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

using Data = detail::TweenData;
using Kind = Data::Kind;

// The tweens of one World, advanced by its tween-phase hook.
class TweenRunner {
public:
    // Binds to the World that is current now. The hook captures this, so the runner must neither
    // be copied nor go away without removing it. With no current World there is no hook, and
    // tweens are stored but not advanced.
    TweenRunner() : world_(World::CurrentOrNull()) {
        if (world_) hook_ = world_->AddHook(World::Phase::Tween, [this] { Advance(); });
    }
    ~TweenRunner() {
        if (world_) world_->RemoveHook(hook_);
    }
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    Tween Add(std::shared_ptr<Data> data) {
        // The weak handle has to be taken before data is moved into the list, which then holds the
        // owning reference.
        Tween handle{std::weak_ptr<Data>(data)};
        tweens_.push_back(std::move(data));
        return handle;
    }

    template <class Pred>
    int KillWhere(Pred&& pred, bool complete) {
        int count = 0;
        // Completion callbacks may add tweens: walk by index over the ones present now.
        ++walking_;
        // The list cannot shrink while walking_ is above zero, so the first n indices stay valid
        // even if callbacks append.
        const std::size_t n = tweens_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // A copy of the pointer, not a reference into the list: a callback that adds a tween
            // may reallocate the vector.
            std::shared_ptr<Data> d = tweens_[i];
            // Tweens ended earlier, perhaps by a callback in this same walk, are not ended or
            // counted again.
            if (d->finished || !pred(*d)) continue;
            End(*d, complete);
            ++count;
        }
        --walking_;
        // Does nothing when this kill was made from a callback of an outer walk; that walk sweeps
        // when it finishes.
        Sweep();
        return count;
    }

    std::size_t activeCount() const {
        // Ended tweens can stay in the list until the next sweep, so its size would count too
        // many.
        return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                      [](const auto& d) { return !d->finished; }));
    }

    // Ends a tween; with complete it first shows its end value and calls OnComplete.
    static void End(Data& d, bool complete) {
        if (d.finished) return;
        // Marked before any setter or callback runs, so a kill of this same tween from inside them
        // returns at once and OnComplete cannot run twice.
        d.finished = true;
        // With the target gone, the transform must not be touched and OnComplete is not called,
        // even if completion was asked for.
        if (!complete || !Alive(d)) return;
        // A tween completed during its delay, or before its first step, has no start value yet,
        // and Apply blends from it.
        if (!d.started) Capture(d);
        Apply(d, EndFraction(d));
        if (d.onComplete) {
            // Moved to a local, so the callable does not depend on the tween's own field while it
            // runs.
            auto fn = std::move(d.onComplete);
            World::SafeCall(nullptr, "a tween's OnComplete", fn);
        }
    }

private:
    // A tween that watches nothing counts as alive for good; whatever its getter and setter use
    // must outlast it.
    static bool Alive(const Data& d) { return !d.watchesLife || !d.life.expired(); }

    static void Capture(Data& d) {
        d.started = true;
        switch (d.kind) {
            case Kind::Position:
                d.from = d.transform->position();
                break;
            case Kind::LocalPosition:
                d.from = d.transform->localPosition();
                break;
            case Kind::PositionY:
                // Only the height is kept; Apply reads x and z afresh.
                d.from.y = d.transform->position().y;
                break;
            case Kind::Rotation:
                d.fromRotation = d.transform->rotation();
                break;
            case Kind::LocalRotation:
                d.fromRotation = d.transform->localRotation();
                break;
            case Kind::Scale:
                d.from = d.transform->localScale();
                break;
            case Kind::Float:
                d.from.x = d.getFloat ? d.getFloat() : 0.0f;
                break;
            case Kind::Call:
                break;
        }
    }

    // Progress through the tween's values at the end of its last loop: a yoyo that ran an even
    // number of legs is back at its start.
    static float EndFraction(const Data& d) {
        // The planned count decides, not the loops run so far: two yoyo loops end at 0 even when
        // completed during the first. An endless yoyo has loops = -1 and ends at 1.
        if (d.loopType == LoopType::Yoyo && d.loops > 0 && d.loops % 2 == 0) return 0.0f;
        return 1.0f;
    }

    static void Apply(Data& d, float fraction) {
        // Linear skips the curve switch. For Back and Elastic e may leave 0..1, and the blend then
        // extrapolates: from 2 to 12 with e = 1.1 gives 13.
        const float e = d.ease == Ease::Linear ? fraction : EvaluateEase(d.ease, fraction);
        auto lerp = [&](const glm::vec3& a, const glm::vec3& b) { return a + (b - a) * e; };
        switch (d.kind) {
            case Kind::Position:
                d.transform->SetPosition(lerp(d.from, d.to));
                break;
            case Kind::LocalPosition:
                d.transform->SetLocalPosition(lerp(d.from, d.to));
                break;
            case Kind::PositionY: {
                // Starts from the current position, so x and z changes made by other code or
                // tweens during this one are kept.
                glm::vec3 p = d.transform->position();
                p.y = d.from.y + (d.to.y - d.from.y) * e;
                d.transform->SetPosition(p);
                break;
            }
            case Kind::Rotation:
                // glm's slerp takes the shorter arc, so a turn of 270 degrees from zero goes 90
                // degrees the other way.
                d.transform->SetRotation(glm::slerp(d.fromRotation, d.toRotation, e));
                break;
            case Kind::LocalRotation:
                d.transform->SetLocalRotation(glm::slerp(d.fromRotation, d.toRotation, e));
                break;
            case Kind::Scale:
                d.transform->SetLocalScale(lerp(d.from, d.to));
                break;
            case Kind::Float:
                if (d.setFloat) d.setFloat(d.from.x + (d.to.x - d.from.x) * e);
                break;
            case Kind::Call:
                break;
        }
    }

    // Moves one tween on by dt seconds of its own clock.
    static void Step(Data& d, float dt) {
        // An earlier callback in this walk may have ended the tween after the walk began.
        if (d.finished) return;
        if (!Alive(d)) {
            d.finished = true;
            return;
        }
        if (d.delayElapsed < d.delay) {
            d.delayElapsed += dt;
            if (d.delayElapsed < d.delay) return;
            // Time beyond the delay is carried into the tween: with a delay of 0.5, 0.4 already
            // waited and dt 0.25, it starts 0.15 s in. Setting delayElapsed to the delay keeps
            // this branch from running again.
            dt = d.delayElapsed - d.delay;
            d.delayElapsed = d.delay;
        }
        if (!d.started) Capture(d);
        d.elapsed += dt;
        // One pass per loop finished in this step. With a duration of 0.5 and elapsed at 1.2, two
        // loops are counted and the third is shown at 0.2 s.
        for (;;) {
            if (d.duration > 0.0f && d.elapsed < d.duration) {
                float s = d.elapsed / d.duration;
                // Odd legs run backwards. Progress is flipped before easing, so the way back
                // retraces the same curve: a quarter into the leg shows the value for 0.75.
                if (d.loopType == LoopType::Yoyo && d.completedLoops % 2 == 1) s = 1.0f - s;
                Apply(d, s);
                return;
            }
            ++d.completedLoops;
            // Compared with >= because SetLoops can lower the count below the loops already
            // completed.
            if (d.loops >= 0 && d.completedLoops >= d.loops) {
                End(d, true);
                return;
            }
            // Subtracting a zero duration would never leave this for loop, so a tween of no length
            // passes one loop per frame. With a finite count of 3 it completes on its third step.
            if (d.duration <= 0.0f) {  // an endless tween of no length: show its end, wait
                Apply(d, d.loopType == LoopType::Yoyo && d.completedLoops % 2 == 0 ? 0.0f : 1.0f);
                return;
            }
            d.elapsed -= d.duration;
        }
    }

    // Steps tweens in the order they were added, so of two tweens driving the same value the later
    // one wins the frame.
    void Advance() {
        const TimeState& time = world_->time();
        // Tweens made by callbacks during this walk start with the next frame.
        ++walking_;
        const std::size_t n = tweens_.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::shared_ptr<Data> d = tweens_[i];
            Step(*d, d->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
        }
        --walking_;
        Sweep();
    }

    // Drops ended tweens, but never under a walk (a callback's Kill would shift its indices).
    void Sweep() {
        if (walking_ > 0) return;
        // Releases the runner's ownership. The memory block returns to the pool only once no
        // handle refers to it either.
        std::erase_if(tweens_, [](const auto& d) { return d->finished; });
    }

    World* world_;
    World::HookId hook_ = 0;
    std::vector<std::shared_ptr<Data>> tweens_;
    // Depth of nested walks, a count rather than a flag because a callback in Advance can start a
    // KillWhere.
    int walking_ = 0;
};

// Memory for tweens, kept when a tween and its last handle are gone and given to the next
// tween, so that tweens started in play (an obstacle knocked over, a label popping) allocate
// nothing once as many have run at once before. A tween's block (the tween and its counts in
// one, as make_shared lays them) keeps the pool alive through its allocator, so a handle that
// outlives the process state still gives its block back to a live pool.
class TweenBlocks {
public:
    // Room for 64 free blocks, so that returning one does not itself allocate until more than that
    // are free.
    TweenBlocks() { free_.reserve(64); }
    ~TweenBlocks() {
        for (void* p : free_) ::operator delete(p);
    }
    TweenBlocks(const TweenBlocks&) = delete;
    TweenBlocks& operator=(const TweenBlocks&) = delete;

    void* Take(std::size_t bytes) {
        // blockBytes_ stays 0 until the first block comes back, so until then requests go to
        // operator new.
        if (bytes == blockBytes_ && !free_.empty()) {
            void* p = free_.back();
            free_.pop_back();
            return p;
        }
        return ::operator new(bytes);
    }
    void Give(void* p, std::size_t bytes) {
        if (blockBytes_ == 0) blockBytes_ = bytes;
        if (bytes != blockBytes_) {
            ::operator delete(p);
            return;
        }
        free_.push_back(p);
    }

private:
    std::size_t blockBytes_ = 0;  // all of a pool's blocks have the size of the first one
    std::vector<void*> free_;
};

// The allocator for allocate_shared, which rebinds it from Data to its own block type holding the
// tween and the counts. That is why it is a template with a converting constructor, and why sizes
// come from T.
template <class T>
struct PooledAllocator {
    using value_type = T;
    explicit PooledAllocator(std::shared_ptr<TweenBlocks> blocks) : blocks(std::move(blocks)) {}
    template <class U>
    PooledAllocator(const PooledAllocator<U>& other) : blocks(other.blocks) {}
    T* allocate(std::size_t n) { return static_cast<T*>(blocks->Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { blocks->Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PooledAllocator<U>& other) const {
        // Allocators are equal when they share a pool, since either can then free what the other
        // allocated.
        return blocks == other.blocks;
    }
    std::shared_ptr<TweenBlocks> blocks;
};

// The pool exists from the start, but the runner is made on first use, because its constructor
// takes the World current at that moment.
struct TweenSlot {
    std::shared_ptr<TweenBlocks> blocks = std::make_shared<TweenBlocks>();
    std::unique_ptr<TweenRunner> runner;
};

TweenRunner& Runner() {
    auto& slot = ProcessState::Current().Get<TweenSlot>();
    if (!slot.runner) slot.runner = std::make_unique<TweenRunner>();
    return *slot.runner;
}

// Allocates a tween and fills in what the kinds share. Given a transform, it is keyed by the
// transform's address but watches the life of its game object. Without one it has no key and no
// watch, and the caller or SetTarget must supply them.
std::shared_ptr<Data> Make(Kind kind, Transform* transform, float duration) {
    auto d = std::allocate_shared<Data>(
        PooledAllocator<Data>(ProcessState::Current().Get<TweenSlot>().blocks));
    d->kind = kind;
    d->duration = duration;
    if (transform) {
        d->transform = transform;
        d->target = transform;
        d->life = transform->gameObject().LifeToken();
        d->watchesLife = true;
    }
    return d;
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (auto d = data_.lock()) d->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once the start value is captured; a negative delay counts as none.
    if (auto d = data_.lock(); d && !d->started) d->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto d = data_.lock()) {
        // Any negative count means endless, and 0 is raised to 1.
        d->loops = loops < 0 ? -1 : std::max(loops, 1);
        d->loopType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    // Replaces an earlier callback. For a DelayedCall that is the delayed function itself, as it
    // is stored in the same field.
    if (auto d = data_.lock(); d && !d->finished) d->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (auto d = data_.lock()) d->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    if (auto d = data_.lock()) {
        d->target = &target;
        // Transform tweens change only their kill key here. They keep watching their own game
        // object, because the raw transform pointer is valid only while that lives.
        if (d->kind == Kind::Float || d->kind == Kind::Call) {
            d->life = target.LifeToken();
            d->watchesLife = true;
        }
    }
    return *this;
}

void Tween::Kill(bool complete) {
    // Only marks the tween; the runner drops it at its next sweep, so this may be called in the
    // middle of a walk.
    if (auto d = data_.lock()) TweenRunner::End(*d, complete);
}

bool Tween::IsActive() const {
    auto d = data_.lock();
    return d && !d->finished;
}

Tween Tweens::Move(Transform& transform, const glm::vec3& target, float duration) {
    auto d = Make(Kind::Position, &transform, duration);
    d->to = target;
    return Runner().Add(std::move(d));
}

Tween Tweens::MoveY(Transform& transform, float targetY, float duration) {
    auto d = Make(Kind::PositionY, &transform, duration);
    d->to.y = targetY;
    return Runner().Add(std::move(d));
}

Tween Tweens::LocalMove(Transform& transform, const glm::vec3& target, float duration) {
    auto d = Make(Kind::LocalPosition, &transform, duration);
    d->to = target;
    return Runner().Add(std::move(d));
}

Tween Tweens::Rotate(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
    auto d = Make(Kind::Rotation, &transform, duration);
    d->toRotation = QuatFromEuler(eulerDegrees);
    return Runner().Add(std::move(d));
}

Tween Tweens::LocalRotate(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
    auto d = Make(Kind::LocalRotation, &transform, duration);
    d->toRotation = QuatFromEuler(eulerDegrees);
    return Runner().Add(std::move(d));
}

Tween Tweens::Scale(Transform& transform, const glm::vec3& target, float duration) {
    auto d = Make(Kind::Scale, &transform, duration);
    d->to = target;
    return Runner().Add(std::move(d));
}

Tween Tweens::Scale(Transform& transform, float target, float duration) {
    return Scale(transform, glm::vec3(target), duration);
}

Tween Tweens::Fade(AlphaTarget& target, float endAlpha, float duration) {
    auto d = Make(Kind::Float, nullptr, duration);
    d->getFloat = [&target] { return target.alpha(); };
    d->setFloat = [&target](float a) { target.SetAlpha(a); };
    d->to.x = endAlpha;
    // A class deriving from both Object and AlphaTarget can have a different address for each
    // base. Keying by the Object address is what lets Kill(const Object&) match.
    if (const auto* object = dynamic_cast<const Object*>(&target)) {
        d->target = object;
        d->life = object->LifeToken();
        d->watchesLife = true;
    } else {
        d->target = &target;
    }
    return Runner().Add(std::move(d));
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                 float duration) {
    auto d = Make(Kind::Float, nullptr, duration);
    d->getFloat = std::move(getter);
    d->setFloat = std::move(setter);
    d->to.x = end;
    return Runner().Add(std::move(d));
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
    // The wait is the duration of a tween that drives nothing, and fn is its completion callback.
    // Even with 0 seconds fn waits for the tween phase, and a kill with complete calls it early.
    auto d = Make(Kind::Call, nullptr, std::max(0.0f, seconds));
    d->onComplete = std::move(fn);
    d->ignoreTimeScale = ignoreTimeScale;
    return Runner().Add(std::move(d));
}

int Tweens::Kill(const Transform& target, bool complete) {
    return KillTarget(&target, complete);
}

int Tweens::Kill(const GameObject& target, bool complete) {
    const void* object = &target;
    const void* transform = &target.transform();
    // Matches both keys: transform tweens carry the transform's address, while SetTarget stores
    // the object's.
    return Runner().KillWhere(
        [&](const Data& d) { return d.target == object || d.target == transform; }, complete);
}

int Tweens::Kill(const Object& target, bool complete) {
    return KillTarget(&target, complete);
}

int Tweens::KillTarget(const void* target, bool complete) {
    return Runner().KillWhere([&](const Data& d) { return d.target == target; }, complete);
}

int Tweens::KillAll(bool complete) {
    // Tweens that completion callbacks add during this walk are not ended by it.
    return Runner().KillWhere([](const Data&) { return true; }, complete);
}

std::size_t Tweens::activeCount() {
    return Runner().activeCount();
}

}  // namespace engine
