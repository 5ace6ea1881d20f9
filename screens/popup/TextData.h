#pragma once

#include <string>

#include "engine/platform/Color.h"
#include "engine/render/TextAnchor.h"

namespace Project::Screens {

// One styled line of a popup. Colour applies only once set; size -1 keeps the asset's size.
class TextData {
public:
    explicit TextData(std::string text) : text(std::move(text)) {}

    std::string text;
    bool colorIsDefined = false;
    engine::Color color = engine::Color::black();
    engine::TextAnchor anchor = engine::TextAnchor::MiddleLeft;
    int size = -1;

    TextData& SetColor(engine::Color value) {
        color = value;
        colorIsDefined = true;
        return *this;
    }
    TextData& SetAnchor(engine::TextAnchor value) {
        anchor = value;
        return *this;
    }
    TextData& SetSize(int value) {
        size = value;
        return *this;
    }
};

}  // namespace Project::Screens
