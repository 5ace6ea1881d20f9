#include "game/runner/RunnerView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/sound/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileBytes.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempDir.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/course/PropBlocks.h"
#include "game/runner/BlobShadow.h"
#include "game/runner/Character.h"
#include "game/runner/RunnerGauge.h"
#include "game/runner/RunnerStats.h"

namespace {

using Project::Game::Runner::RunnerView;
constexpr float kFrame = 0.02f;

// A gate asset's fields, as the gates hand them over.
struct Gate {
    MuscleGroup muscleGroup = MuscleGroup::Arm;
    std::int32_t value = 10;
    std::string animTrigger = "Curl";
    bool isCarpet = true;
    bool isDumbBell = false;
};

std::shared_ptr<const CourseData> Straight(int count) {
    std::vector<CoursePoint> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(glm::vec3(0.0f, 0.0f, 2.0f * static_cast<float>(i + 1)), 0.0f);
    return std::make_shared<const CourseData>(std::move(points));
}

// The stage's figure for day 2 (roster entry 0), on a long course.
struct Stage {
    engine::World world;
    RunnerView* runner = nullptr;

    Stage() {
        runner = RunnerView::CreateAt(2, nullptr);
        runner->SetCourseData(Straight(400), 0.0f);
    }
    engine::Material& skin() const { return runner->meshes.at(0)->material(); }
    bool running() const { return runner->anim->GetBool("Run"); }
    bool carpetShown() const { return runner->carpet->activeSelf(); }
    bool dumbBellsShown() const { return runner->dumbBells.at(0)->activeSelf(); }
    const std::string& gaugeTitle() const { return runner->runnerGauge->title->text; }
};

bool NearColor(const engine::Color& a, const engine::Color& b, float tolerance = 1e-4f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance && std::abs(a.a - b.a) < tolerance;
}

// The names of the clips of every sound the sound manager has started in this World.
std::vector<std::string> SoundsPlayed() {
    std::vector<std::string> names;
    const auto& state = Tavel::Core::Sound::SoundManager::State();
    for (const auto* table : {&state.soundsAudio, &state.audioPool})
        for (const auto& [id, audio] : *table)
            if (audio->Clip()) names.push_back(audio->Clip()->name());
    std::sort(names.begin(), names.end());
    return names;
}

// The highlight's tint and the flicker's blend as the game defines them, t seconds in.
float HighlightTint(float t) {
    return 0.6f * std::clamp((std::sin(15.0f * t) + 1.0f) * 0.8f, 0.0f, 1.0f);
}
float FlickerBlend(float t) {
    return (std::sin(22.0f * t) + 1.0f) * 0.25f;
}

}  // namespace

