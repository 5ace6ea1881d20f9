#pragma once

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/scene/GameObject.h"

// The 3D backdrop behind the title screen, with the day's runner standing at its origin.
class HomeView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Screens/TitleScreen/HomeView";

    // A copy of the home template under `parent` (nullptr: the scene's root).
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};
    static HomeView* Create(engine::GameObject* parent);

    // Places the runner of the stored day, turned to face the camera; it never starts.
    void Awake() override;
};
