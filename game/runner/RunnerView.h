#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/helper/Attributes.h"
#include "core/model-view/SimpleSubject.h"
#include "engine/platform/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/runner/MuscleGroup.h"
#include "game/runner/RunnerBase.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Renderer;
class Texture2D;
}  // namespace engine

class RunnerGauge;
class RunnerStats;

namespace Project::Game::Runner {

// The figure the player steers: runs like every runner and reacts to the world. A gate changes a
// muscle group and plays a one-second pose with props, an effect, a sound and (for a gain) a
// tint pulse over the trained muscle; an obstacle costs every group 10, slows the runner to a
// crawl and makes it flicker blue; at the goal it dances. Its skin tans as its points grow and
// a gauge above its head names its fitness level while it runs.
class RunnerView final : public RunnerBase {
public:
    static constexpr const char* kPath = "Prefabs/Game/Runner/RunnerView";
    static constexpr const char* kTintFolder = "Prefabs/Game/Gates/MuscleTint/";
    static constexpr const char* kTintTexture = "Texture2D_a69449f194cb46669f4485fa6e24eeda";
    static constexpr const char* kTintPercent = "_TintPercent";

    // The body's renderers; each drives its own material's main colour, "_TintPercent" and
    // tint texture. Needs at least one: the first gives the untanned skin colour.
    std::vector<engine::Ref<engine::Renderer>> meshes;
    engine::Ref<engine::ParticleSystem> increaseEffect;      // played on a gain
    engine::Ref<engine::ParticleSystem> decreaseEffect;      // played on a loss
    engine::Ref<engine::GameObject> carpet;                  // prop of some gate poses
    std::vector<engine::Ref<engine::GameObject>> dumbBells;  // props of some gate poses
    Tavel::Core::SimpleSubject OnDie;                        // notified by Die
    engine::Ref<RunnerGauge> runnerGauge;                    // the overhead gauge

    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};
    // A copy of roster runner `index` modulo 2 under `parent` (nullptr: the scene's root).
    static RunnerView* CreateAt(int index, engine::GameObject* parent);
    // A copy of the selected character's runner under `parent`.
    static RunnerView* CreateCurrent(engine::GameObject* parent);
    // A copy of the template at kPath under `parent`.
    static RunnerView* Create(engine::GameObject* parent);

    RunnerStats& Stats() const { return *stats; }

    // Shows the overhead gauge, then starts running.
    void StartRun() override;

    // A gate's reaction: any record with the gate asset's fields (muscleGroup, value,
    // animTrigger, isCarpet, isDumbBell) will do.
    template <class Gate>
    void PassGate(const Gate& gateDate) {
        PassGate(gateDate.muscleGroup, gateDate.value, gateDate.animTrigger, gateDate.isCarpet,
                 gateDate.isDumbBell);
    }
    // Changes the group by `value`, poses for one second (restarted by every gate) with the
    // trigger and props, plays the gain or loss effect and sound, and for a gain tints and
    // pulses the trained muscle when a tint texture exists for the group.
    void PassGate(MuscleGroup muscleGroup, std::int32_t value, const std::string& animTrigger,
                  bool isCarpet, bool isDumbBell);
    // An obstacle's reaction: "ouch", the hurt animation, speed 1, a blue flicker and −10 on
    // every group. Every contact hurts again.
    void Hurt();
    // At the carpet: hides the overhead gauge and dances.
    void Win();
    // Notifies OnDie; the runner keeps moving.
    void Die();
    // Hides every dumbbell and the carpet.
    void UnEquip();
    // Plays the gain effect for a positive value, the loss effect for a negative one.
    void SetValue(float val);
    // Sets every body material's main colour to CurrentColor(); subscribed to PointChanged.
    void Tanning(std::int32_t point);
    // The skin colour for the current points: the untanned colour blended by GetProgress()
    // towards a tan (hue −0.015, saturation +0.1, value 0.82).
    engine::Color CurrentColor() const;
    // Sets every body material's main colour to CurrentColor().
    void StopFlickering();
    // Sets "_TintPercent" of every body material to 0.
    void StopHighLight();

    // Loads the tint texture of every muscle group and builds the meshes of the hidden pose
    // props now, so that no gate pass decodes a texture or builds a mesh during play. The stage
    // calls it when it is built; a gate pass loads the tints otherwise.
    void PrepareGatePasses();
    // The tint texture of a muscle group (kTintFolder + its name) from the asset store;
    // nullptr, logged once, when it is missing or damaged.
    static std::shared_ptr<engine::Texture2D> LoadTint(MuscleGroup group);
    // How many muscle groups have a tint slot (None to All).
    static constexpr std::size_t kTintCount = 6;

    // Seconds left of the current gate pose.
    float RecoverTime() const { return recoverTime; }
    bool IsFlickering() const { return static_cast<bool>(flickCR); }
    bool IsHighlighting() const { return static_cast<bool>(muscleHighlightCR); }

    void Awake() override;
    void Update() override;

private:
    engine::Routine MuscleHighLight();
    engine::Routine Flickering();
    void ForEachMaterial(const auto& fn) const;

    engine::Ref<RunnerStats> stats;
    engine::RoutineHandle muscleHighlightCR;
    engine::RoutineHandle flickCR;
    // The tint texture of each muscle group (by its number; nullptr where there is none), filled
    // by PrepareGatePasses.
    std::array<std::shared_ptr<engine::Texture2D>, kTintCount> tints;
    bool tintsLoaded = false;
    engine::Color initialCol = engine::Color::white();
    float recoverTime = 0.0f;
};

}  // namespace Project::Game::Runner