// Each reaction plays its own sound, and only that one.
TEST(RunnerView, EachReactionPlaysItsSound) {
    const struct {
        const char* name;
        void (*react)(RunnerView&);
        std::vector<std::string> expected;
    } cases[] = {
        {"gain", [](RunnerView& r) { r.PassGate(Gate{MuscleGroup::Arm, 10}); }, {"positive"}},
        {"loss", [](RunnerView& r) { r.PassGate(Gate{MuscleGroup::Arm, -10}); }, {"negative"}},
        {"zero", [](RunnerView& r) { r.PassGate(Gate{MuscleGroup::Arm, 0}); }, {}},
        {"obstacle", [](RunnerView& r) { r.Hurt(); }, {"ouch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.runner->StartRun();
        s.world.Step(kFrame);
        const std::vector<std::string> before = SoundsPlayed();
        c.react(*s.runner);
        std::vector<std::string> added = SoundsPlayed();
        for (const std::string& name : before)
            if (auto it = std::find(added.begin(), added.end(), name); it != added.end())
                added.erase(it);
        EXPECT_EQ(added, c.expected);
    }
}

// At full points the skin is the tan target: hue 0.015 lower, saturation 0.1 higher, value
// 0.82, opaque; halfway it is halfway there in every channel.
TEST(RunnerView, TheTanTargetLowersTheHueAndRaisesTheSaturation) {
    Stage s;
    const engine::Color untanned = s.skin().color();
    float h0 = 0, s0 = 0, v0 = 0;
    engine::Color::RGBToHSV(untanned, h0, s0, v0);
    s.runner->Stats().SetMuscle(MuscleGroup::All, 100);
    ASSERT_FLOAT_EQ(s.runner->Stats().GetProgress(), 1.0f);
    const engine::Color tan = s.skin().color();
    float h = 0, sat = 0, v = 0;
    engine::Color::RGBToHSV(tan, h, sat, v);
    EXPECT_NEAR(h, h0 - 0.015f, 1e-3f);
    EXPECT_NEAR(sat, s0 + 0.1f, 1e-3f);
    EXPECT_NEAR(v, 0.82f, 1e-3f);
    EXPECT_FLOAT_EQ(tan.a, 1.0f);
}

// The highlight follows its pulse frame by frame, sitting at 0.6 while sin(15 t) >= 0.25;
// a gain during a highlight restarts it as the one routine, from t = 0.
TEST(RunnerView, TheHighlightPulsesWithAPlateauAndRestartsAsOneRoutine) {
    Stage s;
    s.runner->StartRun();
    s.runner->PassGate(Gate{});
    float t = 0.0f;  // the routine's first pass runs at once, with the frame time of the call
    t += s.world.time().deltaTime;
    int plateau = 0, dips = 0;
    for (int frame = 0; frame < 15; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(s.skin().GetFloat(RunnerView::kTintPercent), HighlightTint(t), 1e-4f);
        if (std::sin(15.0f * t) >= 0.25f) {
            ++plateau;
            EXPECT_NEAR(s.skin().GetFloat(RunnerView::kTintPercent), 0.6f, 1e-5f);
        } else {
            ++dips;
        }
        s.world.Step(kFrame);
        t += kFrame;
    }
    EXPECT_GT(plateau, 0);
    EXPECT_GT(dips, 0);

    // 0.3 s in, a second gain: one highlight, timed from the second gate.
    s.runner->PassGate(Gate{});
    EXPECT_TRUE(s.runner->IsHighlighting());
    EXPECT_NEAR(s.skin().GetFloat(RunnerView::kTintPercent),
                HighlightTint(s.world.time().deltaTime), 1e-4f);
    s.world.Run(36, kFrame);  // 0.72 s after the second gate: the first would have ended
    EXPECT_TRUE(s.runner->IsHighlighting());
    s.world.Run(2, kFrame);
    EXPECT_FALSE(s.runner->IsHighlighting());
    EXPECT_EQ(s.skin().GetFloat(RunnerView::kTintPercent), 0.0f);
}

// The flicker blends towards pure blue by (sin(22 t) + 1) / 4: never more than halfway.
TEST(RunnerView, TheFlickerGoesAtMostHalfwayToBlue) {
    Stage s;
    s.runner->StartRun();
    s.runner->Hurt();
    // The first pass ran inside Hurt, before the hurt's muscle loss changed the skin colour.
    float t = s.world.time().deltaTime;
    s.world.Step(kFrame);
    t += kFrame;
    float most = 0.0f;
    for (int frame = 1; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        const engine::Color base = s.runner->CurrentColor();
        const float k = FlickerBlend(t);
        most = std::max(most, k);
        const engine::Color expected(base.r + (0.0f - base.r) * k, base.g + (0.0f - base.g) * k,
                                     base.b + (1.0f - base.b) * k, base.a);
        EXPECT_TRUE(NearColor(s.skin().color(), expected, 1e-4f));
        s.world.Step(kFrame);
        t += kFrame;
    }
    EXPECT_GT(most, 0.45f) << "the sampled frames reach near the limit";
}

// However high a figure's authored muscles, its overhead gauge starts empty, "Skinny Fat",
// and its skin keeps the authored colour until the first change.
TEST(RunnerView, TheGaugeStartsEmptyWhateverTheAuthoredMuscles) {
    engine::World world;
    engine::TempDir root;
    const std::filesystem::path relative = "Prefabs/Game/Runner/RunnerView.prefab.json";
    engine::Json figure =
        engine::Json::parse(std::ifstream(std::filesystem::path(FLEXRUN_SOURCE_ASSETS_DIR) / relative));
    int raised = 0;
    for (auto& component : figure["components"])
        if (component["type"] == "RunnerStats")
            for (auto& muscle : component["muscleDatas"]) {
                muscle["value"] = muscle["visualValue"] = 90;
                ++raised;
            }
    ASSERT_GT(raised, 0);
    std::filesystem::create_directories((root.path() / relative).parent_path());
    std::ofstream(root.path() / relative) << figure.dump();
    engine::Assets::SetRoots({root.path(), FLEXRUN_BUILD_ASSETS_DIR, FLEXRUN_SOURCE_ASSETS_DIR});

    RunnerView* strong = RunnerView::Create(nullptr);
    ASSERT_NE(strong, nullptr);
    ASSERT_GT(strong->Stats().GetProgress(), 0.5f) << "the authored values are high";
    EXPECT_EQ(strong->runnerGauge->title->text, "Skinny Fat");
    ASSERT_TRUE(strong->runnerGauge->progressBar);
    EXPECT_EQ(strong->runnerGauge->progressBar->fillAmount, 0.0f);
    EXPECT_FALSE(NearColor(strong->meshes.at(0)->material().color(), strong->CurrentColor()))
        << "not tanned before the first change";
}

TEST(RunnerView, CreateAtAlternatesBetweenTheFirstTwoRosterEntries) {
    engine::World world;
    const struct {
        int stage;
        const char* name;
        int sequence;
    } cases[] = {{7, "LENA", 1}, {8, "MAX", 0}, {1, "LENA", 1}, {2, "MAX", 0}};
    for (const auto& c : cases) {
        RunnerView* runner = RunnerView::CreateAt(c.stage, nullptr);
        ASSERT_NE(runner, nullptr);
        auto* character = runner->GetComponent<Character>();
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->characterSequenceNumber, c.sequence) << "stage " << c.stage;
        EXPECT_EQ(character->characterName, c.name) << "stage " << c.stage;
    }
}

TEST(RunnerView, CreateAndCreateCurrentCopyTheirTemplates) {
    engine::World world;
    auto* parent = engine::GameObject::Create("Parent");
    RunnerView* plain = RunnerView::Create(parent);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->gameObject().parent(), parent);
    RunnerView* current = RunnerView::CreateCurrent(nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetComponent<Character>()->characterSequenceNumber, 0);
}

