#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/runner/MuscleGroup.h"

namespace engine {
class FieldReader;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// A fraction between 0 and 1 shown as a filled bar, with the name of the fitness level it
// reaches and that level's colour. The player's runner carries one above its head; the win
// screen carries one per muscle group.
class RunnerGauge final : public engine::Component {
public:
    struct GaugeLevelInfo {
        GaugeLevelInfo() = default;
        GaugeLevelInfo(std::string levelName, const engine::Color& levelColor)
            : name(std::move(levelName)), color(levelColor) {}
        std::string name;
        engine::Color color = engine::Color::white();
    };

    RunnerGauge();

    MuscleGroup muscleGroup = MuscleGroup::None;  // the group shown on the win screen
    std::vector<GaugeLevelInfo> levels;           // lowest first; the defaults unless authored
    engine::Ref<engine::ui::Text> title;          // the level's name
    engine::Ref<engine::ui::Image> progressBar;   // fill = the value, tint = the level's colour

    // Fills the bar with `val` and shows level truncate(val × 4), clamped to the levels.
    // Throws std::logic_error for a gauge without levels.
    void SetValue(float val);
    // The level SetValue shows for `val`.
    int LevelIndex(float val) const;

    static std::vector<GaugeLevelInfo> DefaultLevels();
};

void ReadFields(RunnerGauge::GaugeLevelInfo& level, engine::FieldReader& reader);
