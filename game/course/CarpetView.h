#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Project::Game::Course {

// The carpet laid beyond the goal: an ordered row of pieces from its near end to its far end.
// The runner walks onto the piece that matches its share of the full score.
class CarpetView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Course/CarpetView";

    // Set on the template, near end first.
    std::vector<engine::Ref<engine::GameObject>> pieces;

    // A copy of the carpet template under `parent` (nullptr: the scene's top level). Throws
    // engine::AssetError when the template is missing or has no CarpetView on its root.
    static CarpetView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // The world position of the piece for a score share `val` (points / total points): piece
    // truncate((count - 1) x val), clamped to the first and last. Throws std::out_of_range
    // when the carpet has no pieces, std::logic_error when that piece was destroyed.
    glm::vec3 GetPosition(float val) const;
};

}  // namespace Project::Game::Course
