#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core::UI {

// A name paired with a scene object.
struct NamedGameObject {
    std::string name;
    engine::Ref<engine::GameObject> gameObject;
};

}  // namespace Tavel::Core::UI
