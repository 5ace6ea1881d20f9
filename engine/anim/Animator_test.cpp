/*
 * Drives an Animator step by step and checks its state, pose and parameters after each Advance.
 * The fixture writes a test model and a controller into a temporary directory, points Assets at it
 * and gives each test a new animator that starts in Idle. Most expected numbers are sums of the
 * steps taken, set against the fade durations in the controller and the clip lengths, such as one
 * second for pose and two for dance. Later tests go through World::Step and a prefab, and the last
 * one feeds faulty documents to the loader.
 */
#include "engine/anim/Animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/testdata/GltfFixture.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Uses the single-layer form. Only Idle to Run (0.5 s) and Any to Hurt (0.2 s) cross-fade; the
// other transitions switch at once. Spin and Hurt borrow the clips of Idle and Pose, and Cheer has
// none. Changing a duration, an exit time or a condition here shifts the numbers in the tests
// below.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "Run", "type": "bool"},
    {"name": "Stay", "type": "bool"},
    {"name": "CheerNo", "type": "int"},
    {"name": "Blend", "type": "float", "default": 0.5},
    {"name": "Dance", "type": "trigger"},
    {"name": "Hurt", "type": "trigger"},
    {"name": "Spin", "type": "trigger"}
  ],
  "default": "Idle",
  "states": [
    {"name": "Idle", "clip": "Models/Runner#idle"},
    {"name": "Run", "clip": "Models/Runner#run"},
    {"name": "Pose", "clip": "Models/Runner#pose", "loop": false},
    {"name": "Dance", "clip": "Models/Runner#dance"},
    {"name": "Cheer"},
    {"name": "Spin", "clip": "Models/Runner#idle"},
    {"name": "Hurt", "clip": "Models/Runner#pose", "loop": false}
  ],
  "transitions": [
    {"from": "Idle", "to": "Run", "duration": 0.5, "conditions": [{"parameter": "Run", "mode": "If"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Run", "mode": "IfNot"}]},
    {"from": "Run", "to": "Spin", "conditions": [{"parameter": "Spin"}]},
    {"from": "Idle", "to": "Cheer", "conditions": [{"parameter": "CheerNo", "mode": "Greater", "threshold": 0}]},
    {"from": "Pose", "to": "Idle", "exitTime": 1.0},
    {"from": "Dance", "to": "Idle", "exitTime": 0.5, "conditions": [{"parameter": "Stay", "mode": "IfNot"}]},
    {"from": "Any", "to": "Dance", "conditions": [{"parameter": "Dance"}]},
    {"from": "Any", "to": "Hurt", "duration": 0.2, "conditions": [{"parameter": "Hurt"}]}
  ]
})";

struct AnimatorTest : ::testing::Test {
    // A member, so it exists before the constructor body creates the first GameObject. The fixture
    // never deletes `animator`.
    World world;
    std::filesystem::path dir;
    Animator* animator = nullptr;

    AnimatorTest() {
        std::random_device rd;
        // The random suffix keeps test processes running side by side from sharing a directory,
        // which each destructor removes.
        dir = std::filesystem::temp_directory_path() / ("flexrun-anim-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "Models");
        std::filesystem::create_directories(dir / "Controllers");
        EXPECT_TRUE(testing::WriteTestModel(dir / "Models" / "Runner.glb"));
        Write("Controllers/Runner.controller.json", kController);
        // The files are written and the root is set before the load, which finds
        // "Controllers/Runner" relative to that root.
        Assets::SetRoots({dir});
        animator = GameObject::Create("Runner")->AddComponent<Animator>();
        animator->SetController(Assets::Load<AnimatorController>("Controllers/Runner"));
    }
    ~AnimatorTest() override { std::filesystem::remove_all(dir); }
    // The temporary stream is closed at the end of its statement, so the text is on file before a
    // following load reads it.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    std::string State() const { return std::string(animator->currentStateName()); }
    // Relies on some clip of the controller animating Hips, since the pose holds only animated
    // joints.
    glm::vec3 Hips() const { return animator->pose()[animator->JointIndex("Hips")].translation; }
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndUnknownOnesOnlyWarn) {
    EXPECT_TRUE(animator->HasController());
    EXPECT_TRUE(animator->HasParameter("Run"));
    EXPECT_FALSE(animator->HasParameter("Jump"));
    EXPECT_FALSE(animator->GetBool("Run"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.5f);
    animator->SetInteger("CheerNo", 3);
    EXPECT_EQ(animator->GetInteger("CheerNo"), 3);

    LogCapture log;
    animator->SetBool("Jump", true);
    animator->SetFloat("Run", 1.0f);  // a bool, not a float
    EXPECT_TRUE(log.ContainsFragment("parameter 'Jump' does not exist"));
    EXPECT_TRUE(log.ContainsFragment("'Run' is a Bool, not a Float"));
    // The mistyped SetFloat must leave the bool as it was, besides logging.
    EXPECT_FALSE(animator->GetBool("Run"));

    Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    EXPECT_FALSE(bare->HasController());
    EXPECT_FALSE(bare->HasParameter("Run"));
    // Passes if it simply returns: there is no controller to take a state from.
    bare->Advance(0.1f);  // nothing to play
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionConsumesIt) {
    animator->SetTrigger("Dance");
    EXPECT_TRUE(animator->GetTrigger("Dance"));
    // Any to Dance has no duration, so the switch is complete within this one step.
    animator->Advance(0.02f);
    EXPECT_EQ(State(), "Dance");
    EXPECT_FALSE(animator->GetTrigger("Dance"));  // consumed: the dance does not restart
    animator->Advance(0.3f);
    EXPECT_EQ(State(), "Dance");
    // 0.3 and not 0.32: the step that fires the transition does not count towards the new state's
    // time.
    EXPECT_NEAR(animator->playbackTime(), 0.3f, 1e-5f);

    // "Spin" leads only out of Run: set in Idle it waits, through the cross-fade into Run.
    animator->Play("Idle");
    animator->SetTrigger("Spin");
    animator->Advance(0.1f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator->GetTrigger("Spin"));
    // Three steps are needed to reach Spin. The first starts the fade at weight 0, the second
    // covers its full 0.5 s, and only the third looks at Run's own transitions. Run stays true, so
    // Run to Idle cannot fire instead.
    animator->SetBool("Run", true);
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInTransition());
    animator->Advance(0.5f);  // the fade ends; Run's own transitions now apply
    animator->Advance(0.02f);
    EXPECT_EQ(State(), "Spin");
    EXPECT_FALSE(animator->GetTrigger("Spin"));

    // A reset trigger fires nothing.
    animator->SetTrigger("Dance");
    // The animator is in Spin, which has no transitions of its own, so only an any-state trigger
    // could move it.
    animator->ResetTrigger("Dance");
    animator->Advance(0.02f);
    EXPECT_EQ(State(), "Spin");
}

TEST_F(AnimatorTest, ConditionsOnBoolsAndIntsChooseTransitions) {
    // "Greater" is strict: 0 against the threshold 0 does not fire, 2 does.
    animator->SetInteger("CheerNo", 0);
    animator->Advance(0.1f);
    EXPECT_EQ(State(), "Idle");
    animator->SetInteger("CheerNo", 2);
    animator->Advance(0.1f);
    EXPECT_EQ(State(), "Cheer");

    animator->Play("Run");
    // Set before the next Advance, as Run to Idle fires whenever the bool is false.
    animator->SetBool("Run", true);
    animator->Advance(0.1f);
    EXPECT_EQ(State(), "Run");
    animator->SetBool("Run", false);
    animator->Advance(0.1f);
    // CheerNo is still 2, so Idle's transition to Cheer is open as well. Ending in Idle shows that
    // one Advance does not chain the two.
    EXPECT_EQ(State(), "Idle");  // no cross-fade on this transition
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheSourceStateAndComesRoundEachLoop) {
    animator->Play("Pose");  // one second, not looping
    // Pose leaves at normalised time 1.0: 0.9 falls short, and the next step brings it to 1.1.
    animator->Advance(0.9f);
    EXPECT_EQ(State(), "Pose");
    animator->Advance(0.2f);
    EXPECT_EQ(State(), "Idle");

    // Dance (two seconds a loop) may leave at half of each loop, when Stay is false then.
    animator->SetBool("Stay", true);
    animator->Play("Dance");
    animator->Advance(1.2f);  // 0.6: past the exit point while Stay holds
    EXPECT_EQ(State(), "Dance");
    animator->SetBool("Stay", false);
    // (1.2 + 1.5) / 2 = 1.35. The exit point at 0.5 was passed while Stay held and is not made up
    // for later; the next one is at 1.5.
    animator->Advance(1.5f);  // 1.35: the exit point of the second loop is not reached yet
    EXPECT_EQ(State(), "Dance");
    EXPECT_NEAR(animator->normalizedTime(), 1.35f, 1e-4f);
    // 3.1 / 2 = 1.55 crosses 1.5 with Stay false, so the transition fires.
    animator->Advance(0.4f);  // 1.55
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesByElapsedFraction) {
    const glm::vec3 rest = Hips();
    EXPECT_EQ(rest, glm::vec3(0, 1, 0));  // Idle leaves the hips at the model's rest placement
    animator->SetBool("Run", true);
    // This step only starts the fade; its 0.1 s is not added to the elapsed time, hence the weight
    // of 0 below.
    animator->Advance(0.1f);  // the fade to Run (0.5 s) starts
    ASSERT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->nextStateName(), "Run");
    EXPECT_FLOAT_EQ(animator->transitionWeight(), 0.0f);
    // 0.25 of 0.5 s gives weight 0.5, and Run's own clip has advanced by the same 0.25 s.
    animator->Advance(0.25f);
    EXPECT_NEAR(animator->transitionWeight(), 0.5f, 1e-5f);
    // Run at 0.25 s puts the hips at y 0.5; half way between that and the rest's 1.
    EXPECT_NEAR(Hips().y, 0.75f, 1e-4f);
    // Elapsed time reaches 0.5 s, the whole duration, so Run becomes the current state.
    animator->Advance(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(State(), "Run");
    EXPECT_NEAR(Hips().y, 0.0f, 1e-4f);  // Run at 0.5 s wraps to its start

    // An any-state trigger interrupts a cross-fade.
    animator->Play("Idle");
    // Run is still true from above, so this step starts the fade out of Idle again.
    animator->Advance(0.1f);
    ASSERT_TRUE(animator->IsInTransition());
    animator->SetTrigger("Hurt");
    animator->Advance(0.05f);
    EXPECT_EQ(State(), "Run");  // the interrupted fade lands where it was going
    EXPECT_EQ(animator->nextStateName(), "Hurt");
    // The trigger is used up when its fade starts, not when the fade ends.
    EXPECT_FALSE(animator->GetTrigger("Hurt"));
}

TEST_F(AnimatorTest, PlayJumpsToANormalisedTimeAndSpeedScalesPlayback) {
    // The third argument is normalised: 0.5 of Dance's two seconds is a playback time of 1.0.
    animator->Play("Dance", 0, 0.5f);
    EXPECT_EQ(State(), "Dance");
    EXPECT_NEAR(animator->playbackTime(), 1.0f, 1e-5f);
    const int hips = animator->JointIndex("Hips");
    // Read without an Advance in between, so Play itself must update the pose.
    EXPECT_NEAR(animator->pose()[hips].scale.x, 2.0f, 1e-5f);
    // Dance may leave at 0.5, exactly where Play put it; Stay blocks that exit while the speed is
    // tested.
    animator->SetBool("Stay", true);
    animator->speed = 2.0f;
    // 0.25 s at speed 2 adds 0.5 s, from 1.0 to 1.5. At speed 0 a whole second adds nothing.
    animator->Advance(0.25f);
    EXPECT_NEAR(animator->playbackTime(), 1.5f, 1e-5f);
    animator->speed = 0.0f;
    animator->Advance(1.0f);
    EXPECT_NEAR(animator->playbackTime(), 1.5f, 1e-5f);

    LogCapture log;
    animator->Play("Fly");
    EXPECT_TRUE(log.ContainsFragment("no state 'Fly'"));
    // A failed Play keeps the current state.
    EXPECT_EQ(State(), "Dance");
}

TEST_F(AnimatorTest, TheWorldAdvancesEnabledAnimatorsEachFrame) {
    animator->Play("Dance");
    animator->SetBool("Stay", true);
    world.Step(0.1f);
    EXPECT_NEAR(animator->playbackTime(), 0.1f, 1e-5f);
    // A disabled component and an inactive object each stop the clock. The paused time is not
    // caught up: four steps of 0.1 s end at 0.2.
    animator->SetEnabled(false);
    world.Step(0.1f);
    EXPECT_NEAR(animator->playbackTime(), 0.1f, 1e-5f);
    animator->SetEnabled(true);
    animator->gameObject().SetActive(false);
    world.Step(0.1f);
    EXPECT_NEAR(animator->playbackTime(), 0.1f, 1e-5f);
    animator->gameObject().SetActive(true);
    world.Step(0.1f);
    EXPECT_NEAR(animator->playbackTime(), 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, TemplatesAssignControllerAndSpeed) {
    Write(
        "Prefabs/Runner.prefab.json",
        R"({"name": "Runner", "components": [{"type": "Animator", "controller": "Controllers/Runner", "speed": 1.5}]})");
    auto* copy = Instantiate<Animator>(*Assets::Load<Prefab>("Prefabs/Runner"));
    // ASSERT, not EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->HasController());
    EXPECT_EQ(copy->controller(), animator->controller());  // one cached graph
    EXPECT_FLOAT_EQ(copy->speed, 1.5f);
    // The default state is current straight after instantiation, before any Advance.
    EXPECT_EQ(copy->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, BadControllersFailNamingTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each text aims at one check, and the expected fragment comes from its message. The int
    // condition lacks both mode and threshold; the mode is checked first, so that is the error
    // reported.
    const Case cases[] = {
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "no state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "X"}]}]})",
         "no parameter 'X'"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N"}]}]})",
         "mode 'If' does not apply to parameter 'N'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "needs conditions or an exit time"},
        {R"({"states": [{"name": "A", "clip": "Models/Runner#fly"}]})",
         "no clip 'Models/Runner#fly'"},
        {R"({"parameters": [{"name": "P", "type": "vector"}], "states": [{"name": "A"}]})",
         "unknown parameter type 'vector'"},
        {R"({"states": []})", "non-empty \"states\""},
        {R"({"states": [{"name": "A"}], "speed": 2})", "unknown key 'speed'"},
        {R"({"states": [)", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        World fresh;
        // Each round loads the same path with new content, so it sets the roots again under its
        // own World first.
        Assets::SetRoots({dir});
        Write("Controllers/Bad.controller.json", c.text);
        try {
            Assets::Load<AnimatorController>("Controllers/Bad");
            // Reached only if the load returns. ADD_FAILURE records this without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("Bad.controller.json"));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.expected));
        }
    }
}

}  // namespace
}  // namespace engine