TEST(RunnerView, CreationHidesGaugeAndPropsAndKeepsAuthoredLooks) {
    Stage s;
    EXPECT_FALSE(s.runner->runnerGauge->gameObject().activeSelf());
    EXPECT_EQ(s.gaugeTitle(), "Skinny Fat");
    EXPECT_FALSE(s.carpetShown());
    EXPECT_FALSE(s.dumbBellsShown());
    EXPECT_TRUE(NearColor(s.skin().color(), engine::Color(0.96f, 0.78f, 0.66f, 1.0f), 1e-3f));
    // The body is the generated figure with its four muscle shapes.
    auto* body = s.runner->Stats().mesh.get();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->sharedMesh);
    for (const char* shape : {"Arm", "Chest", "Abs", "Leg"})
        EXPECT_GE(body->sharedMesh->GetBlendShapeIndex(shape), 0) << shape;

    // Once it starts, the dumbbells' mounts ride in the hands of the skeleton from the model.
    s.world.Step(kFrame);
    EXPECT_EQ(s.runner->dumbBells.at(0)->parent()->parent()->name, "Hand.L");
    EXPECT_EQ(s.runner->dumbBells.at(1)->parent()->parent()->name, "Hand.R");

    s.runner->StartRun();
    EXPECT_TRUE(s.runner->runnerGauge->gameObject().activeSelf());
    EXPECT_TRUE(s.running());
    EXPECT_TRUE(s.runner->IsStarted());
}

