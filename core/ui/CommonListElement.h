#pragma once

#include <vector>

#include "core/ui/CommonContainer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Tavel::Core::UI {

// Indexed access to the parts of one list element, set in its asset, so that code needs no
// class per kind of element.
class CommonListElement final : public engine::Component {
public:
    int id = 0;
    std::vector<engine::Ref<engine::ui::Button>> buttons;
    std::vector<engine::Ref<engine::ui::Image>> images;
    std::vector<engine::Ref<engine::ui::Text>> texts;
    std::vector<engine::Ref<engine::GameObject>> gameObjects;
    std::vector<engine::Ref<engine::ui::Toggle>> toggles;
    std::vector<engine::Ref<engine::ui::Slider>> sliders;
    std::vector<engine::Ref<engine::ui::RawImage>> rawImages;
    std::vector<engine::Ref<CommonContainer>> containers;
    std::vector<engine::Ref<CommonListElement>> elements;
    std::vector<engine::Ref<CommonListElement>> prefabs;

    // The first entry of each array (std::out_of_range when the array is empty; nullptr when
    // the part has been destroyed).
    engine::ui::Button* button() const { return buttons.at(0).get(); }
    engine::ui::Text* text() const { return texts.at(0).get(); }
    engine::ui::Image* image() const { return images.at(0).get(); }
};

}  // namespace Tavel::Core::UI
