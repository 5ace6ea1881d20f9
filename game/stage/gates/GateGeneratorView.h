#pragma once

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"

namespace engine {
class GameObject;
}

namespace Project::Game::Course {

// A view with no behaviour of its own, kept for its template; the game does not create one.
class GateGeneratorView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Course/GateGeneratorView";

    // A copy of its template under `parent` (nullptr: the top level). Throws
    // engine::AssetError when the template is missing or has no GateGeneratorView on its root.
    static GateGeneratorView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};
};

}  // namespace Project::Game::Course