TEST(RunnerView, GaugeAndTanFollowTheFirstChange) {
    Stage s;
    const engine::Color untanned = s.skin().color();
    // Two points of twenty already give a slight tan, but nothing shows before a change.
    EXPECT_FALSE(NearColor(s.runner->CurrentColor(), untanned));
    // Four entries of 10 raised to 30 each: 120 raw, 6 points, progress 0.3.
    s.runner->Stats().SetMuscle(MuscleGroup::All, 20);
    EXPECT_EQ(s.gaugeTitle(), "Skinny");
    EXPECT_TRUE(NearColor(s.skin().color(), s.runner->CurrentColor()));
    EXPECT_FALSE(NearColor(s.skin().color(), untanned));

    // At full points the skin is the tan itself: value 0.82.
    s.runner->Stats().SetMuscle(MuscleGroup::All, 100);
    float h = 0, sat = 0, v = 0;
    engine::Color::RGBToHSV(s.skin().color(), h, sat, v);
    EXPECT_NEAR(v, 0.82f, 1e-3f);
    EXPECT_EQ(s.gaugeTitle(), "Ripped");
}

TEST(RunnerView, GainGatePosesTintsAndHighlights) {
    Stage s;
    s.runner->StartRun();
    s.world.Run(5, kFrame);
    const int armBefore = s.runner->Stats().GetMusclePoint(MuscleGroup::Arm);
    engine::LogCapture log;
    s.runner->PassGate(Gate{});
    EXPECT_FALSE(log.ContainsFragment("not found")) << "the sound \"positive\" is in the catalogue";
    EXPECT_EQ(s.runner->Stats().GetMusclePoint(MuscleGroup::Arm), armBefore + 10);
    EXPECT_FALSE(s.running());
    EXPECT_TRUE(s.runner->anim->GetTrigger("Curl"));
    EXPECT_EQ(s.runner->RecoverTime(), 1.0f);
    EXPECT_TRUE(s.runner->increaseEffect->isPlaying());
    EXPECT_FALSE(s.runner->decreaseEffect->isPlaying());
    EXPECT_TRUE(s.carpetShown());
    EXPECT_FALSE(s.dumbBellsShown());
    const auto armTint =
        engine::Assets::Load<engine::Texture2D>("Prefabs/Game/Gates/MuscleTint/Arm");
    ASSERT_TRUE(armTint);
    EXPECT_EQ(s.skin().GetTexture(RunnerView::kTintTexture), armTint);
    EXPECT_TRUE(s.runner->IsHighlighting());
    EXPECT_GT(s.skin().GetFloat(RunnerView::kTintPercent), 0.0f);

    s.world.Run(38, kFrame);  // 0.76 s: the highlight is over, the texture stays
    EXPECT_FALSE(s.runner->IsHighlighting());
    EXPECT_EQ(s.skin().GetFloat(RunnerView::kTintPercent), 0.0f);
    EXPECT_EQ(s.skin().GetTexture(RunnerView::kTintTexture), armTint);
    EXPECT_FALSE(s.running());

    s.world.Run(13, kFrame);  // 1.02 s: back to running, props away
    EXPECT_TRUE(s.running());
    EXPECT_FALSE(s.carpetShown());
}

TEST(RunnerView, LossAndZeroGatesPoseWithoutTint) {
    const struct {
        std::int32_t value;
        bool decrease;
    } cases[] = {{-10, true}, {0, false}};
    for (const auto& c : cases) {
        Stage s;
        s.runner->StartRun();
        const auto before = s.skin().GetTexture(RunnerView::kTintTexture);
        s.runner->PassGate(Gate{MuscleGroup::Chest, c.value, "  ", false, true});
        EXPECT_FALSE(s.runner->increaseEffect->isPlaying()) << c.value;
        EXPECT_EQ(s.runner->decreaseEffect->isPlaying(), c.decrease) << c.value;
        EXPECT_EQ(s.skin().GetTexture(RunnerView::kTintTexture), before) << c.value;
        EXPECT_FALSE(s.runner->IsHighlighting()) << c.value;
        // The pose still applies: no run animation, dumbbells out, no carpet.
        EXPECT_FALSE(s.running()) << c.value;
        EXPECT_TRUE(s.dumbBellsShown()) << c.value;
        EXPECT_FALSE(s.carpetShown()) << c.value;
        EXPECT_EQ(s.runner->RecoverTime(), 1.0f);
    }
}

