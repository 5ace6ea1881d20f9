#pragma once

#include <string>

#include "engine/scene/Component.h"

// Moves its object under a bone of the figure's skeleton when the figure starts, keeping its
// authored local placement, so that a prop (a dumbbell in a hand) follows the animation. The
// skeleton's bones are built when the body wakes, so templates cannot refer to them directly.
class BoneAttachment final : public engine::Component {
public:
    std::string boneName;                // "Hand.L"
    engine::GameObject* root = nullptr;  // where the search starts; the object's parent if none

    void Start() override;
};
