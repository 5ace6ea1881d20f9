/*
 * Steps a World by hand to check the pause component and the scene helpers in ComponentExtensions.
 * The pause tests set the flag and then step, because the change is applied in Update;
 * expectations read after that step see the new state. The helper tests build small hierarchies
 * and call the static functions directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/helper/ComponentExtensions.h"
#include "core/helper/Pausable.h"
#include "engine/loop/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Counts its updates, so a test can tell a component that really runs from one that is merely
// marked enabled.
struct Script : engine::Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// The World is declared first because members are built in order, and the root object is created
// without naming a world, so one has to exist by then.
struct PausableFixture : ::testing::Test {
    engine::World world;
    engine::GameObject* root = engine::GameObject::Create("root");
    Pausable* pausable = root->AddComponent<Pausable>();
};

TEST_F(PausableFixture, FlippingTwiceInOneFrameDoesNothing) {
    auto* script = root->AddComponent<Script>();
    world.Step(0.02f);
    pausable->pausing = true;
    // The next Update compares false with the false it remembered and returns before touching
    // anything.
    pausable->pausing = false;
    world.Step(0.02f);
    EXPECT_TRUE(script->enabled());
    EXPECT_TRUE(pausable->enabled());
}

TEST_F(PausableFixture, BodiesSleepAndComeBackWithTheirVelocities) {
    auto* moving = engine::GameObject::Create("moving", root)->AddComponent<engine::Rigidbody>();
    // With gravity on, the steps could change the y velocity of 2 and break the exact comparisons
    // below.
    moving->useGravity = false;
    moving->velocity = {1, 2, 3};
    moving->angularVelocity = {0, 1, 0};
    auto* asleep = engine::GameObject::Create("asleep", root)->AddComponent<engine::Rigidbody>();
    // Put to sleep before the pause, so the pause does not record it and the resume has nothing to
    // wake.
    asleep->Sleep();
    world.Step(0.02f);
    pausable->pausing = true;
    world.Step(0.02f);
    EXPECT_TRUE(moving->IsSleeping());
    // The expected (1, 2, 3) must therefore come from the saved copy, not from whatever the body
    // still holds.
    moving->velocity = {0, 0, 0};  // anything may touch it meanwhile
    pausable->pausing = false;
    world.Step(0.02f);
    EXPECT_FALSE(moving->IsSleeping());
    EXPECT_EQ(moving->velocity, glm::vec3(1, 2, 3));
    EXPECT_EQ(moving->angularVelocity, glm::vec3(0, 1, 0));
    EXPECT_TRUE(asleep->IsSleeping());
}

TEST_F(PausableFixture, ScriptsPauseExceptIgnoredOnesAndDisabledOnesStayDisabled) {
    auto* running = root->AddComponent<Script>();
    auto* disabled = root->AddComponent<Script>();
    // Disabled before the pause, so it stays out of the list that Resume enables again.
    disabled->SetEnabled(false);
    engine::GameObject* ignored = engine::GameObject::Create("ignored", root);
    auto* onIgnored = ignored->AddComponent<Script>();
    auto* childOfIgnored = engine::GameObject::Create("child", ignored)->AddComponent<Script>();
    // The ignore check compares the component's own object with the list and does not look at
    // parents, so the script on the child is still paused.
    pausable->ignoreGameObjects = {ignored};
    world.Step(0.02f);

    pausable->pausing = true;
    world.Step(0.02f);
    EXPECT_FALSE(running->enabled());
    EXPECT_TRUE(onIgnored->enabled());
    EXPECT_FALSE(childOfIgnored->enabled());
    EXPECT_TRUE(pausable->enabled());
    // Taken while paused: exactly one more update after one more step shows that the ignored
    // script still receives Update.
    const int ignoredUpdates = onIgnored->updates;
    world.Step(0.02f);
    EXPECT_EQ(onIgnored->updates, ignoredUpdates + 1);

    pausable->pausing = false;
    world.Step(0.02f);
    EXPECT_TRUE(running->enabled());
    EXPECT_TRUE(childOfIgnored->enabled());
    EXPECT_FALSE(disabled->enabled());
}

// The UI's behaviours count as scripts; the engine's plumbing beside them does not.
TEST_F(PausableFixture, UiBehavioursPauseWithTheScriptsButTheEnginePartsKeepRunning) {
    engine::GameObject* panel = engine::GameObject::Create("panel", root);
    auto* canvas = panel->AddComponent<engine::ui::Canvas>();
    // The test adds no RectTransform itself; it expects to find one on the panel beside the
    // Canvas.
    auto* rect = panel->GetComponent<engine::ui::RectTransform>();
    auto* text = panel->AddComponent<engine::ui::Text>();
    auto* image = engine::GameObject::Create("image", panel)->AddComponent<engine::ui::Image>();
    auto* button = image->gameObject().AddComponent<engine::ui::Button>();
    auto* layout = panel->AddComponent<engine::ui::VerticalLayoutGroup>();
    auto* renderer = root->AddComponent<engine::MeshRenderer>();
    world.Step(0.02f);
    pausable->pausing = true;
    world.Step(0.02f);
    // The four pointers have different types, so the list names the base class to let one loop
    // check them all; the type name in the message tells which one failed.
    for (engine::Component* c :
         std::initializer_list<engine::Component*>{text, image, button, layout})
        EXPECT_FALSE(c->enabled()) << c->TypeName();
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(renderer->enabled());
    // A fatal check, so a missing RectTransform ends the test here and is not dereferenced on the
    // next line.
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(rect->enabled());
    pausable->pausing = false;
    world.Step(0.02f);
    for (engine::Component* c :
         std::initializer_list<engine::Component*>{text, image, button, layout})
        EXPECT_TRUE(c->enabled()) << c->TypeName();
}

// The pause lists every particle system without asking whether it was playing, and the resume
// calls Play on each, so one stopped beforehand ends up playing.
TEST_F(PausableFixture, ParticlesStoppedBeforeThePausePlayAfterIt) {
    auto* particles = root->AddComponent<engine::ParticleSystem>();
    particles->Stop();
    world.Step(0.02f);
    pausable->pausing = true;
    world.Step(0.02f);
    EXPECT_FALSE(particles->isPlaying());
    pausable->pausing = false;
    world.Step(0.02f);
    EXPECT_TRUE(particles->isPlaying());
}

// Builds a controller with a single layer and state; the flag decides whether it also has the
// "Cheer" trigger, which gives two animators that differ in that parameter alone.
std::shared_ptr<engine::AnimatorController> ControllerWith(bool trigger) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->layers.resize(1);
    c->layers[0].name = "Base";
    c->layers[0].states.resize(1);
    c->layers[0].states[0].name = "Idle";
    if (trigger) {
        engine::AnimatorController::Parameter p;
        p.name = "Cheer";
        p.type = engine::AnimatorController::ParameterType::Trigger;
        c->parameters.push_back(p);
    }
    return c;
}

TEST(ComponentExtensionsTest, TriggersOnlyWhereTheParameterExists) {
    engine::World world;
    auto* with = engine::GameObject::Create("with")->AddComponent<engine::Animator>();
    with->SetController(ControllerWith(true));
    auto* without = engine::GameObject::Create("without")->AddComponent<engine::Animator>();
    without->SetController(ControllerWith(false));
    auto* inactive = engine::GameObject::Create("inactive")->AddComponent<engine::Animator>();
    inactive->SetController(ControllerWith(true));
    // This animator does have the parameter, so the inactive object is what must keep its trigger
    // unset below.
    inactive->gameObject().SetActive(false);
    ComponentExtensions::Animators list{with, without, inactive};
    engine::Destroy(&without->gameObject());
    world.Step(0.02f);  // `without` is gone: skipped
    // The addresses are compared to show that the same list comes back by reference and not a
    // copy, so calls can be chained.
    EXPECT_EQ(&ComponentExtensions::SetTrigger(list, "Cheer"), &list);
    EXPECT_TRUE(with->GetTrigger("Cheer"));
    EXPECT_FALSE(inactive->GetTrigger("Cheer"));
    EXPECT_FALSE(ComponentExtensions::HasParameter(*with, "Missing"));
}

TEST(ComponentExtensionsTest, TreeOperations) {
    engine::World world;
    // Root and child share the name "Target", so the search below has two candidates and its order
    // matters.
    engine::GameObject* root = engine::GameObject::Create("Target");
    engine::GameObject* off = engine::GameObject::Create("Target", root);
    off->SetActive(false);
    engine::GameObject* leaf = engine::GameObject::Create("Leaf", off);
    auto* script = root->AddComponent<Script>();
    EXPECT_EQ(ComponentExtensions::FindDeep(*script, "Target"), root);  // its own object first
    // Leaf is active itself but sits under an inactive parent, which hides it from the search
    // unless the third argument is true.
    EXPECT_EQ(ComponentExtensions::FindDeep(*script, "Leaf"), nullptr);
    EXPECT_EQ(ComponentExtensions::FindDeep(*script, "Leaf", true), leaf);

    leaf->tag = "Keep";
    const std::vector<std::string> keep{"Keep"};
    // With inactive objects included the walk reaches both `off` and `leaf`; the leaf keeps its
    // tag because "Keep" is in the list of tags to preserve.
    ComponentExtensions::SetTag(*script, "Player", true, &keep);
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(off->tag, "Player");
    EXPECT_EQ(leaf->tag, "Keep");
    ComponentExtensions::SetLayer(*script, "UI");
    // The layer is given by name and stored as a number; "UI" is expected to resolve to 5.
    EXPECT_EQ(root->layer, 5);
    EXPECT_EQ(leaf->layer, 0);  // inactive, not included
}

}  // namespace