TEST(RunnerView, EachGateRestartsThePose) {
    Stage s;
    s.runner->StartRun();
    s.runner->PassGate(Gate{});
    s.world.Run(30, kFrame);  // 0.6 s
    s.runner->PassGate(Gate{});
    s.world.Run(48, kFrame);  // 0.96 s after the second
    EXPECT_FALSE(s.running());
    s.world.Run(3, kFrame);
    EXPECT_TRUE(s.running());
}

TEST(RunnerView, GroupWithoutTintTextureSkipsTheHighlight) {
    Stage s;
    s.runner->StartRun();
    s.runner->PassGate(Gate{MuscleGroup::None, 10, "", true, false});
    EXPECT_FALSE(s.runner->IsHighlighting());
    EXPECT_TRUE(s.runner->increaseEffect->isPlaying());
    EXPECT_FALSE(s.running());
}

TEST(RunnerView, HurtSlowsFlickersAndCostsEveryGroup) {
    Stage s;
    s.runner->StartRun();
    s.world.Run(60, kFrame);
    ASSERT_EQ(s.runner->CurSpeed(), 4.5f);
    s.runner->Stats().SetMuscle(MuscleGroup::Arm, 30);  // Arm 40, the rest 10
    s.runner->Hurt();
    EXPECT_EQ(s.runner->CurSpeed(), 1.0f);
    EXPECT_TRUE(s.runner->anim->GetTrigger("Hurt"));
    EXPECT_EQ(s.runner->Stats().GetMusclePoint(MuscleGroup::Arm), 30);
    EXPECT_EQ(s.runner->Stats().GetMusclePoint(MuscleGroup::Leg), 0);
    EXPECT_TRUE(s.runner->IsFlickering());

    s.world.Run(5, kFrame);  // bluer than the skin while flickering
    EXPECT_GT(s.skin().color().b, s.runner->CurrentColor().b);

    s.world.Run(30, kFrame);  // 0.7 s after the hit
    EXPECT_NEAR(s.runner->CurSpeed(), 4.5f, 1e-4f);
    EXPECT_FALSE(s.runner->IsFlickering());
    EXPECT_TRUE(NearColor(s.skin().color(), s.runner->CurrentColor()));
}

TEST(RunnerView, SecondObstacleRestartsTheFlicker) {
    Stage s;
    s.runner->StartRun();
    s.runner->Hurt();
    s.world.Run(10, kFrame);  // 0.2 s
    s.runner->Hurt();
    s.world.Run(20, kFrame);  // 0.6 s after the first, 0.4 s after the second
    EXPECT_TRUE(s.runner->IsFlickering());
    s.world.Run(6, kFrame);
    EXPECT_FALSE(s.runner->IsFlickering());
    EXPECT_TRUE(NearColor(s.skin().color(), s.runner->CurrentColor()));
}

TEST(RunnerView, WinHidesTheGaugeAndDances) {
    Stage s;
    s.runner->StartRun();
    s.runner->Win();
    EXPECT_FALSE(s.runner->runnerGauge->gameObject().activeSelf());
    EXPECT_TRUE(s.runner->anim->GetTrigger("Dance"));
}

TEST(RunnerView, DieNotifiesAndKeepsRunning) {
    Stage s;
    int died = 0;
    s.runner->OnDie.Subscribe([&] { ++died; });
    s.runner->Die();
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(s.runner->IsStarted());
}

TEST(RunnerView, BodyShapeFollowsTheMusclesEveryFixedStep) {
    Stage s;
    auto* body = s.runner->Stats().mesh.get();
    const int arm = body->sharedMesh->GetBlendShapeIndex("Arm");
    s.runner->Stats().SetMuscle(MuscleGroup::Arm, 90);
    float highest = 0.0f;
    for (int frame = 0; frame < 50; ++frame) {
        s.world.Step(kFrame);
        highest = std::max(highest, body->GetBlendShapeWeight(arm));
    }
    EXPECT_GT(highest, 100.0f);  // the wobble overshoots; weights are not clamped
    s.world.Run(1000, kFrame);
    EXPECT_NEAR(body->GetBlendShapeWeight(arm), 100.0f, 1.0f);
}

