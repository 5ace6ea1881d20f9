/*
 * Checks when subscriptions start, stop and clean up: during an emission, after the subject is
 * gone, when a holder leaves scope and when an owning GameObject is destroyed. Handlers write to
 * local counters or vectors, so the assertions can show which calls got through. Tests that tie a
 * subscription to a GameObject need a live World, and a Step before the deferred destruction
 * shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/World.h"
#include "engine/rx/AddTo.h"
#include "engine/rx/Subject.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

TEST(SubjectTest, SubscribeEmitDisposeDuringEmission) {
    World world;
    Subject<int> s;
    std::vector<int> seen;
    // Declared before the first handler so that the lambda can capture it by reference; it is
    // filled in by the later Subscribe, before anything is emitted.
    Disposable second;
    Disposable first = s.Subscribe([&](int v) {
        seen.push_back(v);
        second.Dispose();  // removed mid-walk: not called
        AddTo(s.Subscribe([&](int w) { seen.push_back(w * 100); }),  // first called next time
              *GameObject::Create("holder"));
    });
    second = s.Subscribe([&](int v) { seen.push_back(-v); });
    s.OnNext(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    first.Dispose();
    // Only the handler added during the first emission is left, so 2 arrives once, as 2 * 100 =
    // 200.
    s.OnNext(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 200}));
    EXPECT_EQ(s.observerCount(), 1u);
}

TEST(SubjectTest, SubscriptionOutlivesSubject) {
    Disposable d;
    {
        Subject<void> s;
        d = s.Subscribe([] {});
    }
    // The subject is already destroyed here, so disposing has to work without it.
    d.Dispose();
    EXPECT_TRUE(d.IsDisposed());
}

// Subscribers get the read-only side: they can subscribe but not publish.
template <class S>
constexpr bool kCanPublish = requires(S& s) { s.OnNext(1); };
template <class S>
constexpr bool kCanClear = requires(S& s) { s.Dispose(); };
static_assert(kCanPublish<Subject<int>> && !kCanPublish<const Subject<int>>);
static_assert(!kCanPublish<const Observable<int>> && !kCanClear<const Observable<void>>);

TEST(SubscriptionTest, EndsWhenDroppedUnlessHandedToAnOwner) {
    World world;
    Subject<int> s;
    int scoped = 0, owned = 0, tied = 0;
    {
        Subscription sub = s.Subscribe([&](int) { ++scoped; });
        s.OnNext(1);
    }
    Disposable handed = s.Subscribe([&](int) { ++owned; });
    GameObject* owner = GameObject::Create("owner");
    AddTo(s.Subscribe([&](int) { ++tied; }), *owner);
    s.OnNext(2);
    EXPECT_EQ(scoped, 1);  // the scope ended it
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(tied, 1);
    // Destroy only queues the owner; the Step carries it out and ends the tied subscription.
    Destroy(owner);
    world.Step(0.02f);
    handed.Dispose();
    s.OnNext(3);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(tied, 1);
    EXPECT_EQ(s.observerCount(), 0u);

    Subscription moved = s.Subscribe([&](int) { ++scoped; });
    Subscription target = std::move(moved);
    s.OnNext(4);
    EXPECT_EQ(scoped, 2);
    target = Subscription();  // assigning over a live one ends it
    s.OnNext(5);
    EXPECT_EQ(scoped, 2);
}

TEST(ReactivePropertyTest, CurrentValueThenDistinctChanges) {
    ReactiveProperty<bool> p(false);
    std::vector<bool> seen;
    Subscription sub = p.Subscribe([&](bool v) { seen.push_back(v); });
    // Equal to the current value, so nothing is sent; the first false in seen came from
    // subscribing.
    p.SetValue(false);
    p.SetValue(true);
    p.SetValue(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(AddToTest, DisposedWhenOwnerObjectIsDestroyed) {
    World world;
    GameObject* owner = GameObject::Create("owner");
    int disposed = 0;
    AddTo(Disposable([&] { ++disposed; }), *owner);
    AddTo(Disposable([&] { ++disposed; }), *owner);
    Destroy(owner);
    EXPECT_EQ(disposed, 0);
    world.Step(0.02f);
    EXPECT_EQ(disposed, 2);
}

TEST(CompositeDisposableTest, AddAfterDisposeDisposesAtOnce) {
    CompositeDisposable c;
    int n = 0;
    c.Add(Disposable([&] { ++n; }));
    c.Dispose();
    // The composite is already disposed, so this one runs inside Add: one call from Dispose plus
    // one from here gives 2.
    c.Add(Disposable([&] { ++n; }));
    EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace engine
