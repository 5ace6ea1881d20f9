#pragma once

#include "core/helper/Attributes.h"
#include <cstdint>
#include <memory>

#include "core/model-view/AbstractView.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class FieldReader;
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine
class GateData;

namespace Project::Game::Course {

// A gate on the road. When the started player's runner enters its trigger it changes the
// runner's muscles by the gate's amount and disposes of itself (its pair partner follows, tied
// by the obstacle generator). Whenever its object is destroyed it leaves a puff of smoke one
// unit above where it stood.
class GateView : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Gates/GateView";

    // Authored on the template.
    engine::Ref<engine::SpriteRenderer> thumbnail;  // the asset's picture
    engine::Ref<engine::TextMesh> label;            // the signed amount
    engine::Ref<engine::TextMesh> nameLabel;        // the gate's name
    engine::Ref<engine::GameObject> positiveObj;    // shown for an amount of 0 or more
    engine::Ref<engine::GameObject> negativeObj;    // shown for a negative amount
    // Set by SetData.
    std::int32_t value = 0;
    std::shared_ptr<GateData> data;

    // A copy of the gate template under `parent` (nullptr: the top level). Throws
    // engine::AssetError when the template is missing or has no GateView on its root.
    static GateView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // Shows `gate`: the amount with "+" above 0 ("+10", "0", "-5"), the name in upper case, the
    // picture, and the gain or loss decoration. Throws std::invalid_argument for nullptr.
    void SetData(std::shared_ptr<GateData> gate);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;
};

// Shared reader of GateView's authored fields, for templates of derived gates.
void ReadGateViewFields(GateView& gate, engine::FieldReader& reader);

}  // namespace Project::Game::Course
