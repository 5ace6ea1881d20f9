/*
 * Drives a gate by calling its trigger handler directly and checks what it shows, who may pass it
 * and what it leaves behind. Gates come from the real template, so the labels, side panels and
 * patterns authored there are tested too. Disposal marks a gate at once, but its object is gone
 * only after the next world step, so tests step the world before they look for the puff.
 */
#include "game/stage/gates/GateView.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/stage/effects/EffectManager.h"
#include "game/stage/gates/GateData.h"
#include "game/stage/gates/GateTestRunner.h"

using Project::Game::Course::GateView;

namespace {

// Other fields keep the defaults of a new asset, so the thumbnail is empty.
std::shared_ptr<GateData> Data(const char* name, MuscleGroup group, int value) {
    auto d = std::make_shared<GateData>();
    d->gateName = name;
    d->muscleGroup = group;
    d->value = value;
    return d;
}

int CountPuffs() {
    int n = 0;
    // Adds 1 for each particle system whose object has this name, so other effects do not count.
    for (auto* ps : engine::World::Current().scene().FindObjectsOfType<engine::ParticleSystem>())
        n += ps->gameObject().name == "PuffCloud";
    return n;
}

}  // namespace

TEST(GateView, SetDataShowsSignedAmountNameAndSide) {
    engine::World world;
    // The cases cover a gain, a loss and the boundary at 0, which counts as a gain. The space in
    // "leg day" shows that characters other than letters stay as they are.
    const struct {
        const char* name;
        int value;
        const char* label;
        const char* shownName;
        bool positive;
    } cases[] = {{"Arm", 10, "+10", "ARM", true},
                 {"leg day", -5, "-5", "LEG DAY", false},
                 {"Abs", 0, "0", "ABS", true}};
    for (const auto& c : cases) {
        GateView* gate = GateView::Create(nullptr);
        gate->SetData(Data(c.name, MuscleGroup::Arm, c.value));
        EXPECT_EQ(gate->value, c.value);
        EXPECT_EQ(gate->label->text, c.label);
        EXPECT_EQ(gate->nameLabel->text, c.shownName);
        EXPECT_EQ(gate->positiveObj->activeSelf(), c.positive) << c.value;
        EXPECT_EQ(gate->negativeObj->activeSelf(), !c.positive) << c.value;
    }
    EXPECT_THROW(GateView::Create(nullptr)->SetData(nullptr), std::invalid_argument);
}

// A gain and a loss differ in more than colour: each side carries its own panel pattern.
TEST(GateView, ShowsThePictureAndAPatternPerSide) {
    engine::World world;
    GateView* gate = GateView::Create(nullptr);
    auto data = Data("Arm", MuscleGroup::Arm, 10);
    data->thumbnail = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4));
    gate->SetData(data);
    EXPECT_EQ(gate->thumbnail->sprite, data->thumbnail);
    // Gives null when the child is missing, has no renderer or has no sprite, so each of these
    // stops the test at the ASSERT_NE checks.
    const auto pattern = [](engine::GameObject& side) -> const engine::Sprite* {
        engine::Transform* t = side.transform().Find("Pattern");
        if (!t) return nullptr;
        auto* r = t->gameObject().GetComponent<engine::SpriteRenderer>();
        return r ? r->sprite.get() : nullptr;
    };
    const engine::Sprite* gain = pattern(*gate->positiveObj);
    const engine::Sprite* loss = pattern(*gate->negativeObj);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(loss, nullptr);
    EXPECT_NE(gain, loss);
}

TEST(GateView, OnlyAStartedPlayersRunnerPassesTheGate) {
    engine::World world;
    // Needed for the puff at the end: OnDestroy makes one only when a manager exists.
    EffectManager::Create(nullptr);
    auto* runner = gate_test::CodeRunner();
    runner->SetCourseData(gate_test::StraightCourse(40), 0.0f);
    auto& stats = runner->Stats();
    // The Ref turns false once the object is destroyed, which a raw pointer could not show.
    engine::Ref<GateView> gate(GateView::Create(nullptr));
    gate->SetData(Data("Arm", MuscleGroup::Arm, 10));
    engine::LogCapture log;

    gate->OnTriggerEnter(*gate_test::Bystander());                    // a follower
    gate->OnTriggerEnter(*runner->GetComponent<engine::Collider>());  // before the first drag
    // A step would carry out a pending destruction, so surviving it shows that neither call above
    // disposed of the gate.
    world.Step(0.02f);
    EXPECT_TRUE(gate);
    EXPECT_EQ(stats.GetMusclePoint(MuscleGroup::Arm), 50);
    EXPECT_FALSE(log.ContainsFragment("GATE"));

    runner->StartRun();
    // Placed off the origin so that the puff can be traced to the gate: (0, 0, 7) raised by one
    // unit gives (0, 1, 7).
    gate->transform().SetPosition({0, 0, 7});
    gate->OnTriggerEnter(*runner->GetComponent<engine::Collider>());
    gate->OnTriggerEnter(*runner->GetComponent<engine::Collider>());  // same step: gone already
    // 50 plus one gain of 10; a second pass would give 70.
    EXPECT_EQ(stats.GetMusclePoint(MuscleGroup::Arm), 60);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GATE 10"));
    int gateLines = 0;
    // rfind from position 0 matches only at the start of the message, so this counts lines that
    // begin with "GATE".
    for (const auto& line : log.Lines()) gateLines += line.message.rfind("GATE", 0) == 0;
    EXPECT_EQ(gateLines, 1);
    EXPECT_TRUE(gate->disposed());
    world.Step(0.02f);
    EXPECT_FALSE(gate);
    auto puffs = world.scene().FindObjectsOfType<engine::ParticleSystem>();
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0]->transform().position(), glm::vec3(0, 1, 7));
}

TEST(GateView, DestroyedWithoutAnEffectManagerLeavesNoPuff) {
    engine::World world;
    engine::Ref<GateView> gate(GateView::Create(nullptr));
    // Destroyed directly, without Dispose and without data, so OnDestroy alone is under test.
    engine::Destroy(&gate->gameObject());
    world.Step(0.02f);
    EXPECT_FALSE(gate);
    EXPECT_EQ(CountPuffs(), 0);
}
