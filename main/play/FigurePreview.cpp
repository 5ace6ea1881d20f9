#include "main/play/FigurePreview.h"

#include <algorithm>
#include <string>

#include "core/helper/QuickChecks.h"
#include "engine/platform/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/runner/RunnerStats.h"
#include "game/runner/RunnerView.h"

namespace flexrun {
namespace {

const Tavel::Core::QuickCheckRegistrar registrar("figure", &FigurePreview::Open, 6);

constexpr float kSpacing = 1.3f;     // world units between the two figures' centres
constexpr float kCentreY = 0.85f;    // the view's centre: the figures' middle, labels below
constexpr float kHalfHeight = 1.2f;  // half the view's height: feet to head and the labels
constexpr float kHalfWidth = 1.25f;  // half the width both figures need, arms and all

// Keeps both figures in view whatever the picture's shape: a narrow picture gets a taller
// view rather than cut-off arms.
class FitBothFigures final : public engine::Component {
public:
    void LateUpdate() override {
        auto* camera = GetComponent<engine::Camera>();
        camera->orthographicSize = std::max(kHalfHeight, kHalfWidth / camera->aspect());
    }
};

// A copy of the roster runner with every muscle at `value`, its body already in that shape
// (no spring wobble), standing at `x` and facing the camera.
void Figure(int value, float x) {
    using Project::Game::Runner::RunnerView;
    RunnerView* runner = RunnerView::CreateAt(0, nullptr);
    // A runner on the course faces along the road (+z); here it faces the camera.
    runner->transform().SetPosition({x, 0.0f, 0.0f});
    runner->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    RunnerStats& stats = runner->Stats();
    for (RunnerStats::MuscleData& m : stats.muscleDatas) {
        m.value = value;
        m.visualValue = static_cast<float>(value);
        m.lastChangeSpeed = 0.0f;
    }
    stats.SetMuscle(MuscleGroup::All, 0);  // announces the points: the skin tans as in the game
    stats.StepSpring(0.0f);                // and the shape keys take the values now
}

void Label(const std::string& text, float x) {
    engine::GameObject* go = engine::GameObject::Create("Label " + text);
    auto* t = go->AddComponent<engine::TextMesh>();
    t->text = text;
    t->fontSize = 64;
    t->characterSize = 0.022f;  // lines 0.14 units tall
    t->color = engine::Color(0.16f, 0.18f, 0.24f);
    go->transform().SetPosition({x, -0.18f, 0.0f});
}

}  // namespace

void FigurePreview::Open() {
    engine::RenderSettings::Current().fog = false;

    engine::GameObject* camObj = engine::GameObject::Create("Figure Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = kHalfHeight;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color(0.86f, 0.9f, 0.95f);
    camObj->AddComponent<FitBothFigures>();
    // In front of the figures (they face -z), level with their middle: widths read true.
    camObj->transform().SetPosition({0.0f, kCentreY, -10.0f});
    camObj->transform().LookAt({0.0f, kCentreY, 0.0f});

    engine::GameObject* sun = engine::GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->color = engine::Color(1.0f, 0.96f, 0.9f);
    light->intensity = 0.9f;
    sun->transform().SetEulerAngles({40.0f, 35.0f, 0.0f});  // from above, behind the camera

    Figure(0, -0.5f * kSpacing);
    Figure(100, 0.5f * kSpacing);
    Label("muscle 0", -0.5f * kSpacing);
    Label("muscle 100", 0.5f * kSpacing);
}

}  // namespace flexrun
