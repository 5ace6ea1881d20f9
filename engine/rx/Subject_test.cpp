#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/World.h"
#include "engine/rx/AddTo.h"
#include "engine/rx/Subject.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

TEST(SubjectTest, SubscribeEmitDisposeDuringEmission) {
    Subject<int> s;
    std::vector<int> seen;
    Disposable second;
    Disposable first = s.Subscribe([&](int v) {
        seen.push_back(v);
        second.Dispose();  // removed mid-walk: not called
        s.Subscribe([&](int w) { seen.push_back(w * 100); });  // first called next time
    });
    second = s.Subscribe([&](int v) { seen.push_back(-v); });
    s.OnNext(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    first.Dispose();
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
    d.Dispose();
    EXPECT_TRUE(d.IsDisposed());
}

TEST(ReactivePropertyTest, CurrentValueThenDistinctChanges) {
    ReactiveProperty<bool> p(false);
    std::vector<bool> seen;
    p.Subscribe([&](bool v) { seen.push_back(v); });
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
    c.Add(Disposable([&] { ++n; }));
    EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace engine
