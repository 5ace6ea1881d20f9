#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class Texture2D;
}

// The soft round shadow under a figure: on Awake it adds a flat square of `size` world units
// drawn with the blob texture (transparent, unlit) on its own object.
class BlobShadow final : public engine::Component {
public:
    float size = 1.1f;
    std::shared_ptr<engine::Texture2D> texture;  // "Models/Shadow/Blob" unless authored

    void Awake() override;
};
