#pragma once

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

// World-space text in the object's x-y plane, readable from a camera looking along +z.
// One font pixel is characterSize x 0.1 world units, so fontSize 10 with characterSize 1
// gives lines one unit tall. The anchor places the text's block on the object's origin.
class TextMesh final : public Renderer {
public:
    std::string text;
    std::shared_ptr<Font> font;  // nullptr: the bundled default font
    int fontSize = 64;
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color = Color::white();
    // Whether the text faces the camera whatever its object's rotation.
    bool billboard = false;

    Bounds worldBounds() const override;
};

}  // namespace engine
