#pragma once

#include <glm/vec2.hpp>

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/rx/Subject.h"
#include "engine/ui/PointerEventData.h"

namespace Project::Game {

// The drag input layer: a full-screen panel in canvas layer 3 that turns touch drags into
// horizontal movements, one value per drag event, in screen pixels since the previous event
// (positive to the right).
class ControllerView final : public Tavel::Core::AbstractView,
                             public engine::ui::IPointerDownHandler,
                             public engine::ui::IDragHandler,
                             public engine::ui::IPointerUpHandler {
public:
    static constexpr const char* kPath = "Prefabs/Game/ControllerView";
    static constexpr int kSortOrder = 3;

    engine::Subject<float> Drag;  // horizontal pixels moved since the previous event

    // Loads the controller's screen into layer 3. Throws std::runtime_error when the template
    // is missing or has no canvas (ScreenLoader's messages), engine::AssetError when its root
    // has no ControllerView.
    static ControllerView* Create();
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    void OnPointerDown(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;

private:
    glm::vec2 lastPosition{0.0f};
};

}  // namespace Project::Game
