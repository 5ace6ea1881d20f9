/*
 * Turns gate, obstacle and goal events into changes of the stats, animation, sound and materials.
 * Awake subscribes the skin and the gauge to PointChanged, so PassGate and Hurt only call
 * SetMuscle and both looks follow. Timed effects run in two ways: Update counts recoverTime down
 * to end a pose, while the highlight and the flicker are coroutines whose handles also tell
 * whether they are running. The highlight writes the tint percentage and the flicker the main
 * colour, so the two can overlap. CurrentColor is computed afresh from the untanned colour, so
 * repeated tanning never builds up.
 */
#include "game/runner/RunnerView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "core/sound/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Prefab.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/rx/AddTo.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/course/PropBlocks.h"
#include "game/runner/CharacterMaster.h"
#include "game/runner/RunnerGauge.h"
#include "game/runner/RunnerStats.h"

namespace Project::Game::Runner {

namespace {
constexpr float kPoseSeconds = 1.0f;
constexpr float kHighlightSeconds = 0.75f;
constexpr float kFlickerSeconds = 0.5f;
constexpr float kHurtSpeed = 1.0f;
constexpr std::int32_t kHurtAmount = -10;

const engine::ComponentRegistrar<RunnerView> reg("RunnerView",
                                                 [](RunnerView& c, engine::FieldReader& r) {
                                                     RunnerBase::ReadBaseFields(c, r);
                                                     r.Read("meshes", c.meshes)
                                                         .Read("increaseEffect", c.increaseEffect)
                                                         .Read("decreaseEffect", c.decreaseEffect)
                                                         .Read("carpet", c.carpet)
                                                         .Read("dumbBells", c.dumbBells)
                                                         .Read("runnerGauge", c.runnerGauge);
                                                 });

// True for an empty string as well as for spaces. The unsigned char parameter matters, since
// std::isspace is undefined for negative char values.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch); });
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

RunnerView* CopyTemplate(RunnerView* original, int index, engine::GameObject* parent) {
    if (!original)
        throw engine::AssetError("roster entry " + std::to_string(index) +
                                 " has no RunnerView on its object");
    return engine::Instantiate(*original, parent);
}
}  // namespace

RunnerView* RunnerView::CreateAt(int index, engine::GameObject* parent) {
    // Stage 7 gives entry 1 and stage 8 entry 0. The index must not be negative, because −1 % 2 is
    // −1 in C++.
    const int entry = index % 2;
    return CopyTemplate(CharacterMaster::GetRunner(entry), entry, parent);
}

RunnerView* RunnerView::CreateCurrent(engine::GameObject* parent) {
    return CopyTemplate(CharacterMaster::GetCurrentRunner(), CharacterMaster::GetCurrentIndex(),
                        parent);
}

RunnerView* RunnerView::Create(engine::GameObject* parent) {
    auto* view = engine::InstantiateTemplate<RunnerView>(kPath, parent);
    return view;
}

// Null entries in meshes are skipped. As a template defined here, it can be called only from this
// .cpp.
void RunnerView::ForEachMaterial(const auto& fn) const {
    for (const auto& mesh : meshes)
        if (mesh) fn(mesh->material());
}

void RunnerView::Awake() {
    if (meshes.empty() || !meshes[0])
        throw std::logic_error(gameObject().name + ": RunnerView needs at least one mesh");
    // Must be read before anything tans the skin, since every later colour is blended from it. The
    // first mesh's colour serves all of them.
    initialCol = meshes[0]->material().color();
    stats = GetComponent<RunnerStats>();
    if (!stats) throw std::logic_error(gameObject().name + ": RunnerView needs a RunnerStats");

    const engine::Ref<RunnerView> self(this);
    engine::AddTo(stats->PointChanged.Subscribe([self](std::int32_t point) {
        if (self) self->Tanning(point);
    }),
                  *this);
    // Set to 0 rather than to GetProgress, so the gauge starts empty even when the authored
    // muscles are high; the first PointChanged brings it to the real progress.
    if (runnerGauge) {
        runnerGauge->gameObject().SetActive(false);
        runnerGauge->SetValue(0.0f);
    }
    engine::AddTo(stats->PointChanged.Subscribe([self](std::int32_t) {
        if (self && self->runnerGauge && self->stats)
            self->runnerGauge->SetValue(self->stats->GetProgress());
    }),
                  *this);
    UnEquip();
}

void RunnerView::StartRun() {
    if (runnerGauge) runnerGauge->gameObject().SetActive(true);
    RunnerBase::StartRun();
}

void RunnerView::PassGate(MuscleGroup muscleGroup, std::int32_t value,
                          const std::string& animTrigger, bool isCarpet, bool isDumbBell) {
    // Comes first and announces the points, so the skin and the gauge are up to date before the
    // pose begins. Run stays false until Update has used up recoverTime.
    stats->SetMuscle(muscleGroup, value);
    if (anim) {
        anim->SetBool("Run", false);
        if (!IsBlank(animTrigger)) anim->SetTrigger(animTrigger);
    }
    recoverTime = kPoseSeconds;

    if (value > 0) {
        if (increaseEffect) increaseEffect->Play();
        Tavel::Core::Sound::SoundManager::PlayLocalSound("positive");
    } else if (value < 0) {
        if (decreaseEffect) decreaseEffect->Play();
        Tavel::Core::Sound::SoundManager::PlayLocalSound("negative");
    }

    SetActive(carpet, isCarpet);
    for (const auto& bell : dumbBells) SetActive(bell, isDumbBell);

    // Loads late only when nobody called PrepareGatePasses beforehand; that costs the loading time
    // in the middle of play.
    if (!tintsLoaded) PrepareGatePasses();
    const auto group = static_cast<std::size_t>(muscleGroup);
    const std::shared_ptr<engine::Texture2D> tint = group < tints.size() ? tints[group] : nullptr;
    // A loss, a zero or a group without a texture leaves here, so a highlight still running from
    // an earlier gain goes on undisturbed.
    if (!tint || value <= 0) return;
    ForEachMaterial([&](engine::Material& m) { m.SetTexture(kTintTexture, tint); });
    if (muscleHighlightCR) {
        StopCoroutine(muscleHighlightCR);
        StopFlickering();
    }
    muscleHighlightCR = StartCoroutine(MuscleHighLight());
}

void RunnerView::PrepareGatePasses() {
    // A damaged tint costs only its highlight: logged once, the run goes on.
    for (std::size_t group = 0; group < tints.size(); ++group)
        tints[group] = LoadTint(static_cast<MuscleGroup>(group));
    // Set even when some tints came back null, so that a missing texture is not looked for again
    // at every gate.
    tintsLoaded = true;
    for (PropBlocks* prop : gameObject().GetComponentsInChildren<PropBlocks>(true)) prop->Build();
}

std::shared_ptr<engine::Texture2D> RunnerView::LoadTint(MuscleGroup group) {
    // For the Arm group the path is "Prefabs/Game/Gates/MuscleTint/Arm", so the texture files must
    // be named as MuscleGroupName spells the groups.
    return engine::Assets::LoadOrSkip<engine::Texture2D>(std::string(kTintFolder) +
                                                         MuscleGroupName(group));
}

void RunnerView::Hurt() {
    Tavel::Core::Sound::SoundManager::PlayLocalSound("ouch");
    if (anim) anim->SetTrigger("Hurt");
    SetCurSpeed(kHurtSpeed);
    if (flickCR) {
        StopCoroutine(flickCR);
        StopFlickering();
    }
    // The first pass runs inside this call. SetMuscle below then announces the points and Tanning
    // repaints the skin, so the blue shows from the next frame on.
    flickCR = StartCoroutine(Flickering());
    stats->SetMuscle(MuscleGroup::All, kHurtAmount);
}

void RunnerView::Win() {
    if (runnerGauge) runnerGauge->gameObject().SetActive(false);
    if (anim) anim->SetTrigger("Dance");
}

void RunnerView::Die() {
    OnDie.OnNext();
    isStarted = true;
}

void RunnerView::UnEquip() {
    SetActive(carpet, false);
    for (const auto& bell : dumbBells) SetActive(bell, false);
}

void RunnerView::SetValue(float val) {
    if (val > 0.0f && increaseEffect) increaseEffect->Play();
    if (val < 0.0f && decreaseEffect) decreaseEffect->Play();
}

void RunnerView::Tanning(std::int32_t /*point*/) {
    const engine::Color color = CurrentColor();
    ForEachMaterial([&](engine::Material& m) { m.SetColor(color); });
}

engine::Color RunnerView::CurrentColor() const {
    float h = 0.0f, s = 0.0f, v = 0.0f;
    engine::Color::RGBToHSV(initialCol, h, s, v);
    // The hue wraps round the circle; saturation and value are left unclamped.
    float hue = h - 0.015f;
    // Subtracting the floor brings a negative hue back into range: 0.01 − 0.015 = −0.005 becomes
    // 0.995.
    hue -= std::floor(hue);
    engine::Color target = engine::Color::HSVToRGB(hue, s + 0.1f, 0.82f);
    target.a = 1.0f;
    // Progress 0.3 moves the colour 30% of the way to the tan. Without stats the result is the
    // untanned colour.
    const float t = std::clamp(stats ? stats->GetProgress() : 0.0f, 0.0f, 1.0f);
    return engine::Color::Lerp(initialCol, target, t);
}

void RunnerView::StopFlickering() {
    const engine::Color color = CurrentColor();
    ForEachMaterial([&](engine::Material& m) { m.SetColor(color); });
}

void RunnerView::StopHighLight() {
    ForEachMaterial([](engine::Material& m) { m.SetFloat(kTintPercent, 0.0f); });
}

engine::Routine RunnerView::MuscleHighLight() {
    float t = 0.0f;
    do {
        t += engine::Time::deltaTime();
        const float a = std::sin(15.0f * t);
        // A sine of −1 gives 0 and a sine of 0 gives 0.6 × 0.8 = 0.48; from 0.25 upwards the clamp
        // holds it at 0.6. One pulse lasts about 0.42 s, so the highlight shows nearly two.
        const float percent = 0.6f * std::clamp((a + 1.0f) * 0.8f, 0.0f, 1.0f);
        ForEachMaterial([&](engine::Material& m) { m.SetFloat(kTintPercent, percent); });
        // Waiting before the time is tested means the routine always suspends at least once, so
        // StartCoroutine has returned and its handle is stored before the last line clears it.
        // Flickering relies on the same order.
        co_await engine::WaitForNextFrame{};
    } while (t < kHighlightSeconds);
    StopHighLight();
    muscleHighlightCR = {};
}

engine::Routine RunnerView::Flickering() {
    static constexpr engine::Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);
    float t = 0.0f;
    do {
        t += engine::Time::deltaTime();
        const float a = std::sin(22.0f * t);
        // The weight runs from 0 to 0.5. Reading CurrentColor in each pass lets the flicker follow
        // a change of points that happens meanwhile.
        const engine::Color color = engine::Color::Lerp(CurrentColor(), kBlue, (a + 1.0f) * 0.25f);
        ForEachMaterial([&](engine::Material& m) { m.SetColor(color); });
        co_await engine::WaitForNextFrame{};
    } while (t < kFlickerSeconds);
    StopFlickering();
    flickCR = {};
}

void RunnerView::Update() {
    Loop();
    if (recoverTime > 0.0f) {
        recoverTime -= engine::Time::deltaTime();
        // True only in the frame in which the time runs out, so Run and UnEquip are applied once
        // per pose. A gate passed earlier sets the time back to a full second and postpones this.
        if (recoverTime <= 0.0f) {
            if (anim) anim->SetBool("Run", true);
            UnEquip();
        }
    }
}

}  // namespace Project::Game::Runner
