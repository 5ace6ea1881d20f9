/*
 * Fills a gate from its asset and resolves a runner passing through it. SetData must come first,
 * since a gate without data ignores triggers. OnTriggerEnter hands the asset to the runner and
 * disposes of the gate; the puff is left to OnDestroy, so it also appears when the gate goes by
 * another route.
 */
#include "game/stage/gates/GateView.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/runner/RunnerView.h"
#include "game/stage/effects/EffectManager.h"
#include "game/stage/gates/GateData.h"

namespace Project::Game::Course {

void ReadGateViewFields(GateView& c, engine::FieldReader& r) {
    r.Read("thumbnail", c.thumbnail)
        .Read("label", c.label)
        .Read("nameLabel", c.nameLabel)
        .Read("positiveObj", c.positiveObj)
        .Read("negativeObj", c.negativeObj)
        .Read("value", c.value);
}

namespace {

const engine::ComponentRegistrar<GateView> registrar("GateView", ReadGateViewFields);

// Only the plus has to be added; to_string writes the minus itself.
std::string Signed(std::int32_t value) {
    return (value > 0 ? "+" : "") + std::to_string(value);
}

std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, so a char must pass through
    // unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

GateView* GateView::Create(engine::GameObject* parent) {
    auto* gate = engine::InstantiateTemplate<GateView>(kPath, parent);
    return gate;
}

void GateView::SetData(std::shared_ptr<GateData> gate) {
    if (!gate) throw std::invalid_argument("GateView::SetData: no gate data");
    data = std::move(gate);
    value = data->value;
    // A part the template leaves unset is skipped.
    if (label) label->text = Signed(value);
    if (nameLabel) nameLabel->text = Upper(data->gateName);
    if (thumbnail) thumbnail->sprite = data->thumbnail;
    if (negativeObj) negativeObj->SetActive(value < 0);
    if (positiveObj) positiveObj->SetActive(value >= 0);
}

void GateView::OnTriggerEnter(engine::Collider& other) {
    // A gate passed earlier in this physics step is already gone for the runner.
    if (disposed() || !data) return;
    auto* runner = other.gameObject().GetComponent<Project::Game::Runner::RunnerView>();
    // Before the run starts the gate stays in place and can still be passed later.
    if (!runner || !runner->IsStarted()) return;
    // Dispose follows in the same call, so a second trigger in this step is turned away and the
    // amount counts once.
    runner->PassGate(*data);
    engine::Log::Info("GATE " + std::to_string(value));
    Dispose();
}

void GateView::OnDestroy() {
    if (EffectManager* effects = EffectManager::Instance())
        effects->CreatePuffCloud(transform().position() + glm::vec3(0, 1, 0));
}

}  // namespace Project::Game::Course