TEST(RunnerView, TintsLoadedBeforePlayNeedNoAssetStoreAtTheGate) {
    Stage s;
    s.runner->PrepareGatePasses();
    const auto armTint =
        engine::Assets::Load<engine::Texture2D>("Prefabs/Game/Gates/MuscleTint/Arm");
    ASSERT_TRUE(armTint);
    // From here on the store finds nothing: the gate pass must use what was loaded.
    engine::Assets::SetRoots({"/nonexistent-flexrun-assets"});
    s.runner->StartRun();
    s.runner->PassGate(Gate{});
    EXPECT_EQ(s.skin().GetTexture(RunnerView::kTintTexture), armTint);
    EXPECT_TRUE(s.runner->IsHighlighting());
}

TEST(RunnerView, HiddenPosePropsHaveTheirMeshesBeforeTheFirstGate) {
    Stage s;
    auto props = s.runner->gameObject().GetComponentsInChildren<PropBlocks>(true);
    ASSERT_FALSE(props.empty());
    ASSERT_FALSE(s.carpetShown());
    s.runner->PrepareGatePasses();
    for (PropBlocks* prop : props) {
        auto* filter = prop->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr) << prop->gameObject().Path();
        ASSERT_TRUE(filter->sharedMesh) << prop->gameObject().Path();
        EXPECT_GT(filter->sharedMesh->vertexCount(), 0u);
    }
    // Showing a prop keeps the mesh it has: nothing is built in the frame of the pose.
    const auto before = s.runner->carpet->GetComponentInChildren<engine::MeshFilter>(true)->sharedMesh;
    s.runner->carpet->SetActive(true);
    EXPECT_EQ(s.runner->carpet->GetComponentInChildren<engine::MeshFilter>(true)->sharedMesh, before);
}

// The figure's blob shadow lies clear above every floor it stands on: the title room's mat
// and the goal's finish line. A shadow level with a floor's top flickers in stripes where the
// depth test picks one or the other.
TEST(RunnerView, TheBlobShadowLiesAboveTheFloorsTheFigureStandsOn) {
    Stage s;
    auto* shadow = s.runner->gameObject().GetComponentInChildren<BlobShadow>(true);
    ASSERT_NE(shadow, nullptr);
    const float shadowY = shadow->transform().position().y - s.runner->transform().position().y;

    // The tops of the floor-level blocks of a template, read from its file: the title room's
    // view needs the screens to be made.
    const auto floorTops = [](const std::string& path) {
        const auto text = engine::ReadFileText(engine::Assets::FindFile(path, {".prefab.json"}));
        EXPECT_TRUE(text) << path;
        const engine::Json json = engine::Json::parse(text.value_or("{}"));
        std::vector<float> tops;
        const auto walk = [&](const auto& self, const engine::Json& object, float y) -> void {
            if (object.contains("transform") && object["transform"].contains("position"))
                y += object["transform"]["position"][1].get<float>();
            for (const auto& component : object.value("components", engine::Json::array()))
                if (component.value("type", "") == "PropBlocks")
                    for (const auto& block : component["blocks"]) {
                        const float top = y + block["center"][1].get<float>() +
                                          block["size"][1].get<float>() / 2.0f;
                        if (top > -0.05f && top < 0.1f) tops.push_back(top);
                    }
            for (const auto& child : object.value("children", engine::Json::array()))
                self(self, child, y);
        };
        walk(walk, json, 0.0f);
        return tops;
    };
    for (const char* path : {"Prefabs/Screens/TitleScreen/HomeView", "Prefabs/Game/Stage/goal",
                             "Prefabs/Game/Course/CarpetView"}) {
        const std::vector<float> tops = floorTops(path);
        EXPECT_FALSE(tops.empty()) << path;
        for (float top : tops) EXPECT_GE(shadowY, top + 0.005f) << path;
    }
}
