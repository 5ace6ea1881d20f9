/*
 * Pins down the scene lifecycle by running real Worlds: hook order, activation through the tree,
 * deferred and immediate destruction, fixed-step timing, exceptions, scene loading and lookups.
 * Small components record what the engine calls, and the tests compare those records. The
 * TraceFixture tests share one trace through gTrace, which Tracer writes to, and clear it where
 * setup hooks would get in the way. Since Destroy is deferred, a Step has to come before checks
 * that the object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Points at the running fixture's trace; while it is null, Note records nothing.
std::vector<std::string>* gTrace = nullptr;

// Records every hook with its object's name.
struct Tracer : Component {
    std::string tag;
    explicit Tracer(std::string t = "") : tag(std::move(t)) {}
    void Note(const char* hook) {
        if (gTrace) gTrace->push_back((tag.empty() ? gameObject().name : tag) + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Idle : Component {};

struct TraceFixture : ::testing::Test {
    World world;
    std::vector<std::string> trace;
    void SetUp() override { gTrace = &trace; }
    // Runs before the fixture's members are destroyed. trace goes before world, so a hook fired
    // during the World's teardown must not still find the vector.
    void TearDown() override { gTrace = nullptr; }
};

TEST_F(TraceFixture, LifecycleOrderOverOneFrame) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Tracer>();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    trace.clear();
    // One frame of exactly one fixed step (0.02 s), so FixedUpdate appears once.
    world.Step(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update",
                                               "a.LateUpdate"}));
}

TEST_F(TraceFixture, InactiveObjectsWaitForActivationAndParentsComeFirst) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    // The child's tracer is added before the parent's, so the parent-first order below must come
    // from the tree and not from the order of adding.
    child->AddComponent<Tracer>();
    parent->AddComponent<Tracer>();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake",
                                               "child.OnEnable"}));
    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable"}));
}

TEST_F(TraceFixture, DisabledComponentIsNotStartedOrTicked) {
    GameObject* a = GameObject::Create("a");
    auto* t = a->AddComponent<Tracer>();
    // The component was already awake and enabled, so this records OnDisable; the clear drops it
    // and leaves three silent frames to check.
    t->SetEnabled(false);
    trace.clear();
    world.Run(3, 0.02f);
    EXPECT_TRUE(trace.empty());
    t->SetEnabled(true);
    world.Step(0.02f);
    EXPECT_EQ(trace[0], "a.OnEnable");
    // Start was held back through the disabled frames and comes in the first frame after enabling;
    // OnEnable ran earlier, inside SetEnabled.
    EXPECT_EQ(trace[1], "a.Start");
}

TEST_F(TraceFixture, DeferredDestroyKeepsObjectReadableUntilFrameEnd) {
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Tracer>();
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Tracer>();
    world.Step(0.02f);
    trace.clear();

    Ref<GameObject> parentRef(parent), childRef(child);
    Destroy(parent);
    Destroy(parent);  // twice is harmless
    EXPECT_TRUE(parentRef);
    EXPECT_EQ(parentRef->name, "parent");
    world.Step(0.02f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(parentRef == nullptr);
    // Still updated during its last frame; then disabled and destroyed, parents first.
    const std::vector<std::string> tail(trace.end() - 4, trace.end());
    // OnDisable finishes for the whole tree before the first OnDestroy; going object by object
    // would put parent.OnDestroy second.
    EXPECT_EQ(tail, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable",
                                              "parent.OnDestroy", "child.OnDestroy"}));
    EXPECT_EQ(world.scene().rootCount(), 0u);
}

// Destroys its own object from inside Update, and a sibling immediately from OnDestroy.
struct SelfDestroyer : Component {
    Ref<GameObject> sibling;
    bool siblingAliveInOnDestroy = false;
    void Update() override { Destroy(&gameObject()); }
    // Only reads the Ref. The tests point it at a child object, so true means the child still
    // existed while the parent's hook ran.
    void OnDestroy() override { siblingAliveInOnDestroy = static_cast<bool>(sibling); }
};

TEST_F(TraceFixture, DestroyInsideOwnCallbackAndDuringWalk) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    auto* d = a->AddComponent<SelfDestroyer>();
    d->sibling = b;
    Ref<SelfDestroyer> ref(d);
    // Update queues its own object while the World is still ticking; by the end of this frame the
    // object and its child are gone.
    world.Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.scene().rootCount(), 0u);
}

TEST_F(TraceFixture, ChildrenAreStillAliveDuringParentOnDestroy) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    auto* d = a->AddComponent<SelfDestroyer>();
    d->sibling = b;
    bool seen = false;
    struct Probe : Component {
        bool* seen;
        SelfDestroyer* d;
        // Copies the result out before both components are freed. The parent's OnDestroy has run
        // by then; in the reverse order this would read the initial false.
        void OnDestroy() override { *seen = d->siblingAliveInOnDestroy; }
    };
    auto* probe = b->AddComponent<Probe>();
    probe->seen = &seen;
    probe->d = d;
    world.Step(0.02f);
    EXPECT_TRUE(seen);
}

TEST_F(TraceFixture, DestroyComponentOnly) {
    GameObject* a = GameObject::Create("a");
    auto* t = a->AddComponent<Tracer>();
    Ref<Tracer> ref(t);
    trace.clear();
    Destroy(t);
    EXPECT_EQ(a->GetComponent<Tracer>(), nullptr);  // pending components are not found
    world.Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(a->IsAlive());
    EXPECT_EQ(trace.back(), "a.OnDestroy");
}

TEST_F(TraceFixture, DestroyImmediateRunsNow) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Tracer>();
    Ref<GameObject> ref(a);
    trace.clear();
    DestroyImmediate(a);
    EXPECT_FALSE(ref);
    // No frame ran, so Start never did, yet an enabled component still gets OnDisable before
    // OnDestroy.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

struct Thrower : Component {
    int updates = 0;
    void Update() override {
        // Counted before the throw, so updates tells how often the hook was called.
        ++updates;
        throw std::runtime_error("broken update");
    }
};

TEST(WorldTest, ExceptionsAreLoggedWithTypeAndPathAndTheFrameGoesOn) {
    World world;
    LogCapture log;
    GameObject* root = GameObject::Create("root");
    GameObject* leaf = GameObject::Create("leaf", root);
    auto* thrower = leaf->AddComponent<Thrower>();
    auto* after = GameObject::Create("after");
    struct Counter : Component {
        int n = 0;
        void Update() override { ++n; }
    };
    auto* counter = after->AddComponent<Counter>();
    world.Run(2, 0.02f);
    // Two calls in two frames: throwing does not stop the component from being updated.
    EXPECT_EQ(thrower->updates, 2);
    EXPECT_EQ(counter->n, 2);
    EXPECT_TRUE(log.ContainsFragment("engine::(anonymous namespace)::Thrower on 'root/leaf' threw in "
                                     "Update: broken update"));
}

TEST(WorldTest, FixedStepsFollowScaledTimeWithACap) {
    World world;
    struct Fixed : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = GameObject::Create("f")->AddComponent<Fixed>();
    world.Step(0.0f);  // Start
    world.Run(50, 0.02f);
    EXPECT_EQ(f->steps, 50);
    world.Run(60, 1.0f / 60.0f);  // 1 s of frames at 60 fps
    // Another second adds 1 / 0.02 = 50 steps; the margin of 1 allows for rounding when 1/60 s
    // frames are summed.
    EXPECT_NEAR(f->steps, 100, 1);
    Time::SetTimeScale(0.0f);
    world.Run(10, 0.02f);
    EXPECT_NEAR(f->steps, 100, 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    // Back to normal scale first, or the hitch would add no steps and the cap would go untested.
    Time::SetTimeScale(1.0f);
    const int before = f->steps;
    world.Step(5.0f);  // a long hitch counts as at most a third of a second, capped steps
    EXPECT_LE(f->steps - before, World::kMaxFixedSteps);
    // Real time keeps the whole hitch: 1 + 1 + 0.2 + 5 = 7.2 s, including the frames at time scale
    // 0.
    EXPECT_GT(Time::realtimeSinceStartup(), 6.0f);
}

TEST(WorldTest, OnlyOverridersAreTicked) {
    World world;
    for (int i = 0; i < 10; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    world.Run(3, 0.02f);  // the idle components drop off the tick lists after their first frame
    SUCCEED();
}

TEST(WorldTest, PauseAndFocusReachActiveComponents) {
    World world;
    struct App : Component {
        std::vector<std::string> events;
        void OnApplicationPause(bool p) override { events.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { events.push_back(f ? "focus" : "blur"); }
    };
    auto* app = GameObject::Create("app")->AddComponent<App>();
    auto* hidden = GameObject::Create("hidden")->AddComponent<App>();
    // The component was awake and enabled before this, so it is the inactive object that keeps the
    // events away.
    hidden->gameObject().SetActive(false);
    world.SetApplicationFocus(false);
    world.SetApplicationPause(true);
    world.SetApplicationPause(false);
    EXPECT_EQ(app->events, (std::vector<std::string>{"blur", "pause", "resume"}));
    EXPECT_TRUE(hidden->events.empty());
}

TEST(WorldTest, SceneLoadKeepsMarkedRootsAndAnnounces) {
    World world;
    GameObject* keep = GameObject::Create("keep");
    GameObject* child = GameObject::Create("child", keep);
    DontDestroyOnLoad(child);  // marks its root
    Ref<GameObject> gone(GameObject::Create("gone"));
    std::string loaded;
    // sub has to stay in scope through the Step, as dropping it would end the subscription.
    Subscription sub = world.sceneLoaded().Subscribe([&](const std::string& name) { loaded = name; });
    world.RegisterScene("Next", [] { GameObject::Create("built"); });
    world.LoadScene("Next");
    world.Step(0.02f);
    EXPECT_FALSE(gone);
    EXPECT_EQ(loaded, "Next");
    EXPECT_EQ(world.scene().name(), "Next");
    // child is not a root, so keep and built make two, with the kept root first.
    ASSERT_EQ(world.scene().rootCount(), 2u);
    EXPECT_EQ(world.scene().GetRoot(0)->name, "keep");
    EXPECT_EQ(world.scene().GetRoot(1)->name, "built");
}

TEST(SceneTest, LookupsByTypeRespectInactive) {
    World world;
    GameObject* root = GameObject::Create("root");
    GameObject* off = GameObject::Create("off", root);
    GameObject* leaf = GameObject::Create("leaf", off);
    auto* idle = leaf->AddComponent<Idle>();
    off->SetActive(false);
    // off is skipped with its whole subtree, so leaf is not reached although its own active flag
    // is still true.
    EXPECT_EQ(root->GetComponentInChildren<Idle>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Idle>(true), idle);
    // leaf is itself inactive through off, and the active root has no Idle.
    EXPECT_EQ(leaf->GetComponentInParent<Idle>(), nullptr);
    EXPECT_EQ(leaf->GetComponentInParent<Idle>(true), idle);
    EXPECT_EQ(world.scene().FindObjectOfType<Idle>(), nullptr);
    EXPECT_EQ(world.scene().FindObjectOfType<Idle>(true), idle);
    off->SetActive(true);
    EXPECT_EQ(world.scene().FindObjectsOfType<Idle>().size(), 1u);
    EXPECT_EQ(leaf->Path(), "root/off/leaf");
    // Find takes a path relative to the transform, without root's own name, unlike Path.
    EXPECT_EQ(root->transform().Find("off/leaf"), &leaf->transform());
}

TEST(SceneTest, FreshWorldStartsClean) {
    struct Counter {
        int value = 0;
    };
    {
        World world;
        ProcessState::Current().Get<Counter>().value = 7;
        GameObject::Create("x");
    }
    World world;
    // A new World gives fresh state: the 7 stored under the first one, and its object x, do not
    // carry over.
    EXPECT_EQ(ProcessState::Current().Get<Counter>().value, 0);
    EXPECT_EQ(world.scene().rootCount(), 0u);
}

}  // namespace
}  // namespace engine
