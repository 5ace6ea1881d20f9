/*
 * Checks how disposal spreads between subjects, models, views and presenters, mostly by recording
 * calls in order and comparing the whole list. Dispose takes effect at once on flags and
 * subscribers, while scene objects disappear in the next world step, so tests step before asking
 * whether an object is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/model-view/AbstractModel.h"
#include "core/model-view/AbstractPresenter.h"
#include "core/model-view/AbstractView.h"
#include "core/model-view/Communicable.h"
#include "core/model-view/CoreExtentions.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

using namespace Tavel::Core;

namespace {
struct TestModel : AbstractModel {};
struct TestCommModel : CommunicableAbstractModel {};
struct TestView : AbstractView {};
// Makes the protected MakeCommunication callable from a test.
struct TalkingView : CommunicableAbstractView {
    void Talk(TalkingView& other) { MakeCommunication(other); }
};
struct Plain : engine::Component {};

// The object belongs to the current World, so a World must exist before the call, and the returned
// pointer is valid until the object is destroyed.
template <class V>
V* MakeView(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<V>();
}

TEST(SimpleSubjectTest, SnapshotNullsAndHandleClearingAll) {
    SimpleSubject s;
    std::vector<std::string> calls;
    s.Subscribe([&] {
        calls.push_back("a");
        s.Subscribe([&] { calls.push_back("late"); });
    });
    // A null callback is accepted; the walk below passes over it and adds nothing to `calls`.
    s.Subscribe(nullptr);
    SimpleSubject handle = s.Subscribe([&] {
        calls.push_back("b");
        s.Dispose();  // cleared during the walk: the snapshot still calls the rest
    });
    s.Subscribe([&] { calls.push_back("c"); });
    // The walk uses the subscribers present at its start. "a" adds the "late" one, which is not in
    // that snapshot, and "b" then clears the subject, yet "c" is still called.
    s.OnNext();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    // The "late" subscriber was added before "b" cleared the subject, so it is gone as well.
    EXPECT_EQ(s.count(), 0u);

    calls.clear();
    s.Subscribe([&] { calls.push_back("x"); });
    s.Subscribe([&] { calls.push_back("y"); });
    handle.Dispose();  // the handle is the subject: every subscriber goes
    s.OnNext();
    EXPECT_TRUE(calls.empty());
    // Disposing a subject empties it but does not close it: new subscribers are accepted and
    // called.
    s.Subscribe([&] { calls.push_back("again"); });
    s.OnNext();
    EXPECT_EQ(calls, (std::vector<std::string>{"again"}));
}

// The exception passes straight through OnNext, so subscribers after the one that threw are not
// reached.
TEST(SimpleSubjectTest, ExceptionEndsTheWalk) {
    SimpleSubject s;
    int after = 0;
    s.Subscribe([] { throw std::runtime_error("boom"); });
    s.Subscribe([&] { ++after; });
    EXPECT_THROW(s.OnNext(), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST(AbstractModelTest, DisposesOnceSubscribersBeforeDisposablesInOrder) {
    engine::World world;
    auto model = std::make_shared<TestModel>();
    std::vector<std::string> order;
    model->OnDispose().Subscribe([&] { order.push_back("onDispose"); });
    model->disposables().push_back(engine::Disposable([&] { order.push_back("first"); }));
    model->disposables().push_back(engine::Disposable([&] { order.push_back("second"); }));
    model->Dispose();
    // The second call returns on the disposed flag, which is why each entry appears once in the
    // order below.
    model->Dispose();
    EXPECT_EQ(order, (std::vector<std::string>{"onDispose", "first", "second"}));
    EXPECT_TRUE(model->disposables().empty());
}

// The flag is set before subscribers are notified. When one throws, the model already counts as
// disposed, its disposables have not run, and a second Dispose returns at once, so the count stays
// 0.
TEST(AbstractModelTest, ExceptionLeavesModelDisposed) {
    auto model = std::make_shared<TestModel>();
    int disposed = 0;
    model->OnDispose().Subscribe([] { throw std::runtime_error("subscriber failed"); });
    model->disposables().push_back(engine::Disposable([&] { ++disposed; }));
    EXPECT_THROW(model->Dispose(), std::runtime_error);
    EXPECT_TRUE(model->disposed());
    model->Dispose();  // not retried
    EXPECT_EQ(disposed, 0);
}

TEST(AbstractViewTest, DisposeDestroysObjectThenFiresWhileItStillExists) {
    engine::World world;
    TestView* view = MakeView<TestView>("view");
    // A Ref turns false when its object is gone, so it can be asked safely after the view pointer
    // has become invalid.
    engine::Ref<engine::GameObject> object(view->gameObject());
    int fired = 0;
    bool existedDuringNotification = false;
    view->OnDispose().Subscribe([&] {
        ++fired;
        existedDuringNotification = static_cast<bool>(object);
    });
    view->Dispose();
    view->Dispose();
    EXPECT_EQ(fired, 1);
    // Destroy is called before the subscribers are notified, but the object stays until the next
    // step, so the Ref still holds here.
    EXPECT_TRUE(existedDuringNotification);
    world.Step(0.02f);
    EXPECT_FALSE(object);
}

TEST(AbstractViewTest, DestroyedByOtherMeansDoesNotFire) {
    engine::World world;
    TestView* view = MakeView<TestView>("view");
    int fired = 0;
    view->OnDispose().Subscribe([&] { ++fired; });
    engine::Destroy(&view->gameObject());
    world.Step(0.02f);
    EXPECT_EQ(fired, 0);
}

// Views, shared models and plain models all go when the owner's object goes; a view destroyed
// first, or a model already disposed, is skipped.
TEST(CoreExtentionsTest, DisposeWithObjectEndsWhatWasTiedWhenTheOwnerObjectGoes) {
    engine::World world;
    TestView* owner = MakeView<TestView>("owner");
    TestView* view = MakeView<TestView>("view");
    TestView* goneFirst = MakeView<TestView>("gone first");
    auto shared = std::make_shared<TestModel>();
    // Tied by raw pointer, since no shared pointer owns it; it has to stay alive until the owner's
    // object goes or it has been disposed.
    TestModel plain;
    auto early = std::make_shared<TestModel>();
    int earlyEnds = 0, viewEnds = 0;
    early->OnDispose().Subscribe([&] { ++earlyEnds; });
    view->OnDispose().Subscribe([&] { ++viewEnds; });
    EXPECT_EQ(CoreExtentions::DisposeWithObject(view, *owner), view);
    CoreExtentions::DisposeWithObject(goneFirst, *owner);
    // The owner may be given as a scene object as well as a component.
    CoreExtentions::DisposeWithObject(shared, owner->gameObject());
    CoreExtentions::DisposeWithObject(&plain, *owner);
    CoreExtentions::DisposeWithObject(early, *owner);
    early->Dispose();
    engine::Destroy(&goneFirst->gameObject());
    // Carries out the destruction of `goneFirst` while the owner still lives, leaving its tie to
    // find an empty Ref later.
    world.Step(0.02f);
    EXPECT_EQ(viewEnds, 0);

    owner->Dispose();  // destroys the owner's object, and with it the view's
    world.Step(0.02f);
    EXPECT_EQ(viewEnds, 1);
    EXPECT_TRUE(shared->disposed());
    EXPECT_TRUE(plain.disposed());
    // `early` is still alive when the owner goes, so its tie does call Dispose again; the disposed
    // flag keeps the count at 1.
    EXPECT_EQ(earlyEnds, 1);
}

TEST(CoreExtentionsTest, TiedDisposableEndsOnceInSubscriptionOrder) {
    engine::World world;
    auto owner = std::make_shared<TestModel>();
    auto child = std::make_shared<TestModel>();
    std::vector<std::string> order;
    owner->OnDispose().Subscribe([&] { order.push_back("before"); });
    // This subscribes to the owner between "before" and "after", which places the child's disposal
    // between them in the recorded order.
    auto returned = CoreExtentions::AddToDisposableEntity(child, *owner);
    EXPECT_EQ(returned, child);
    child->OnDispose().Subscribe([&] { order.push_back("child"); });
    owner->OnDispose().Subscribe([&] { order.push_back("after"); });
    owner->Dispose();
    owner->Dispose();
    EXPECT_EQ(order, (std::vector<std::string>{"before", "child", "after"}));

    TestView* view = MakeView<TestView>("tied view");
    auto owner2 = std::make_shared<TestModel>();
    EXPECT_EQ(CoreExtentions::AddToDisposableEntity(view, *owner2), view);
    owner2->Dispose();
    // No step is needed here, because the view's flag is set inside Dispose itself.
    EXPECT_TRUE(view->disposed());
}

// Two real views and one component without an AbstractView, each on its own root object, so both
// branches of the presenter's walk can be used.
struct PresenterFixture : ::testing::Test {
    engine::World world;
    std::shared_ptr<TestModel> model = std::make_shared<TestModel>();
    TestView* first = MakeView<TestView>("first");
    TestView* last = MakeView<TestView>("last");
    Plain* plain = engine::GameObject::Create("plain")->AddComponent<Plain>();
};

TEST_F(PresenterFixture, ModelFirstDisposesEveryViewAndDestroysPlainObjects) {
    AbstractPresenter presenter(model, first, plain, last);
    int lastSubscriberCalls = 0, firstSubscriberCalls = 0;
    last->OnDispose().Subscribe([&] { ++lastSubscriberCalls; });
    first->OnDispose().Subscribe([&] { ++firstSubscriberCalls; });
    engine::Ref<engine::GameObject> plainObject(plain->gameObject());
    // The model's notification runs the presenter's Dispose, which clears the last view's
    // subscribers and then disposes `first`, destroys the object of `plain` and disposes `last`.
    model->Dispose();
    EXPECT_TRUE(first->disposed());
    EXPECT_TRUE(last->disposed());
    // The last view's subscribers were cleared through the presenter's handle before it was
    // disposed; the first view's were not.
    EXPECT_EQ(lastSubscriberCalls, 0);
    EXPECT_EQ(firstSubscriberCalls, 1);
    world.Step(0.02f);
    EXPECT_FALSE(plainObject);
    // All three objects were roots, so an empty scene shows that each was destroyed.
    EXPECT_EQ(world.scene().rootCount(), 0u);
}

TEST_F(PresenterFixture, ViewFirstDisposesModelAndOtherViews) {
    AbstractPresenter presenter(model, first, last);
    int lastSubscriberCalls = 0;
    last->OnDispose().Subscribe([&] { ++lastSubscriberCalls; });
    // The presenter's callback subscribed first and clears this view's subject during the walk.
    // The snapshot still reaches the test's subscriber, so it is called once here, unlike when the
    // model goes first.
    last->Dispose();
    EXPECT_TRUE(model->disposed());
    EXPECT_TRUE(first->disposed());
    EXPECT_EQ(lastSubscriberCalls, 1);
}

TEST(CommunicableTest, PresenterLinksOnlyCommunicableModels) {
    engine::World world;
    engine::LogCapture log;
    TalkingView* a = MakeView<TalkingView>("a");
    TalkingView* b = MakeView<TalkingView>("b");
    auto plainModel = std::make_shared<TestModel>();
    AbstractPresenter plainPresenter(plainModel, a);
    // A TestModel is not communicable, so the presenter leaves the view's default partner in
    // place.
    EXPECT_NE(std::dynamic_pointer_cast<EmptyCommunicable>(a->GetCommunicable()), nullptr);
    a->Talk(*b);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "You are communicating to an empty communicatable"));

    auto commModel = std::make_shared<TestCommModel>();
    AbstractPresenter presenter(commModel, b);
    // The view holds the very model given to the presenter, not a copy.
    EXPECT_EQ(b->GetCommunicable(), commModel);
}
}  // namespace
